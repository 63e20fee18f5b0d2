// Mixed layer, thermocline and water temperatures, open and ice-covered.
#include "model/physics/mixed_layer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/physics/lake_step.h"
#include "model/physics/material_functions.h"
#include "physics_test_support.h"

namespace quarn {
namespace {

TEST(MixedLayer, WindMixingRelaxesTowardsTheEquilibriumDepth) {
    // u_w = 0.01, N = 0 (fully mixed), f = 1e-4, no buoyancy flux: h_e = 1e-6 / 2e-8 = 50 m.
    LakeParameters lake = test::test_lake();
    lake.lake_depth = 100;
    LakeState s = test::open_water_state(290, 290, 100, 100, 0.5);
    StepWorkspace ws;
    RecordingConsole console;
    lake_step(ws, lake, 0, 0, 0, 0.01, s, console);
    const double expected = 50 - std::exp(-(0.01 * 0.01 / 50) * 1800) * (50 - 100.0);
    EXPECT_NEAR(ws.ml_depth_rate * 1800 + 100, expected, 1e-9);
    EXPECT_LT(expected, 100 - 0.01);
}

TEST(MixedLayer, CalmHeatedLakeKeepsAtLeastOneCentimetre) {
    // No wind (u_w = 0 counts as 1e-6) and a surface heat gain: the layer shoals slowly
    // towards 0.01 m and never below it.
    const LakeParameters lake = test::test_lake();
    LakeState s = test::open_water_state(293, 288, 0.05);
    StepWorkspace ws;
    RecordingConsole console;
    for (int i = 0; i < 2000; ++i) {
        const double h = s.mixed_layer_depth;
        s = lake_step(ws, lake, 0, 0, 20, 0, s, console).next;
        ASSERT_GE(s.mixed_layer_depth, 0.01) << "step " << i;
        ASSERT_LE(s.mixed_layer_depth, h) << "step " << i;
    }
    EXPECT_LT(s.mixed_layer_depth, 0.012);
}

TEST(MixedLayer, ConvectionDeepensTheMixedLayer) {
    const LakeParameters lake = test::test_lake();
    RecordingConsole console;
    for (const double h : {0.005, 0.5, 3.0, 7.0}) {
        LakeState s = test::open_water_state(286, 282, h);
        StepWorkspace ws;
        const LakeState out = lake_step(ws, lake, 0, 0, -200, 0.005, s, console).next;
        EXPECT_GT(ws.convective_velocity, 0) << h;
        EXPECT_GE(ws.ml_depth_rate, 1e-10) << h;
        EXPECT_GT(out.mixed_layer_depth, h) << h;
        EXPECT_GE(out.shape_factor, s.shape_factor) << h;
        EXPECT_LT(out.mixed_layer_temp, s.mixed_layer_temp) << h;
    }
}

TEST(MixedLayer, FullyMixedLakeStaysMixedUnderConvection) {
    const LakeParameters lake = test::test_lake();
    LakeState s = test::open_water_state(284, 284, 10, 10, 0.5);
    StepWorkspace ws;
    RecordingConsole console;
    const LakeState out = lake_step(ws, lake, 0, 0, -150, 0.01, s, console).next;
    EXPECT_EQ(out.mixed_layer_depth, 10);
    EXPECT_EQ(out.shape_factor, 0.5);
    EXPECT_EQ(out.mixed_layer_temp, out.mean_water_temp);
    EXPECT_EQ(out.bottom_temp, out.mean_water_temp);
    EXPECT_LT(out.mean_water_temp, 284);
}

TEST(MixedLayer, FreshIceOnAFullyMixedLakeStartsTheProfileAtTheIce) {
    const LakeParameters lake = test::test_lake();
    LakeState s = test::open_water_state(273.15, 273.15, 10, 10, 0.5);
    StepWorkspace ws;
    RecordingConsole console;
    const LakeState out = lake_step(ws, lake, 0, 0, -100, 0.01, s, console).next;
    EXPECT_GT(out.ice_thickness, 0);
    EXPECT_EQ(out.mixed_layer_depth, 0);
    EXPECT_EQ(out.shape_factor, 0.5);
    EXPECT_EQ(out.mixed_layer_temp, 273.15);
    EXPECT_EQ(out.bottom_temp, 273.15);
    EXPECT_EQ(out.surface_temp, out.ice_surface_temp);
}

TEST(MixedLayer, UnderIceTheBottomWarmsTowardsMaximumDensity) {
    const LakeParameters lake = test::test_lake();
    RecordingConsole console;
    // Bottom below 277.13 K: profile below the ice from the mean temperature.
    LakeState cold = test::ice_state(0.3, 265, 2);
    cold.bottom_temp = 275;
    cold.mean_water_temp = 274;
    StepWorkspace ws;
    LakeState out = lake_step(ws, lake, 0, 0, -100, 0.01, cold, console).next;
    EXPECT_EQ(out.mixed_layer_depth, 2);
    EXPECT_NEAR(out.bottom_temp, 273.15 - ((273.15 - out.mean_water_temp) / 0.6) / (1 - 0.2),
                1e-12);
    EXPECT_LE(out.bottom_temp, 277.13);
    // Bottom at 277.13 K: the warm layer below grows downward as the mean cools.
    LakeState warm = test::ice_state(0.3, 265, 2);
    warm.mean_water_temp = 274.5;
    StepWorkspace ws2;
    out = lake_step(ws2, lake, 0, 0, -100, 0.01, warm, console).next;
    EXPECT_EQ(out.bottom_temp, 277.13);
    const double d = (273.15 - out.mean_water_temp) / (-3.980000000000018);
    EXPECT_NEAR(out.mixed_layer_depth, (1 - d / 0.6) * 10, 1e-12);
    EXPECT_GT(out.mixed_layer_depth, 2);
    EXPECT_EQ(out.mean_water_temp, 274.5);  // no heat crosses a mixed layer deeper than 1 cm
}

TEST(MixedLayer, UnderIceTheMeanWaterIsLoweredToMaximumDensity) {
    // An ice-covered step that starts warmer than 277.13 K on average (only an initial state
    // of the parameter file does): water under ice is never warmer than at maximum density,
    // with the bottom at or above it and below it.
    const LakeParameters lake = test::test_lake();
    RecordingConsole console;
    for (const double bottom : {278.0, 276.0}) {
        LakeState s = test::ice_state(0.3, 265, 2);
        s.bottom_temp = bottom;
        s.mean_water_temp = 285;
        StepWorkspace ws;
        const LakeState out = lake_step(ws, lake, 0, 0, -100, 0.01, s, console).next;
        EXPECT_GE(out.ice_thickness, 1e-9) << bottom;
        EXPECT_EQ(out.mean_water_temp, 277.13) << bottom;
        EXPECT_EQ(out.mixed_layer_temp, 273.15) << bottom;
        EXPECT_EQ(out.bottom_temp, 277.13) << bottom;
        EXPECT_GE(out.mixed_layer_depth, 0) << bottom;
        EXPECT_LE(out.mixed_layer_depth, lake.lake_depth) << bottom;
    }
    // Bottom at 277.13 K or above: with the mean at 277.13 K the warm layer reaches the ice.
    LakeState s = test::ice_state(0.3, 265, 2);
    s.bottom_temp = 278;
    s.mean_water_temp = 285;
    StepWorkspace ws;
    EXPECT_EQ(lake_step(ws, lake, 0, 0, -100, 0.01, s, console).next.mixed_layer_depth, 0);
}

TEST(MixedLayer, IceCoveredStartMixedToTheBottomIsTreatedAsNoMixedLayer) {
    // An initial state with ice on a column mixed to the bottom: 1 - h/D would be 0.
    const LakeParameters lake = test::test_lake();
    RecordingConsole console;
    for (const double mean : {273.15, 274.0}) {
        LakeState s = test::ice_state(0.2, 268, 10);
        s.shape_factor = 0.5;
        s.bottom_temp = mean;
        s.mean_water_temp = mean;
        StepWorkspace ws;
        const LakeState out = lake_step(ws, lake, 0, 0, -80, 0.01, s, console).next;
        EXPECT_EQ(out.mixed_layer_depth, 0) << mean;
        EXPECT_EQ(out.shape_factor, 0.5) << mean;
        EXPECT_TRUE(std::isfinite(out.bottom_temp)) << mean;
        EXPECT_NEAR(out.bottom_temp, 273.15 + 2 * (out.mean_water_temp - 273.15), 1e-12);
    }
}

TEST(MixedLayer, IceCoveredStartJustAboveTheBottomKeepsItsThermocline) {
    // Under older ice a mixed layer within 1 cm of the bottom, but not at it, keeps its depth
    // and shape: the profile below the ice divides by 1 - h/D = 0.0005.
    const LakeParameters lake = test::test_lake();
    LakeState s = test::ice_state(0.2, 268, 9.995);
    s.bottom_temp = 275;
    s.mean_water_temp = 273.1505;
    StepWorkspace ws;
    RecordingConsole console;
    const LakeState out = lake_step(ws, lake, 0, 0, -80, 0.01, s, console).next;
    EXPECT_EQ(out.mixed_layer_depth, 9.995);
    EXPECT_EQ(out.shape_factor, 0.6);
    EXPECT_EQ(out.bottom_temp, 273.15 - ((273.15 - out.mean_water_temp) / 0.6) / (1 - 9.995 / 10));
    EXPECT_LT(out.bottom_temp, 277.13);
}

TEST(MixedLayer, InverseThermoclineBelowMaximumDensityGivesNoNaN) {
    // Mixed layer slightly warmer than the bottom with both below 277.13 K on average:
    // the thermocline has no stable stratification, and nothing may turn into NaN.
    const LakeParameters lake = test::test_lake();
    LakeState s = test::open_water_state(277.6, 276.6, 3);
    ASSERT_LT((s.mixed_layer_temp + s.bottom_temp) * 0.5, 277.13);
    ASSERT_GT(s.mean_water_temp, 277.13);
    StepWorkspace ws;
    RecordingConsole console;
    const LakeState out = lake_step(ws, lake, 0, 200, 20, 0.01, s, console).next;
    for (const double v : {out.mixed_layer_temp, out.bottom_temp, out.mean_water_temp,
                           out.mixed_layer_depth, out.shape_factor}) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace quarn
