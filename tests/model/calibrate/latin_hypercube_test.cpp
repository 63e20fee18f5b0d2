// The design: one point in every stratum of every dimension, and numbers that depend on their
// keys only.
#include "model/calibrate/latin_hypercube.h"

#include <gtest/gtest.h>

#include <set>

namespace quarn {
namespace {

TEST(LatinHypercube, EveryStratumOfEveryDimensionHoldsOnePoint) {
    for (long points : {1L, 7L, 166L}) {
        const auto design = latin_hypercube(11, 4, points);
        ASSERT_EQ(static_cast<long>(design.size()), points);
        for (int j = 0; j < 4; ++j) {
            std::set<long> strata;
            for (const auto& p : design) {
                ASSERT_GE(p[j], 0.0);
                ASSERT_LT(p[j], 1.0);
                strata.insert(static_cast<long>(p[j] * points));
            }
            EXPECT_EQ(static_cast<long>(strata.size()), points) << "dimension " << j;
        }
    }
}

TEST(LatinHypercube, TheSeedAloneDecides) {
    EXPECT_EQ(latin_hypercube(5, 3, 50), latin_hypercube(5, 3, 50));
    EXPECT_NE(latin_hypercube(5, 3, 50), latin_hypercube(6, 3, 50));
    // Two dimensions are not the same permutation.
    const auto d = latin_hypercube(5, 2, 50);
    int same = 0;
    for (const auto& p : d) same += static_cast<long>(p[0] * 50) == static_cast<long>(p[1] * 50);
    EXPECT_LT(same, 10);
    EXPECT_EQ(keyed_uniform(1, 2, 3), keyed_uniform(1, 2, 3));
    EXPECT_NE(keyed_uniform(1, 2, 3), keyed_uniform(1, 3, 2));
}

}  // namespace
}  // namespace quarn
