// Bottom sediments.
#include "model/physics/sediments.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.h"

namespace quarn {
namespace {

StepWorkspace sediment_workspace(double layer_depth, double layer_temp, double bottom_temp) {
    StepWorkspace ws;
    ws.previous.sediment_layer_depth = layer_depth;
    ws.previous.sediment_layer_temp = layer_temp;
    ws.previous.bottom_temp = bottom_temp;
    ws.radiation.solar_bottom = 1e-10;
    return ws;
}

LakeParameters sediment_lake() {
    LakeParameters lake = test::test_lake();
    lake.sediments_on = true;
    lake.sediment_edge_depth = 2.0;
    return lake;
}

TEST(Sediments, FreshLayerGrowsToTheDiffusionLengthInOneStep) {
    const LakeParameters lake = sediment_lake();
    // Autumn: the bottom cools, so the layer keeps the warmer temperature of the summer
    // wave, outside the range from the new bottom to the edge temperature.
    StepWorkspace ws = sediment_workspace(0, 280, 280);
    RecordingConsole console;
    const SedimentResult r = sediment_step(ws, lake, 279, console);
    const double q = 1800 * 1.5599999999999999e-06;
    EXPECT_EQ(q, 0.0028079999999999997);
    EXPECT_EQ(r.layer_depth, std::sqrt(q));
    EXPECT_NEAR(r.layer_depth, 0.05299, 1e-5);
    // The layer warms toward the edge temperature along the initial gradient.
    const double gradient = ((277.13 - 280) * 1.4999999999999998) / 2.0;
    EXPECT_NEAR(r.layer_temp, gradient * std::sqrt(q) + 280, 1e-12);
    EXPECT_EQ(console.pause_count, 0);
}

TEST(Sediments, LayerAtTheEdgeRestartsFromTheBottomTemperature) {
    const LakeParameters lake = sediment_lake();
    StepWorkspace ws = sediment_workspace(2.0 - 0.0005, 278, 284);
    RecordingConsole console;
    const SedimentResult r = sediment_step(ws, lake, 283, console);
    EXPECT_EQ(ws.previous.sediment_layer_depth, 0);
    EXPECT_EQ(ws.previous.sediment_layer_temp, 284);
    EXPECT_EQ(r.layer_depth, std::sqrt(1800 * 1.5599999999999999e-06));
    EXPECT_LT(r.layer_temp, 284);
    EXPECT_GT(r.layer_temp, 283);
}

TEST(Sediments, ALayerThatComesOutAtTheEdgeTemperatureIsReset) {
    // At the edge temperature the gradient is 0, so the layer keeps it exactly; the product
    // (T_b' - T1') (T_s - T1') is then 0, and a product of 0 resets the layer like a negative
    // one. A layer a little colder than the edge stays.
    struct Case {
        double layer_depth, layer_temp, bottom_temp, new_bottom_temp;
        bool reset;
    };
    const Case cases[] = {
        {0.01, 277.13, 280, 281, true},   // young layer
        {0.5, 277.13, 280, 280.5, true},  // past the young stage
        {0.01, 277.0, 280, 281, false},
    };
    const LakeParameters lake = sediment_lake();
    ASSERT_EQ(lake.sediment_edge_temp, 277.13);
    for (const Case& c : cases) {
        StepWorkspace ws = sediment_workspace(c.layer_depth, c.layer_temp, c.bottom_temp);
        RecordingConsole console;
        const SedimentResult r = sediment_step(ws, lake, c.new_bottom_temp, console);
        EXPECT_EQ(console.pause_count, 0);
        if (c.reset) {
            EXPECT_EQ(r.layer_depth, 2.0) << c.layer_depth;
            EXPECT_EQ(r.layer_temp, 277.13) << c.layer_depth;
        } else {
            EXPECT_EQ(r.layer_depth,
                      std::sqrt(c.layer_depth * c.layer_depth + 1800 * 1.5599999999999999e-06));
            EXPECT_GT(r.layer_temp, c.layer_temp);
            EXPECT_LT(r.layer_temp, 277.13);
        }
    }
}

TEST(Sediments, ZeroDivisorWarnsPausesAndGoesOnAtTheLimit) {
    // Bottom, layer and edge all at 277.13 K with the layer past its young stage.
    const LakeParameters lake = sediment_lake();
    StepWorkspace ws = sediment_workspace(0.5, 277.13, 277.13);
    RecordingConsole console;
    const SedimentResult r = sediment_step(ws, lake, 277.13, console);
    EXPECT_EQ(console.pause_count, 1);
    EXPECT_EQ(console.text, "[pause] quarn_driver, bottom sediments: deviding by zero\n");
    EXPECT_EQ(r.layer_depth, 2.0);
    EXPECT_EQ(r.layer_temp, 277.13);
}

TEST(Sediments, LayerBetweenBottomAndEdgeTemperaturesGoesToTheLimit) {
    const LakeParameters lake = sediment_lake();
    // The layer marks the extreme of the temperature wave; once its temperature lies
    // between the bottom and the edge temperature (here 275 < 276 < 277.13), it is gone.
    StepWorkspace ws = sediment_workspace(0.5, 276, 275);
    RecordingConsole console;
    const SedimentResult r = sediment_step(ws, lake, 275, console);
    EXPECT_EQ(r.layer_depth, 2.0);
    EXPECT_EQ(r.layer_temp, 277.13);
}

TEST(Sediments, ActiveLayerWithoutRoomForAnUpperLayerStaysFinite) {
    for (const double edge : {0.0, 0.0005, 0.001}) {
        LakeParameters lake = sediment_lake();
        lake.sediment_edge_depth = edge;
        StepWorkspace ws = sediment_workspace(0, 280, 281);
        RecordingConsole console;
        const SedimentResult r = sediment_step(ws, lake, 281, console);
        EXPECT_EQ(r.layer_depth, edge) << edge;
        EXPECT_EQ(r.layer_temp, 277.13) << edge;
    }
}

TEST(Sediments, SwitchedOffGivesFixedValues) {
    LakeParameters lake = sediment_lake();
    lake.sediments_on = false;
    StepWorkspace ws = sediment_workspace(0.3, 290, 285);
    RecordingConsole console;
    const SedimentResult r = sediment_step(ws, lake, 285, console);
    EXPECT_EQ(r.layer_depth, 10.0);
    EXPECT_EQ(r.layer_temp, 277.13);
}

}  // namespace
}  // namespace quarn
