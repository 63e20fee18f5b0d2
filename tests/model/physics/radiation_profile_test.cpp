// Solar radiation through snow, ice and water.
#include "model/physics/radiation_profile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_support.h"

namespace quarn {
namespace {

StepWorkspace workspace_for(double solar, double ice, double snow, double ml_depth) {
    StepWorkspace ws;
    ws.solar_in = solar;
    ws.previous.ice_thickness = ice;
    ws.previous.snow_thickness = snow;
    ws.previous.mixed_layer_depth = ml_depth;
    return ws;
}

TEST(RadiationProfile, OpenReferenceWaterExample) {
    const LakeParameters lake = test::test_lake();  // 10 m, albedo 0.07, one band k = 1
    StepWorkspace ws = workspace_for(100, 0, 0, 5);
    radiation_profile(ws, lake);
    const double tol = 1e-12;
    EXPECT_NEAR(ws.radiation.solar_water, 93, tol);
    EXPECT_NEAR(ws.radiation.solar_ml_base, 93 * std::exp(-5.0), tol);
    EXPECT_NEAR(ws.radiation.solar_bottom, 93 * std::exp(-10.0), tol);
    EXPECT_NEAR(ws.radiation.solar_ml_mean, 93 * (1 - std::exp(-5.0)) / 5, tol);
    EXPECT_NEAR(ws.radiation.solar_thermocline_mean, 93 * (std::exp(-5.0) - std::exp(-10.0)) / 5,
                tol);
    EXPECT_EQ(ws.radiation.solar_snow, 100);
    EXPECT_EQ(ws.radiation.solar_ice, 100);
}

TEST(RadiationProfile, TwoBandWaterSumsItsBands) {
    LakeParameters lake = test::test_lake();
    lake.water_optics = water_optics_for_code(1);  // 0.1 at k = 2, 0.9 at k = 0.2
    StepWorkspace ws = workspace_for(200, 0, 0, 4);
    radiation_profile(ws, lake);
    const double iw = 200 * 0.93;
    EXPECT_NEAR(ws.radiation.solar_ml_base, iw * (0.1 * std::exp(-8.0) + 0.9 * std::exp(-0.8)),
                1e-11);
    EXPECT_NEAR(ws.radiation.solar_ml_mean,
                iw * (0.1 / 2 * (1 - std::exp(-8.0)) + 0.9 / 0.2 * (1 - std::exp(-0.8))) / 4,
                1e-11);
}

TEST(RadiationProfile, MixedLayerLimits) {
    const LakeParameters lake = test::test_lake();
    // Thinner than 0.01 m: the mixed layer sees the flux entering the water.
    StepWorkspace thin = workspace_for(100, 0, 0, 0.0099);
    radiation_profile(thin, lake);
    EXPECT_EQ(thin.radiation.solar_ml_base, thin.radiation.solar_water);
    EXPECT_EQ(thin.radiation.solar_ml_mean, thin.radiation.solar_water);
    // Exactly 0.01 m is a mixed layer of its own.
    StepWorkspace tie = workspace_for(100, 0, 0, 0.01);
    radiation_profile(tie, lake);
    EXPECT_EQ(tie.radiation.solar_ml_base, tie.radiation.solar_water * std::exp(-0.01));
    // Within 0.01 m of the bottom: the thermocline mean is the flux at the mixed-layer base.
    StepWorkspace deep = workspace_for(100, 0, 0, 9.995);
    radiation_profile(deep, lake);
    EXPECT_EQ(deep.radiation.solar_thermocline_mean, deep.radiation.solar_ml_base);
}

TEST(RadiationProfile, NightGivesOnlyTheBottomFloor) {
    const LakeParameters lake = test::test_lake();
    StepWorkspace ws = workspace_for(0, 0, 0, 3);
    radiation_profile(ws, lake);
    EXPECT_EQ(ws.radiation.solar_bottom, 1e-10);
    for (const double f : {ws.radiation.solar_snow, ws.radiation.solar_ice,
                           ws.radiation.solar_water, ws.radiation.solar_ml_base,
                           ws.radiation.solar_ml_mean, ws.radiation.solar_thermocline_mean}) {
        EXPECT_EQ(f, 0);
    }
}

TEST(RadiationProfile, IceAndSnowThresholdsAreInclusive) {
    const LakeParameters lake = test::test_lake();
    struct Case {
        double ice, snow, solar_snow, solar_ice;
    } cases[] = {
        {0.99e-9, 0.1, 100, 100},                 // no ice: snow is ignored
        {1e-9, 0.99e-5, 100, 60},                 // bare ice: ice albedo 0.4
        {1e-9, 1e-5, 20, 20 * std::exp(-100.0)},  // snow: albedo 0.8, opaque
    };
    for (const Case& c : cases) {
        StepWorkspace ws = workspace_for(100, c.ice, c.snow, 3);
        radiation_profile(ws, lake);
        EXPECT_NEAR(ws.radiation.solar_snow, c.solar_snow, 1e-12) << c.ice << " " << c.snow;
        EXPECT_NEAR(ws.radiation.solar_ice, c.solar_ice, 1e-12) << c.ice << " " << c.snow;
    }
    // Ice is opaque: 0.5 m lets nothing through to the water.
    StepWorkspace ice = workspace_for(500, 0.5, 0, 3);
    radiation_profile(ice, lake);
    EXPECT_EQ(ice.radiation.solar_water, 0);
}

TEST(RadiationProfile, WaterWithoutBandsPassesNothingDown) {
    LakeParameters lake = test::test_lake();
    lake.water_optics = water_optics_for_code(-1);
    StepWorkspace ws = workspace_for(100, 0, 0, 3);
    radiation_profile(ws, lake);
    EXPECT_EQ(ws.radiation.solar_water, 93);
    EXPECT_EQ(ws.radiation.solar_ml_base, 0);
    EXPECT_EQ(ws.radiation.solar_ml_mean, 0);
    EXPECT_EQ(ws.radiation.solar_thermocline_mean, 0);
    EXPECT_EQ(ws.radiation.solar_bottom, 1e-10);
}

TEST(RadiationProfile, OneWorkspaceFollowsChangesOfDepthAndBands) {
    // The workspace keeps the bottom exponentials of the lake it last saw: another depth or
    // other bands must be taken up as a fresh workspace takes them. Water without bands at
    // another depth between two lakes of the same bands must not leave old exponentials.
    LakeParameters lakes[4] = {test::test_lake(), test::test_lake(), test::test_lake(),
                               test::test_lake()};
    lakes[1].lake_depth = 14;
    lakes[1].water_optics = water_optics_for_code(-1);
    lakes[2].lake_depth = 14;
    lakes[3].water_optics = water_optics_for_code(1);
    StepWorkspace kept = workspace_for(150, 0, 0, 4);
    for (int round = 0; round < 2; ++round) {
        for (const LakeParameters& lake : lakes) {
            for (const double h : {4.0, lake.lake_depth}) {
                kept.previous.mixed_layer_depth = h;
                StepWorkspace fresh = workspace_for(150, 0, 0, h);
                radiation_profile(kept, lake);
                radiation_profile(fresh, lake);
                const RadiationFluxes& a = kept.radiation;
                const RadiationFluxes& b = fresh.radiation;
                EXPECT_EQ(a.solar_ml_base, b.solar_ml_base) << lake.lake_depth << " " << h;
                EXPECT_EQ(a.solar_bottom, b.solar_bottom) << lake.lake_depth << " " << h;
                EXPECT_EQ(a.solar_ml_mean, b.solar_ml_mean) << lake.lake_depth << " " << h;
                EXPECT_EQ(a.solar_thermocline_mean, b.solar_thermocline_mean);
            }
        }
    }
    // A fully mixed column of the reference water: base and bottom get exp(-D).
    StepWorkspace mixed = workspace_for(100, 0, 0, 10);
    radiation_profile(mixed, lakes[0]);
    EXPECT_EQ(mixed.radiation.solar_ml_base, 93 * std::exp(-10.0));
    EXPECT_EQ(mixed.radiation.solar_bottom, 93 * std::exp(-10.0));
}

TEST(RadiationProfile, OpaqueIceLetsLightThroughOnlyAFilm) {
    // exp(-1e7 d) down to the smallest numbers a double holds, and exactly 0 past them.
    const OpticalParameters ice = ice_optics();
    for (const double d : {0.0, 1e-6, 7.4e-5, 7.45e-5, 7.5e-5, 1e-4, 0.3}) {
        EXPECT_EQ(band_transmission(ice, d), std::exp(-1.0e7 * d)) << d;
    }
    EXPECT_GT(band_transmission(ice, 7.4e-5), 0.0);
    EXPECT_EQ(band_transmission(ice, 0.3), 0.0);
}

}  // namespace
}  // namespace quarn
