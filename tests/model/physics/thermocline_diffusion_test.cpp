// Heat across the thermocline (the option thermocline_diffusion): the diffusivity and its
// bounds, the exchange at fixed shape and mean, the per-step limiter, and the lake step.
#include "model/physics/thermocline_diffusion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/physics/lake_step.h"
#include "model/physics/material_functions.h"
#include "physics_test_support.h"

namespace quarn {
namespace {

constexpr double rho_c = 1000.0 * 4200;  // J/(m3 K)

PhysicsOptions diffusion(double a, double alpha, double kz_min, double kz_max) {
    PhysicsOptions o;
    o.thermocline_diffusion = true;
    o.thermocline_diffusion_a = a;
    o.thermocline_diffusion_alpha = alpha;
    o.thermocline_diffusion_kz_min = kz_min;
    o.thermocline_diffusion_kz_max = kz_max;
    return o;
}

// The mean of the two-layer profile.
double profile_mean(double tml, double tb, double h, double c, double depth) {
    return tml - c * (1 - h / depth) * (tml - tb);
}

TEST(ThermoclineDiffusion, DiffusivityFollowsStabilityWithinItsBounds) {
    // a = 1e-7 m2/s, alpha = 0.5: K_z = 1e-7 / N.
    const PhysicsOptions o = diffusion(1e-7, 0.5, 1.4e-7, 1e-4);
    struct Case {
        double n2, kz;
    } cases[] = {
        {1e-4, 1e-5},   // N = 1e-2
        {1e-2, 1e-6},   // N = 1e-1
        {0.25, 2e-7},   // N = 0.5, just above kz_min
        {1.0, 1.4e-7},  // 1e-7, raised to kz_min
        {1e-8, 1e-4},   // 1e-3, cut to kz_max
    };
    for (const Case& c : cases)
        EXPECT_NEAR(thermocline_diffusivity(o, c.n2), c.kz, 1e-12 * c.kz) << c.n2;
    // The default coefficients give the usual hypolimnetic range for summer stratification.
    const PhysicsOptions d;
    EXPECT_NEAR(thermocline_diffusivity(d, 1e-3), 6.5e-8 * std::pow(1e-3, -0.43), 1e-20);
    EXPECT_GT(thermocline_diffusivity(d, 1e-3), 1e-6);
    EXPECT_LT(thermocline_diffusivity(d, 1e-3), 2e-6);
}

TEST(ThermoclineDiffusion, FluxIsTheDiffusiveFluxOfTheBulkGradient) {
    // T_ml 20 C over T_b 10 C, h = 5 m of D = 20 m: N^2 = beta(15 C) 10 K / 15 m.
    const double tml = 293.15, tb = 283.15, h = 5, c = 0.6, depth = 20;
    const double n2 = 0.00016195329 * (288.15 - 277.13) * 10 / 15;
    const PhysicsOptions o = diffusion(1e-7, 0.5, 1.4e-7, 1e-4);
    const double mean = profile_mean(tml, tb, h, c, depth);
    const ThermoclineExchange x = thermocline_exchange(o, mean, tml, tb, h, c, depth, 3600);
    const double kz = 1e-7 / std::sqrt(n2);
    EXPECT_NEAR(x.diffusivity, kz, 1e-12 * kz);
    EXPECT_NEAR(x.heat_flux, rho_c * kz * 10 / 15, 1e-9 * x.heat_flux);
    EXPECT_NEAR(x.heat_flux, 8.117, 1e-3);  // W/m2, by hand
    EXPECT_FALSE(x.limited);
}

TEST(ThermoclineDiffusion, MixedLayerLosesWhatTheThermoclineGainsAtFixedMean) {
    struct Case {
        double tml, tb, h, c;
    } cases[] = {
        {293.15, 283.15, 5, 0.6},  // summer
        {296.0, 278.0, 2, 0.8},    // thin warm layer, shape factor at its upper limit
        {290.0, 289.0, 15, 0.5},   // weak stratification, deep layer
        {273.65, 276.9, 3, 0.7},   // inverse winter stratification below 277.13 K
    };
    const double depth = 20, dt = 3600;
    const PhysicsOptions o = diffusion(6.5e-8, 0.43, 1.4e-7, 1e-4);
    for (const Case& c : cases) {
        const double mean = profile_mean(c.tml, c.tb, c.h, c.c, depth);
        const ThermoclineExchange x =
            thermocline_exchange(o, mean, c.tml, c.tb, c.h, c.c, depth, dt);
        ASSERT_FALSE(x.limited) << c.tml;
        // Heat contents per area, J/m2: the mixed layer h T_ml, the thermocline (D - h) times
        // its mean T_ml - C (T_ml - T_b).
        const double ml_change = rho_c * c.h * (x.mixed_layer_temp - c.tml);
        const double tc_change =
            rho_c * (depth - c.h) *
            ((x.mixed_layer_temp - c.c * (x.mixed_layer_temp - x.bottom_temp)) -
             (c.tml - c.c * (c.tml - c.tb)));
        const double moved = x.heat_flux * dt;
        EXPECT_NE(moved, 0) << c.tml;
        EXPECT_NEAR(ml_change, -moved, 1e-6 * std::fabs(moved) + 1e-3) << c.tml;
        EXPECT_NEAR(tc_change, moved, 1e-6 * std::fabs(moved) + 1e-3) << c.tml;
        EXPECT_NEAR(profile_mean(x.mixed_layer_temp, x.bottom_temp, c.h, c.c, depth), mean, 1e-12)
            << c.tml;
        // Down the gradient, never past it.
        EXPECT_LT(std::fabs(x.mixed_layer_temp - x.bottom_temp), std::fabs(c.tml - c.tb));
        EXPECT_GT((x.mixed_layer_temp - x.bottom_temp) * (c.tml - c.tb), 0);
    }
}

TEST(ThermoclineDiffusion, WithoutStableStratificationNothingMoves) {
    const PhysicsOptions o = diffusion(6.5e-8, 0.43, 1.4e-7, 1e-4);
    struct Case {
        double tml, tb;
    } cases[] = {{280, 285}, {290, 290}, {275, 273.5}};  // warm under cold, none, cold under warm
    for (const Case& c : cases) {
        const double mean = profile_mean(c.tml, c.tb, 5, 0.6, 20);
        const ThermoclineExchange x = thermocline_exchange(o, mean, c.tml, c.tb, 5, 0.6, 20, 3600);
        EXPECT_EQ(x.mixed_layer_temp, c.tml);
        EXPECT_EQ(x.bottom_temp, c.tb);
        EXPECT_EQ(x.heat_flux, 0);
    }
}

TEST(ThermoclineDiffusion, LimiterStopsTheLayersAtEachOther) {
    // One step at K_z removes the share K_z dt D / (C h (D - h)^2) of T_ml - T_b; at a share
    // of one or more the flux is cut so that the two meet at the mean, never pass.
    const double tml = 293.15, tb = 283.15, c = 0.5, depth = 20, dt = 3600;
    struct Case {
        double h, kz;
    } cases[] = {
        {1.0, 1e-5},   // share 0.004
        {0.05, 1e-4},  // share 0.72
        {0.02, 1e-4},  // share 1.8: cut
        {0.01, 1e-4},  // share 3.6: cut
    };
    for (const Case& k : cases) {
        const PhysicsOptions o = diffusion(1e-7, 0.5, k.kz, k.kz);  // K_z fixed at kz
        const double mean = profile_mean(tml, tb, k.h, c, depth);
        const ThermoclineExchange x = thermocline_exchange(o, mean, tml, tb, k.h, c, depth, dt);
        const double share = k.kz * dt * depth / (c * k.h * (depth - k.h) * (depth - k.h));
        EXPECT_EQ(x.limited, share >= 1) << k.h;
        if (share >= 1) {
            EXPECT_EQ(x.mixed_layer_temp, mean);
            EXPECT_EQ(x.bottom_temp, mean);
            // The heat moved is what brings the mixed layer to the mean.
            EXPECT_NEAR(x.heat_flux * dt, rho_c * k.h * (tml - mean), 1e-6 * x.heat_flux * dt);
        } else {
            EXPECT_NEAR(x.mixed_layer_temp - x.bottom_temp, (tml - tb) * (1 - share), 1e-9) << k.h;
        }
    }
}

TEST(ThermoclineDiffusion, LakeStepMovesHeatOnOpenWaterOnly) {
    const LakeParameters lake = test::test_lake();
    PhysicsOptions on;
    on.thermocline_diffusion = true;
    RecordingConsole console;
    // Open water, stratified: heat goes down, the bottom warms more than without the option.
    const LakeState open = test::open_water_state(292, 282, 3);
    StepWorkspace ws_off, ws_on;
    const LakeState off_next = lake_step(ws_off, lake, 0, 300, -50, 0.005, open, console).next;
    const LakeState on_next = lake_step(ws_on, lake, 0, 300, -50, 0.005, open, console, on).next;
    EXPECT_GT(ws_on.thermocline_heat_flux, 0);
    EXPECT_GT(on_next.bottom_temp, off_next.bottom_temp);
    EXPECT_LT(on_next.mixed_layer_temp, off_next.mixed_layer_temp);
    EXPECT_EQ(on_next.mean_water_temp, off_next.mean_water_temp);
    EXPECT_EQ(on_next.mixed_layer_depth, off_next.mixed_layer_depth);
    EXPECT_EQ(on_next.shape_factor, off_next.shape_factor);
    // Under ice nothing is added.
    const LakeState ice = test::ice_state(0.3, 265, 2);
    StepWorkspace ice_off, ice_on;
    const LakeState a = lake_step(ice_off, lake, 0, 100, -50, 0, ice, console).next;
    const LakeState b = lake_step(ice_on, lake, 0, 100, -50, 0, ice, console, on).next;
    EXPECT_EQ(ice_on.thermocline_heat_flux, 0);
    EXPECT_EQ(a.bottom_temp, b.bottom_temp);
    EXPECT_EQ(a.mixed_layer_temp, b.mixed_layer_temp);
}

TEST(ThermoclineDiffusion, ColumnHeatBudgetClosesAndTheProfileKeepsItsMean) {
    // Ten days of open-water steps with both options on (the surface one does not enter the
    // lake step): the mean closes the budget rho c D dT_mean = dt (Q + I_w - I_bottom) in every
    // step, and the profile keeps the mean it was built from.
    const LakeParameters lake = test::test_lake();
    PhysicsOptions on;
    on.thermocline_diffusion = true;
    on.stable_surface_layer = true;
    RecordingConsole console;
    StepWorkspace ws;
    LakeState s = test::open_water_state(292, 281, 3);
    double moved = 0;
    for (int i = 0; i < 480; ++i) {
        const double day_phase = std::sin(2 * 3.141592653589793 * i / 48.0);
        const double solar = std::max(0.0, 600 * day_phase);
        const double flux = -120 + 40 * std::cos(2 * 3.141592653589793 * i / 48.0);
        const LakeState next = lake_step(ws, lake, 0, solar, flux, 0.004, s, console, on).next;
        moved += ws.thermocline_heat_flux;
        const double gained = rho_c * lake.lake_depth * (next.mean_water_temp - s.mean_water_temp);
        const double budget = 1800 * (flux + ws.radiation.solar_water - ws.radiation.solar_bottom);
        ASSERT_NEAR(gained, budget, 1e-6 * std::fabs(budget) + 1e-3) << "step " << i;
        if (next.mixed_layer_depth < lake.lake_depth) {
            ASSERT_NEAR(profile_mean(next.mixed_layer_temp, next.bottom_temp,
                                     next.mixed_layer_depth, next.shape_factor, lake.lake_depth),
                        next.mean_water_temp, 1e-9)
                << "step " << i;
        }
        s = next;
    }
    EXPECT_GT(moved, 0);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(ThermoclineDiffusion, MixedLayerKeepsTheFreezingFloorOfOpenWater) {
    // Open water just above freezing over warmer water below 4 C, cooled hard: the open-water
    // step holds the mixed layer at the freezing point, and the exchange, which warms the
    // mixed layer from below, must not take it under that floor again.
    const LakeParameters lake = test::test_lake();
    PhysicsOptions on;
    on.thermocline_diffusion = true;
    RecordingConsole console;
    int held = 0;  // cases where the open-water step holds the floor
    for (const double flux : {-100.0, -300.0, -600.0}) {
        for (const double ml_depth : {0.3, 1.0, 3.0}) {
            StepWorkspace off_ws, on_ws;
            const LakeState s = test::open_water_state(273.16, 276.5, ml_depth);
            const LakeState off = lake_step(off_ws, lake, 0, 0, flux, 0.002, s, console).next;
            const LakeState next = lake_step(on_ws, lake, 0, 0, flux, 0.002, s, console, on).next;
            if (off.ice_thickness > 0 || off.mixed_layer_temp != 273.15) continue;
            ++held;
            EXPECT_GE(next.mixed_layer_temp, 273.15) << flux << " " << ml_depth;
        }
    }
    EXPECT_GT(held, 0);
}

}  // namespace
}  // namespace quarn
