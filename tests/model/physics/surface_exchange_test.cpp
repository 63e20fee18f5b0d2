// Roughness lengths and the turbulent surface exchange.
#include "model/physics/surface_exchange.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/physics/moist_air.h"
#include "model/physics/roughness_lengths.h"
#include "physics_test_support.h"

namespace quarn {
namespace {

TEST(RoughnessLengths, CharnockOverWaterFollowsFetchAndIsCappedAtOneTenth) {
    // Strong wind over 5 km: 0.7 (100/9.81/5000)^0.333333333 + 0.0123 = 0.1011, capped.
    const double raw = 0.7 * std::pow((100 / 9.81) / 5000, 0.333333333) + 0.0123;
    EXPECT_NEAR(raw, 0.1011, 5e-5);
    EXPECT_EQ(roughness_lengths(5000, 10, 0.3, 0).charnock, 0.1);
    // A light wind stays below the cap; its threshold friction velocity follows from it.
    const RoughnessLengths light = roughness_lengths(5000, 3, 0.1, 0);
    const double expected = 0.7 * std::pow((9 / 9.81) / 5000, 0.333333333) + 0.0123;
    EXPECT_EQ(light.charnock, expected);
    EXPECT_EQ(light.threshold_friction_velocity,
              std::pow((0.1 / expected) * 9.81 * 1.5e-5, 1.0 / 3.0));
}

TEST(RoughnessLengths, WaterSwitchesBetweenSmoothAndRoughFlow) {
    // Smooth flow: z0 = 1.5e-6 / u*; rough flow: Charnock z0 = c u*^2 / g.
    const RoughnessLengths smooth = roughness_lengths(5000, 3, 0.01, 0);
    EXPECT_EQ(smooth.momentum, 1.5e-6 / 0.01);
    const RoughnessLengths rough = roughness_lengths(5000, 10, 0.5, 0);
    EXPECT_EQ(rough.momentum, 0.1 * 0.5 * 0.5 / 9.81);
    // Heat and moisture lengths are shorter than the momentum length for rough flow.
    EXPECT_LT(rough.heat, rough.momentum);
    EXPECT_LT(rough.moisture, rough.heat * std::exp(0.4) * 1.0000001);
}

TEST(RoughnessLengths, IceIgnoresWindAndKeepsAMillimetreFloor) {
    for (const double wind : {0.5, 5.0, 25.0}) {
        for (const double u_star : {1e-4, 0.01, 0.3, 1.0}) {
            const RoughnessLengths r = roughness_lengths(5000, wind, u_star, 1e-9);
            EXPECT_EQ(r.charnock, 0.0123);
            EXPECT_EQ(r.threshold_friction_velocity, 0.0015);
            EXPECT_GE(r.momentum, 0.001);
            EXPECT_GT(r.heat, 0);
            EXPECT_GT(r.moisture, 0);
        }
    }
    // Just below a nanometre of ice the surface is water.
    EXPECT_NE(roughness_lengths(5000, 5, 0.2, 0.9e-9).charnock, 0.0123);
}

TEST(SurfaceExchange, CalmAirInEquilibriumGivesNoFluxes) {
    const LakeParameters lake = test::test_lake();
    const double ts = 285.0;
    const double p = 101325.0;
    const double qs = specific_humidity(sat_vapour_pressure(ts, 0), p);
    const SurfaceFluxes f = surface_exchange(lake, 0.0, ts, qs, ts, p, 0);
    EXPECT_EQ(f.momentum_flux, 0.0);
    EXPECT_EQ(f.sensible_heat_flux, 0.0);
    EXPECT_EQ(f.latent_heat_flux, 0.0);
    EXPECT_EQ(f.vapour_flux, 0.0);
}

TEST(SurfaceExchange, WithoutWindOnlyMolecularOrFreeConvectionFluxesRemain) {
    const LakeParameters lake = test::test_lake();
    const double p = 101325.0;
    // Air warmer and moister than the surface: stable, no free convection, laminar fluxes.
    const double ts = 280.0;
    const double qs = specific_humidity(sat_vapour_pressure(ts, 0), p);
    const double ta = 290.0;
    const double qa = qs + 0.002;
    const double rho = air_density(ts, qs, p);
    const SurfaceFluxes f = surface_exchange(lake, 0.005, ta, qa, ts, p, 0);
    EXPECT_EQ(f.momentum_flux, rho * (-(0.005 * 1.5e-5) / 10));
    EXPECT_EQ(f.sensible_heat_flux, rho * (-((ta - ts) * 2.2e-5) / 2) * 1005);
    EXPECT_EQ(f.vapour_flux, rho * (-((qa - qs) * 2.4e-5) / 2));
    // Surface warmer than the air: free convection carries far more heat upward.
    const SurfaceFluxes warm = surface_exchange(lake, 0.005, 270.0, 0.001, 285.0, p, 0);
    EXPECT_GT(warm.sensible_heat_flux, 5.0);
    EXPECT_GT(warm.latent_heat_flux, 5.0);
}

TEST(SurfaceExchange, VeryStableAirBehavesLikeCalmAir) {
    const LakeParameters lake = test::test_lake();
    const double p = 101325.0;
    const double ts = 273.15;
    const double qs = specific_humidity(sat_vapour_pressure(ts, 0), p);
    // Warm air over cold water with a light wind: Ri far above 0.2 zt/zu.
    const SurfaceFluxes f = surface_exchange(lake, 1.0, 293.15, qs, ts, p, 0);
    const double rho = air_density(ts, qs, p);
    EXPECT_EQ(f.momentum_flux, rho * (-(1.0 * 1.5e-5) / 10));
    EXPECT_EQ(f.sensible_heat_flux, rho * (-((293.15 - ts) * 2.2e-5) / 2) * 1005);
}

TEST(SurfaceExchange, NeutralFrictionVelocitySolvesTheLogWindProfile) {
    // With no temperature or humidity difference the profile is logarithmic:
    // U = u*/0.4 ln(zu/z0(u*)). The Newton loops must land on that root.
    const LakeParameters lake = test::test_lake();
    const double p = 101325.0;
    const double ts = 283.15;
    const double qs = specific_humidity(sat_vapour_pressure(ts, 0), p);
    const double rho = air_density(ts, qs, p);
    for (const double wind : {0.5, 2.0, 5.0, 10.0, 20.0}) {
        const SurfaceFluxes f = surface_exchange(lake, wind, ts, qs, ts, p, 0);
        const double u_star = std::sqrt(-f.momentum_flux / rho);
        const double z0 = roughness_lengths(lake.fetch, wind, u_star, 0).momentum;
        EXPECT_NEAR(u_star / 0.4 * std::log(lake.wind_height / z0), wind, 1e-5 * wind)
            << "wind " << wind;
        // Drag coefficient: of the order of 1e-3 (higher in strong wind, Charnock 0.1).
        const double drag = u_star * u_star / (wind * wind);
        EXPECT_GT(drag, 0.5e-3) << "wind " << wind;
        EXPECT_LT(drag, 5e-3) << "wind " << wind;
    }
}

TEST(SurfaceExchange, HeatFluxesFollowTheAirSurfaceContrast) {
    const LakeParameters lake = test::test_lake();
    const double p = 101325.0;
    struct Case {
        double wind, air, surface, ice;
        bool upward;
    } cases[] = {
        {5, 275.15, 285.15, 0, true},     // cold air over warm water
        {5, 293.15, 288.15, 0, false},    // warm air over cooler water
        {8, 253.15, 263.15, 0.3, true},   // cold air over ice
        {3, 278.15, 268.15, 0.3, false},  // mild air over cold ice
    };
    for (const Case& c : cases) {
        const double qa = specific_humidity(0.7 * sat_vapour_pressure(c.air, c.ice), p);
        const SurfaceFluxes f = surface_exchange(lake, c.wind, c.air, qa, c.surface, p, c.ice);
        EXPECT_EQ(f.sensible_heat_flux > 0, c.upward) << c.air << " over " << c.surface;
        EXPECT_LT(std::fabs(f.sensible_heat_flux), 300.0);
        EXPECT_LT(f.momentum_flux, 0.0);
        EXPECT_TRUE(std::isfinite(f.latent_heat_flux));
    }
}

TEST(SurfaceExchange, LatentHeatSwitchesToSublimationAtOneNanometreOfIce) {
    const LakeParameters lake = test::test_lake();
    const double p = 101325.0;
    for (const double ice : {0.0, 0.99e-9, 1e-9, 0.5}) {
        const SurfaceFluxes f = surface_exchange(lake, 4, 265.15, 0.001, 271.15, p, ice);
        const double latent = ice < 1e-9 ? 2501000 : 2831000;
        EXPECT_EQ(f.latent_heat_flux, f.vapour_flux * latent) << "ice " << ice;
        EXPECT_GT(f.vapour_flux, 0);
    }
}

TEST(SurfaceExchange, RoughnessMemoryChangesNoFlux) {
    // The memory keeps the Charnock parameter by wind speed and fetch. Winds met again, more
    // winds than the memory has slots (slots are taken over), the same winds at another fetch,
    // and ice among them: every flux must equal the one computed without the memory, bit for
    // bit.
    LakeParameters lake = test::test_lake();
    WaterRoughnessMemory memory;
    const double p = 101325.0;
    for (int round = 0; round < 2; ++round) {
        for (const double fetch : {5000.0, 300.0}) {
            lake.fetch = fetch;
            for (int i = 0; i < 3000; ++i) {
                const double wind = 0.05 + 0.01 * (i % 1500) * (round + 1);
                const double ice = i % 7 == 0 ? 0.2 : 0.0;
                const double ts = 275.0 + i % 11;
                const double ta = ts - 4 + i % 9;
                const double qa = specific_humidity(0.8 * sat_vapour_pressure(ta, ice), p);
                const SurfaceFluxes a = surface_exchange(lake, wind, ta, qa, ts, p, ice, memory);
                const SurfaceFluxes b = surface_exchange(lake, wind, ta, qa, ts, p, ice);
                ASSERT_EQ(a.momentum_flux, b.momentum_flux) << "wind " << wind << " case " << i;
                ASSERT_EQ(a.sensible_heat_flux, b.sensible_heat_flux) << "case " << i;
                ASSERT_EQ(a.latent_heat_flux, b.latent_heat_flux) << "case " << i;
                ASSERT_EQ(a.vapour_flux, b.vapour_flux) << "case " << i;
            }
        }
    }
}

}  // namespace
}  // namespace quarn
