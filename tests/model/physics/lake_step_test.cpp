// The lake step: flux routing, heat fluxes, order of computation and heat budget.
#include "model/physics/lake_step.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/physics/lake_column_step.h"
#include "model/physics/material_functions.h"
#include "model/physics/radiation_profile.h"
#include "physics_test_support.h"

namespace quarn {
namespace {

TEST(MaterialFunctions, DensityAndConductivityOfSnowAndBuoyancy) {
    EXPECT_EQ(snow_density(0), 100);
    EXPECT_EQ(snow_density(3.75), 400);
    EXPECT_EQ(snow_density(5), 400);
    EXPECT_NEAR(snow_density(1), 125, 1e-12);
    EXPECT_EQ(snow_conductivity(0), 0.2);
    EXPECT_EQ(snow_conductivity(10), 1.5);
    EXPECT_EQ(buoyancy_parameter(277.13), 0);
    EXPECT_LT(buoyancy_parameter(275), 0);
    EXPECT_NEAR(buoyancy_parameter(287.13), 10 * 0.00016195329, 1e-15);
}

// Both limits are inclusive, and ice is tested before snow. With 0.99e-9 m of ice the flux goes to
// the water even under 0.1 m of snow, while 1e-9 m of ice with 0.99e-5 m of snow sends it to the
// ice.
TEST(LakeStep, SurfaceFluxGoesToExactlyOneSlot) {
    const LakeParameters lake = test::test_lake();
    struct Case {
        double ice, snow;
        double water, ice_slot, snow_slot;
    } cases[] = {
        {0, 0, -50, 0, 0},         {0.5, 0, 0, -50, 0},        {0.5, 0.1, 0, 0, -50},
        {0.99e-9, 0.1, -50, 0, 0}, {1e-9, 0.99e-5, 0, -50, 0}, {1e-9, 1e-5, 0, 0, -50},
    };
    for (const Case& c : cases) {
        StepWorkspace ws;
        // The helper is picked by the same 1e-9 m limit, so the temperatures suit the surface the
        // step will see. The thicknesses are then written again because open_water_state sets
        // neither, and the 0.99e-9 m row needs its snow.
        LakeState s = c.ice >= 1e-9 ? test::ice_state(c.ice, 263.15, 5, c.snow)
                                    : test::open_water_state(285, 280, 5);
        s.ice_thickness = c.ice;
        s.snow_thickness = c.snow;
        RecordingConsole console;
        // Under ice the column step recomputes the water slot; the other two stay as routed.
        lake_step(ws, lake, 0, 0, -50, 0.01, s, console);
        // Only the rows without effective ice check the water slot; the zeros given for it in the
        // other rows are not compared.
        if (c.ice < 1e-9) {
            EXPECT_EQ(ws.water_heat_flux, c.water) << c.ice << " " << c.snow;
        }
        EXPECT_EQ(ws.ice_heat_flux, c.ice_slot) << c.ice << " " << c.snow;
        EXPECT_EQ(ws.snow_heat_flux, c.snow_slot) << c.ice << " " << c.snow;
    }
}

TEST(LakeStep, WaterHeatFluxUnderIceConductsThroughAThinLayer) {
    LakeParameters lake = test::test_lake();
    StepWorkspace ws;
    LakeState s = test::ice_state(0.3, 263.15, 0.005);
    s.shape_factor = 0.5;
    s.bottom_temp = 277.15;
    s.mixed_layer_temp = 273.15;
    // The two steps are called directly and get no state argument, so the previous state must be
    // in the workspace before either runs.
    ws.previous = s;
    radiation_profile(ws, lake);
    RecordingConsole console;
    lake_column_step(ws, lake, console);
    EXPECT_NEAR(ws.water_heat_flux, -0.2184, 1e-12);

    // The tie at exactly 0.01 m still conducts; just above it nothing comes from below.
    for (const double h : {0.01, 0.01 + 1e-12}) {
        StepWorkspace tie;
        tie.previous = s;
        tie.previous.mixed_layer_depth = h;
        radiation_profile(tie, lake);
        lake_column_step(tie, lake, console);
        EXPECT_EQ(tie.water_heat_flux, h <= 0.01 ? ws.water_heat_flux : 0.0) << h;
    }

    // A mixed layer deeper than 0.01 m under ice gets no heat from below.
    StepWorkspace deep;
    lake_step(deep, lake, 0, 0, -300, 0.01, test::ice_state(0.3, 263.15, 2), console);
    EXPECT_EQ(deep.water_heat_flux, 0);
}

TEST(LakeStep, BottomHeatFluxFollowsTheSedimentSwitch) {
    LakeParameters lake = test::test_lake();
    LakeState s = test::open_water_state(290, 282, 4);
    s.sediment_layer_temp = 280;
    s.sediment_layer_depth = 0.5;
    RecordingConsole console;
    StepWorkspace off;
    EXPECT_EQ(lake_step(off, lake, 0, 300, 50, 0.01, s, console).bottom_heat_flux, 0);
    lake.sediments_on = true;
    StepWorkspace on;
    const LakeStepResult r = lake_step(on, lake, 0, 300, 50, 0.01, s, console);
    EXPECT_NEAR(r.bottom_heat_flux, ((282.0 - 280) * 0.546 / 0.5) * 2, 1e-12);
    // The switch is read from the lake on each call, so this run has sediments on despite the
    // workspace's name. Its earlier run with them off must leave no trace in the sediment depth.
    EXPECT_EQ(lake_step(off, lake, 0, 300, 50, 0.01, s, console).next.sediment_layer_depth,
              on.next.sediment_layer_depth);
}

TEST(LakeStep, MeanTemperatureClosesTheColumnHeatBudget) {
    // Open water, sediments off: rho c D dTmean = dt (Q + I_w - I_bottom), with and without
    // the heat the option thermocline_diffusion moves inside the column.
    const LakeParameters lake = test::test_lake();
    PhysicsOptions diffusion;
    diffusion.thermocline_diffusion = true;
    PhysicsOptions strong = diffusion;  // K_z at its largest in every step
    strong.thermocline_diffusion_kz_min = 1e-4;
    RecordingConsole console;
    struct Case {
        double solar, flux, ml_temp, bottom_temp, ml_depth;
    } cases[] = {
        {400, -150, 291, 284, 4},
        {0, -250, 279, 278, 6},
        {800, 80, 296, 283, 2},
    };
    for (const PhysicsOptions& options : {PhysicsOptions{}, diffusion, strong}) {
        for (const Case& c : cases) {
            StepWorkspace ws;
            const LakeState s = test::open_water_state(c.ml_temp, c.bottom_temp, c.ml_depth);
            const LakeStepResult r =
                lake_step(ws, lake, 0, c.solar, c.flux, 0.01, s, console, options);
            const double gained = 1000.0 * 4200 * 10 * (r.next.mean_water_temp - s.mean_water_temp);
            const double budget =
                1800 * (c.flux + ws.radiation.solar_water - ws.radiation.solar_bottom);
            EXPECT_NEAR(gained, budget, 1e-6 * std::fabs(budget)) << c.solar << " " << c.flux;
            // The heat moved stays in the column: the two layers hold the new mean.
            const double depth = lake.lake_depth;
            if (r.next.mixed_layer_depth < depth) {
                const double mean = r.next.mixed_layer_temp -
                                    r.next.shape_factor * (1 - r.next.mixed_layer_depth / depth) *
                                        (r.next.mixed_layer_temp - r.next.bottom_temp);
                EXPECT_NEAR(mean, r.next.mean_water_temp, 1e-9) << c.solar << " " << c.flux;
            }
        }
    }
}

TEST(LakeStep, ProfileAlwaysMatchesTheMeanTemperature) {
    // Over a sequence of open-water steps the two-layer profile keeps the mean temperature
    // it was built from: T_ml - C (1 - h/D)(T_ml - T_b) = T_mean.
    const LakeParameters lake = test::test_lake();
    RecordingConsole console;
    StepWorkspace ws;
    LakeState s = test::open_water_state(288, 281, 3);
    // Ten days at 48 steps a day. The state is fed back each time, so an error in one step would
    // carry into the next; ASSERT stops at the first bad step.
    for (int i = 0; i < 480; ++i) {
        const double day_phase = std::sin(2 * 3.141592653589793 * i / 48.0);
        // The negative half of the sine is cut to zero, which gives twelve hours of night.
        const double solar = std::max(0.0, 600 * day_phase);
        const double flux = -120 + 40 * std::cos(2 * 3.141592653589793 * i / 48.0);
        s = lake_step(ws, lake, 0, solar, flux, 0.008, s, console).next;
        const double depth = lake.lake_depth;
        const double mean = s.mixed_layer_temp - s.shape_factor *
                                                     (1 - s.mixed_layer_depth / depth) *
                                                     (s.mixed_layer_temp - s.bottom_temp);
        // When the layer reaches the bottom, 1 - h/D is zero and this reduces to the mixed-layer
        // temperature being equal to the mean.
        ASSERT_NEAR(mean, s.mean_water_temp, 1e-9) << "step " << i;
        ASSERT_GE(s.shape_factor, 0.5);
        ASSERT_LE(s.shape_factor, 0.8);
        ASSERT_GE(s.mixed_layer_depth, 0.01);
        ASSERT_LE(s.mixed_layer_depth, depth);
        ASSERT_EQ(s.surface_temp, s.mixed_layer_temp);
    }
}

// Overturning spreads the existing heat over the full depth. The starting mean is 279 + 0.6 * (1 -
// 0.4) * 2 = 279.72 K, and the weak surface loss lowers it by only about 0.0004 K, so the mixed
// column ends warmer than the old mixed layer.
TEST(LakeStep, InverselyLayeredColumnOverturns) {
    const LakeParameters lake = test::test_lake();
    RecordingConsole console;
    // Above 277.13 K a mixed layer colder than the bottom water is unstable.
    StepWorkspace ws;
    LakeState warm = test::open_water_state(279, 281, 4);
    const LakeState out = lake_step(ws, lake, 0, 0, -10, 0.005, warm, console).next;
    EXPECT_EQ(out.mixed_layer_depth, lake.lake_depth);
    EXPECT_EQ(out.shape_factor, 0.5);
    EXPECT_EQ(out.mixed_layer_temp, out.mean_water_temp);
    EXPECT_EQ(out.bottom_temp, out.mean_water_temp);
}

TEST(LakeStep, NextStateDependsOnlyOnTheCallArguments) {
    // A workspace used for an ice-covered lake gives the same result for an open lake as a
    // fresh one: the stale ice fields are not carried over.
    const LakeParameters lake = test::test_lake();
    RecordingConsole console;
    StepWorkspace used;
    // The result is dropped; this call only fills the workspace with ice values that the next one
    // must not pick up.
    lake_step(used, lake, 0, 0, -100, 0.01, test::ice_state(0.4, 260, 3), console);
    StepWorkspace fresh;
    const LakeState s = test::open_water_state(290, 284, 5);
    const LakeState a = lake_step(used, lake, 0, 300, -60, 0.01, s, console).next;
    const LakeState b = lake_step(fresh, lake, 0, 300, -60, 0.01, s, console).next;
    EXPECT_EQ(a.ice_thickness, 0);
    // Exact equality is intended: both calls do the same arithmetic on the same input, so any
    // difference means that workspace contents leaked in.
    EXPECT_EQ(a.ice_surface_temp, b.ice_surface_temp);
    EXPECT_EQ(a.mixed_layer_temp, b.mixed_layer_temp);
    EXPECT_EQ(a.mixed_layer_depth, b.mixed_layer_depth);
    EXPECT_EQ(a.surface_temp, b.surface_temp);
}

}  // namespace
}  // namespace quarn
