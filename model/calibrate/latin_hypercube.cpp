// Keyed random numbers and the Latin hypercube design.
#include "model/calibrate/latin_hypercube.h"

#include <numeric>

namespace quarn {
namespace {

// Random numbers are computed from keys instead of being drawn from a generator with state.
// splitmix64 scrambles one 64-bit word, keyed_uniform chains it over seed, index and dimension,
// and latin_hypercube uses the result twice per dimension: to shuffle the strata and to place each
// point inside its stratum. The same arguments therefore give the same design on every call.
std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Keys that tell the permutations' numbers apart from the points' numbers.
constexpr std::uint64_t permutation_stream = 0x5045524Dull;

}  // namespace

double keyed_uniform(std::uint64_t seed, std::uint64_t index, std::uint64_t dimension) {
    // Scrambling between the keys makes (index 1, dimension 2) differ from (2, 1), which a plain
    // XOR of the three would not.
    const std::uint64_t h = splitmix64(splitmix64(splitmix64(seed) ^ index) ^ (dimension + 1));
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and 1.0 is not
    // reached.
    return static_cast<double>(h >> 11) * 0x1.0p-53;
}

std::vector<std::vector<double>> latin_hypercube(std::uint64_t seed, int dimensions, long points) {
    std::vector<std::vector<double>> design(
        static_cast<std::size_t>(points),
        std::vector<double>(static_cast<std::size_t>(dimensions)));
    std::vector<long> order(static_cast<std::size_t>(points));
    for (int j = 0; j < dimensions; ++j) {
        std::iota(order.begin(), order.end(), 0L);
        // Fisher-Yates with numbers keyed by (seed, position, dimension) of the permutation stream.
        for (long i = points - 1; i > 0; --i) {
            const double u = keyed_uniform(seed ^ permutation_stream, static_cast<std::uint64_t>(i),
                                           static_cast<std::uint64_t>(j));
            // Since u stays below 1, k lies in 0..i: i = 4 and u = 0.5 give k = 2.
            const long k = static_cast<long>(u * static_cast<double>(i + 1));
            std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(k)]);
        }
        for (long p = 0; p < points; ++p) {
            const double u =
                keyed_uniform(seed, static_cast<std::uint64_t>(p), static_cast<std::uint64_t>(j));
            // With 4 points, stratum 2 and u = 0.5 the coordinate is 2.5 / 4 = 0.625.
            design[static_cast<std::size_t>(p)][static_cast<std::size_t>(j)] =
                (static_cast<double>(order[static_cast<std::size_t>(p)]) + u) /
                static_cast<double>(points);
        }
    }
    return design;
}

}  // namespace quarn
