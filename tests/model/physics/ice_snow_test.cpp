// Ice formation, growth and melting; snow on the ice.
#include "model/physics/ice_snow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/physics/lake_step.h"
#include "model/physics/material_functions.h"
#include "physics_test_support.h"

namespace quarn {
namespace {

StepWorkspace open_water_workspace(double ml_temp, double water_flux) {
    StepWorkspace ws;
    ws.previous = test::open_water_state(ml_temp, ml_temp, 10);
    ws.water_heat_flux = water_flux;
    return ws;
}

TEST(IceSnow, FormationStepOnWaterAtTheFreezingPoint) {
    const LakeParameters lake = test::test_lake();
    StepWorkspace ws = open_water_workspace(273.15, -100);
    EXPECT_TRUE(ice_snow_step(ws, lake));
    EXPECT_NEAR(ws.ice_thickness_rate, 3.33000333000333e-7, 1e-20);
    EXPECT_NEAR(ws.next.ice_thickness, 0.0005994005994, 1e-13);
    EXPECT_NEAR(ws.next.ice_surface_temp, 273.1238253, 1e-7);
    EXPECT_EQ(ws.next.snow_surface_temp, ws.next.ice_surface_temp);
    EXPECT_EQ(ws.next.snow_thickness, 0);
    EXPECT_EQ(ws.water_heat_flux, 0);  // the heat loss went into the new ice
}

TEST(IceSnow, FreezingNeedsWaterAtTheFreezingPointAndAHeatLoss) {
    const LakeParameters lake = test::test_lake();
    struct Case {
        double ml_temp, flux;
        bool forms;
    } cases[] = {
        {273.15, -100, true},
        {273.15000000009996, -100, true},  // the tie goes to
                                           // freezing
        {273.1500000001, -100, false},
        {273.16, -1000, false},
        {273.15, 0, false},
    };
    for (const Case& c : cases) {
        StepWorkspace ws = open_water_workspace(c.ml_temp, c.flux);
        EXPECT_EQ(ice_snow_step(ws, lake), c.forms) << c.ml_temp << " " << c.flux;
        EXPECT_EQ(ws.next.ice_thickness > 0, c.forms);
        if (!c.forms) {
            EXPECT_EQ(ws.next.ice_surface_temp, 273.15);
            EXPECT_EQ(ws.next.snow_surface_temp, 273.15);
            EXPECT_EQ(ws.water_heat_flux, c.flux);
        }
    }
}

TEST(IceSnow, IceThinnerThanANanometreIsDiscardedAndTheWaterKeepsItsLoss) {
    LakeParameters lake = test::test_lake();
    lake.time_step = 1e-3;
    StepWorkspace ws = open_water_workspace(273.15, -0.1);
    EXPECT_FALSE(ice_snow_step(ws, lake));
    EXPECT_EQ(ws.next.ice_thickness, 0);
    EXPECT_EQ(ws.water_heat_flux, -0.1);
}

TEST(IceSnow, ThinAndThickIceBranches) {
    const LakeParameters lake = test::test_lake();
    // 0.1 m at 263.15 K: c_flux 0.4916667, c_temp 0.9666667, thin-ice limit 0.0651 m.
    const double x = 0.1 / 3;
    const double c_flux = 0.5 - 0.25 * x;
    const double c_temp = 1 - x;
    EXPECT_NEAR(c_flux, 0.4916667, 1e-7);
    EXPECT_NEAR(c_temp, 0.9666667, 1e-7);
    EXPECT_NEAR(std::sqrt(c_temp / c_flux * 2.29 / 910 / 2100 * 1800), 0.0651, 1e-4);

    // Thick branch: growth by conduction ((273.15 - Ti) k / h c_temp) / (L rho).
    StepWorkspace thick;
    thick.previous = test::ice_state(0.1, 263.15);
    thick.ice_heat_flux = -50;
    ice_snow_step(thick, lake);
    const double rate = ((10 * 2.29 / 0.1) * c_temp / 330000) / 910;
    EXPECT_NEAR(thick.ice_thickness_rate, rate, 1e-18);
    EXPECT_NEAR(thick.next.ice_thickness, 0.1 + rate * 1800, 1e-15);

    // Thin branch (1 cm < 0.0651 m): quasi-steady, surface temperature from the flux.
    StepWorkspace thin;
    thin.previous = test::ice_state(0.01, 270.15);
    thin.ice_heat_flux = -80;
    ice_snow_step(thin, lake);
    const double grown = 0.01 + 80.0 / 330000 / 910 * 1800;
    EXPECT_NEAR(thin.next.ice_thickness, grown, 1e-15);
    EXPECT_NEAR(thin.next.ice_surface_temp, (-80 * grown / 2.29) / (1 - 0.01 / 3) + 273.15, 1e-12);
}

TEST(IceSnow, IceIsCappedAtThreeMetres) {
    const LakeParameters lake = test::test_lake();
    StepWorkspace ws;
    // Conduction alone stalls near 3 m (profile coefficient 1 - h/3); a large heat gain
    // of the water side pushes the ice past the cap.
    ws.previous = test::ice_state(2.999, 263.15);
    ws.water_heat_flux = 50000;
    ice_snow_step(ws, lake);
    EXPECT_EQ(ws.next.ice_thickness, 3.0);
}

TEST(IceSnow, MeltingFromAboveWithAndWithoutSnow) {
    const LakeParameters lake = test::test_lake();
    // Bare ice at the freezing point with a positive budget melts at (F / L) / rho.
    StepWorkspace bare;
    bare.previous = test::ice_state(0.2, 273.15);
    bare.ice_heat_flux = 100;
    ice_snow_step(bare, lake);
    EXPECT_NEAR(bare.ice_thickness_rate, -((100.0 / 330000) / 910), 1e-18);
    EXPECT_EQ(bare.next.ice_surface_temp, 273.15);

    // Snow melts first; without snowfall its rate is negative, and snow that drops
    // below 1e-5 m vanishes, leaving the snow surface at the ice temperature.
    StepWorkspace snowy;
    snowy.previous = test::ice_state(0.2, 273.15, 5, 2e-5);
    snowy.snow_heat_flux = 200;
    ice_snow_step(snowy, lake);
    EXPECT_LT(snowy.snow_thickness_rate, 0);
    EXPECT_EQ(snowy.next.snow_thickness, 0);
    EXPECT_EQ(snowy.next.snow_surface_temp, snowy.next.ice_surface_temp);
}

TEST(IceSnow, MeltingStartsAtTheFreezingPointLessOneTenthOfANanokelvin) {
    const LakeParameters lake = test::test_lake();
    for (const double ts : {273.1499999999, 273.1499999998}) {
        StepWorkspace ws;
        ws.previous = test::ice_state(0.2, ts);
        ws.ice_heat_flux = 100;
        ice_snow_step(ws, lake);
        const bool melted = ws.next.ice_thickness < 0.2;
        EXPECT_EQ(melted, ts >= 273.1499999999) << ts;
    }
}

TEST(IceSnow, SnowfallOnColdIceBuildsSnowThatInsulates) {
    const LakeParameters lake = test::test_lake();
    StepWorkspace ws;
    ws.previous = test::ice_state(0.3, 263.15, 5, 0.05);
    ws.snowfall_rate = 0.001;  // kg/(m2 s)
    ws.snow_heat_flux = -40;
    ice_snow_step(ws, lake);
    const double rho = snow_density(0.05);
    const double w = (0.05 * 200 / 1000) / (1 - 0.05 * 200 / 1000);
    EXPECT_NEAR(ws.snow_thickness_rate, (0.001 / rho) / (1 + w), 1e-18);
    EXPECT_GT(ws.next.snow_thickness, 0.05);
    // The snow surface is colder than the ice surface below it.
    EXPECT_LT(ws.next.snow_surface_temp, ws.next.ice_surface_temp);
}

// Ice growth under a surface that loses heat to cold air with a transfer coefficient alpha:
// with a linear profile and no heat capacity the thickness obeys Stefan's law with a surface
// resistance, h^2/(2k) + h/alpha = (Tf - Ta) t / (rho L) + const.
TEST(IceSnow, GrowthFollowsStefansLawWithSurfaceResistance) {
    const LakeParameters lake = test::test_lake();
    const double alpha = 25;    // W/(m2 K)
    const double air = 263.15;  // K
    StepWorkspace ws;
    LakeState state = test::ice_state(0.02, 271.15);
    IgnoreWarnings warnings;
    const int steps = 5 * 48;  // five days
    for (int i = 0; i < steps; ++i) {
        const double flux = alpha * (air - state.surface_temp);
        state = lake_step(ws, lake, 0, 0, flux, 0.01, state, warnings).next;
    }
    const double k = 2.29;
    const double h0 = 0.02;
    const double rhs = 10.0 * steps * 1800 / (910 * 330000.0) + h0 * h0 / (2 * k) + h0 / alpha;
    // Positive root of h^2/(2k) + h/alpha - rhs = 0.
    const double a = 1 / (2 * k);
    const double b = 1 / alpha;
    const double expected = (-b + std::sqrt(b * b + 4 * a * rhs)) / (2 * a);
    // The ice profile coefficient 1 - h/3 slows conduction a little in the model.
    EXPECT_NEAR(state.ice_thickness, expected, 0.06 * expected);
    EXPECT_LT(state.ice_thickness, expected);
    EXPECT_GT(state.ice_surface_temp, air);
    EXPECT_LT(state.ice_surface_temp, 273.15);
}

}  // namespace
}  // namespace quarn
