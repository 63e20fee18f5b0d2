// Reproducible random numbers and the Latin hypercube design of a calibration.
#pragma once

#include <cstdint>
#include <vector>

namespace quarn {

// A uniform number in [0, 1) that depends only on its three keys (SplitMix64 mixing), so
// every evaluation draws its own numbers whatever thread makes it and in whatever order.
double keyed_uniform(std::uint64_t seed, std::uint64_t index, std::uint64_t dimension);

// A Latin hypercube of `points` points in [0, 1)^dimensions: in every dimension each of the
// `points` equal strata holds exactly one point. Point p of dimension j is
// (permutation_j(p) + keyed_uniform(seed, p, j)) / points, the permutations drawn from the
// seed alone. Returned point by point.
std::vector<std::vector<double>> latin_hypercube(std::uint64_t seed, int dimensions, long points);

}  // namespace quarn
