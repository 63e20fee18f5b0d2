// The compared columns of a whole run: the temperature at depth the observations meet is the
// library's column of temperatures at depths, and its mean over the thermocline is the
// compared thermocline mean.
#include "model/observations/observation_columns_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "model/physics/physics_constants.h"
#include "model/physics/physics_warnings.h"
#include "model/run/depth_temperatures.h"
#include "model/run/memory_run.h"
#include "tests/model/library_test_support.h"

namespace quarn {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ObservationColumnsSink, TemperatureAtDepthIsOneColumnForEveryUse) {
    const ParameterSet set = test::sample_parameter_set(1);
    const LakeParameters params = checked_parameters(set);
    const double depth = params.lake_depth;
    // The first and last depths are the surface and the bottom, where the profile must give
    // exactly the mixed layer and bottom temperatures. The loop below relies on that order.
    const std::vector<double> depths{0, 0.5, 2, 5, 8, 12, 17, depth};
    // One line more than there are steps. The sinks and the forcing table are all sized by this
    // number.
    const long long lines = static_cast<long long>(params.step_count) + 1;
    ObservationColumnsSink observed(lines, depth, params.time_step);
    DepthTemperatureSink at_depths(depth, depths, lines);
    ColumnSink states(lines);
    TeeSink tee({&observed, &at_depths, &states});
    const ForcingTable table = read_forcing_table(set.forcing_file, params.forcing_type, lines);
    MemoryForcingSource source(table, params, {});
    IgnoreWarnings warnings;
    run_lake(params, source, tee, warnings);

    const ModelColumns& c = observed.columns;
    ASSERT_EQ(c.lines(), lines);
    ASSERT_EQ(at_depths.temperatures.steps(), lines);
    const DepthTemperatures kept = depth_temperatures(states.states, depth, depths);
    ASSERT_EQ(kept.temp_c, at_depths.temperatures.temp_c);
    bool stratified = false, under_ice = false;
    for (long s = 1; s <= c.lines(); ++s) {
        // Lines count from 1 in the library's calls, the column vectors from 0.
        const auto i = static_cast<std::size_t>(s - 1);
        for (std::size_t k = 0; k < depths.size(); ++k) {
            ASSERT_TRUE(
                same_bits(at_depths.temperatures.at(s, k), modelled_temperature_c(c, s, depths[k])))
                << "line " << s << ", " << depths[k] << " m";
        }
        ASSERT_TRUE(same_bits(at_depths.temperatures.at(s, 0), c.mixed_layer_temp_c[i]));
        ASSERT_TRUE(same_bits(at_depths.temperatures.at(s, depths.size() - 1), c.bottom_temp_c[i]));
        // The profile's mean over the thermocline is the compared thermocline mean.
        const double h = c.mixed_layer_depth_m[i];
        // With the mixed layer within a centimetre of the bottom there is hardly a thermocline
        // left to average over.
        if (h < depth - 0.01) {
            const int n = 1000;  // Simpson's rule, exact to rounding for the quartic
            double sum = 0;
            for (int j = 0; j <= n; ++j) {
                const double t = modelled_temperature_c(c, s, h + (depth - h) * j / n);
                // Weights 1, 4, 2, ..., 4, 1, which need an even n. The step (depth - h) / n
                // cancels against the division by the thermocline's thickness, so the mean is sum
                // / (3 * n).
                sum += (j == 0 || j == n ? 1 : j % 2 == 1 ? 4 : 2) * t;
            }
            ASSERT_NEAR(sum / (3 * n), c.thermocline_mean_c[i], 1e-9) << "line " << s;
        }
        // Both flags must be set by some line of the run. In a lake mixed to the bottom every
        // depth has the same temperature and the comparisons would say little.
        stratified = stratified || c.mixed_layer_depth_m[i] < depth - 1;
        under_ice = under_ice || c.ice_thickness_m[i] > 0.1;
    }
    EXPECT_TRUE(stratified);
    EXPECT_TRUE(under_ice);
}

TEST(ObservationColumnsSink, DepthsMustBeFiniteAndNotNegative) {
    // The bad depth comes second, so checking only the first would not do. NaN needs a test of its
    // own, as it also fails the comparison bad < 0.
    for (double bad : {-0.1, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(DepthTemperatureSink(10, {1, bad}), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace quarn
