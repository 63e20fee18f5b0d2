// The temperature at depth of the two-layer column: hand-computed profiles and the integral
// identities that tie the shape polynomial to the physics' shape factor and heat-flux shape.
#include "model/physics/temperature_profile.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/physics/mixed_layer.h"
#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

// Composite Simpson rule over [a, b] with n (even) intervals.
double simpson(const std::function<double(double)>& f, double a, double b, int n) {
    const double step = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i) sum += (i % 2 == 1 ? 4 : 2) * f(a + i * step);
    return sum * step / 3;
}

TEST(TemperatureProfile, HandComputedProfiles) {
    // A 10 m lake, mixed layer 2 m at 20, bottom at 8. C = 0.8 gives Phi = 1 - (1 - zeta)^4,
    // C = 0.5 gives Phi = 3 zeta^2 - 2 zeta^3; 6 m is zeta = 0.5, 4 m is zeta = 0.25.
    struct Case {
        double ml_temp, bottom_temp, shape, ml_depth, z, expected;
        const char* what;
    };
    const Case cases[] = {
        {20, 8, 0.8, 2, 0, 20, "surface"},
        {20, 8, 0.8, 2, 1.5, 20, "within the mixed layer"},
        {20, 8, 0.8, 2, 2, 20, "the mixed-layer base"},
        {20, 8, 0.8, 2, 6, 20 - 12 * (15.0 / 16), "thermocline, C = 0.8"},
        {20, 8, 0.5, 2, 6, 14, "thermocline, C = 0.5"},
        {20, 8, 0.5, 2, 4, 20 - 12 * (3.0 / 16 - 2.0 / 64), "upper thermocline, C = 0.5"},
        {20, 8, 0.8, 2, 4, 20 - 12 * (1 - 81.0 / 256), "upper thermocline, C = 0.8"},
        {20, 8, 0.8, 2, 10, 8, "bottom"},
        {20, 8, 0.8, 2, 11, 8, "below the bottom"},
        {12, 12.5, 0.5, 10, 7, 12, "mixed to the bottom"},
        {12, 12.5, 0.5, 10, 10, 12, "mixed to the bottom, at the bottom"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(column_temperature(c.ml_temp, c.bottom_temp, c.shape, c.ml_depth, 10, c.z),
                    c.expected, 1e-12)
            << c.what;
    }
}

TEST(TemperatureProfile, UnderIceFromTheIceBottom) {
    // Under ice: freezing water at the ice bottom (depth 0 of the water), the thermocline
    // from there to the bottom at the temperature of maximum density.
    LakeDescription lake;
    lake.lake_depth = 10;
    LakeState s;
    s.ice_thickness = 0.3;
    s.mixed_layer_temp = physics::freezing_temp;
    s.bottom_temp = physics::max_density_temp;
    s.shape_factor = 0.5;
    s.mixed_layer_depth = 0;
    EXPECT_EQ(temperature_at(s, lake, 0), physics::freezing_temp);
    EXPECT_NEAR(temperature_at(s, lake, 5), physics::freezing_temp + 3.98 * 0.5, 1e-12);
    EXPECT_NEAR(temperature_at(s, lake, 2.5), physics::freezing_temp + 3.98 * 0.15625, 1e-12);
    EXPECT_EQ(temperature_at(s, lake, 10), physics::max_density_temp);
    // A mixed layer of 4 m under the ice: at the freezing point down to 4 m.
    s.mixed_layer_depth = 4;
    EXPECT_EQ(temperature_at(s, lake, 3.9), physics::freezing_temp);
    EXPECT_NEAR(temperature_at(s, lake, 7), physics::freezing_temp + 3.98 * 0.5, 1e-12);
}

TEST(TemperatureProfile, ShapeRunsFromZeroToOneWithMeanCAndHeatFluxShapeCq) {
    for (double c : {physics::shape_factor_min, 0.55, 0.65, 0.72, physics::shape_factor_max}) {
        auto phi = [c](double zeta) { return thermocline_shape(c, zeta); };
        EXPECT_NEAR(phi(0), 0, 1e-15) << c;
        EXPECT_NEAR(phi(1), 1, 1e-14) << c;
        EXPECT_NEAR(simpson(phi, 0, 1, 2000), c, 1e-13) << "mean of Phi, C = " << c;
        auto inner = [&](double zeta) { return simpson(phi, 0, zeta, 200); };
        EXPECT_NEAR(simpson(inner, 0, 1, 200), heat_flux_shape(c), 1e-10) << "Cq, C = " << c;
        // Monotone between the layers' temperatures.
        for (int i = 1; i <= 100; ++i) EXPECT_GE(phi(i / 100.0), phi((i - 1) / 100.0)) << c;
    }
}

}  // namespace
}  // namespace quarn
