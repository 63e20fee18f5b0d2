// Turbulence in stable air (the option stable_surface_layer): beyond the critical Richardson
// number the fluxes of momentum, heat and vapour against fluxes worked out by hand from the
// log profiles at the capped stability, over water and over ice.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/physics/moist_air.h"
#include "model/physics/roughness_lengths.h"
#include "model/physics/surface_exchange.h"
#include "physics_test_support.h"

namespace quarn {
namespace {

constexpr double karman = 0.4, gravity = 9.81, cp = 1005, pressure = 100000;
constexpr double humidity_virtual = 0.6077686814143877;

struct Air {
    double air_temp, air_humidity;
};

// The air over a surface at ts [K] that gives the bulk Richardson number ri at wind u, with
// the air dq [kg/kg] drier than saturation at the surface.
Air air_for(double ri, double u, double ts, double qs, double dq, double zu) {
    const double dt = (ri * u * u / (gravity * zu) - (-dq) * humidity_virtual) * ts;
    return {ts + dt, qs - dq};
}

// The fluxes of the log profiles with the stable profile functions psi = 5 zeta (1 - z0/z)
// at stability zeta (at the wind height; r zeta at the temperature height), u* found by
// repeated substitution through the roughness lengths.
SurfaceFluxes by_hand(const LakeParameters& lake, double u, const Air& air, double ts, double ice,
                      double zeta) {
    const double zu = lake.wind_height, zt = lake.temperature_height;
    const double qs = specific_humidity(sat_vapour_pressure(ts, ice), pressure);
    const double rho = air_density(ts, qs, pressure);
    double u_star = 0.1;
    for (int k = 0; k < 500; ++k) {
        const double z0 = roughness_lengths(lake.fetch, u, u_star, ice).momentum;
        u_star = karman * u / (std::log(zu / z0) + 5 * zeta * (1 - z0 / zu));
    }
    const RoughnessLengths z0 = roughness_lengths(lake.fetch, u, u_star, ice);
    const double a = zt / zu * zeta;
    const double heat = std::log(zt / z0.heat) + 5 * a * (1 - z0.heat / zt);
    const double vapour = std::log(zt / z0.moisture) + 5 * a * (1 - z0.moisture / zt);
    SurfaceFluxes f;
    f.momentum_flux = -rho * u_star * u_star;
    f.sensible_heat_flux = rho * cp * karman * u_star * (ts - air.air_temp) / heat;
    f.vapour_flux = rho * karman * u_star * (qs - air.air_humidity) / vapour;
    f.latent_heat_flux = f.vapour_flux * (ice > 0 ? 2831000 : 2501000);
    return f;
}

void expect_near(const SurfaceFluxes& got, const SurfaceFluxes& want, const char* what) {
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-5 * std::fabs(b); };
    EXPECT_TRUE(near(got.momentum_flux, want.momentum_flux))
        << what << ": momentum " << got.momentum_flux << " by hand " << want.momentum_flux;
    EXPECT_TRUE(near(got.sensible_heat_flux, want.sensible_heat_flux))
        << what << ": sensible " << got.sensible_heat_flux << " by hand "
        << want.sensible_heat_flux;
    EXPECT_TRUE(near(got.vapour_flux, want.vapour_flux))
        << what << ": vapour " << got.vapour_flux << " by hand " << want.vapour_flux;
    EXPECT_TRUE(near(got.latent_heat_flux, want.latent_heat_flux)) << what << ": latent";
}

TEST(StableSurfaceLayer, BeyondTheCriticalRichardsonNumberFluxesFollowTheCappedProfiles) {
    const LakeParameters lake = test::test_lake();  // wind at 10 m, air temperature at 2 m
    // The critical number 0.2 z_t/z_u - 1e-4 is 0.0399 here.
    struct Case {
        const char* what;
        double ri, wind, surface_temp, ice, zeta_max;
    } cases[] = {
        {"water, Ri 0.05", 0.05, 5, 277.15, 0, 1.0},
        {"water, Ri 0.2", 0.2, 5, 277.15, 0, 1.0},
        {"water, Ri 1", 1.0, 7, 277.15, 0, 1.0},
        {"water, Ri 0.2, cap 0.5", 0.2, 5, 280, 0, 0.5},
        {"ice, Ri 0.05", 0.05, 5, 268.15, 0.3, 1.0},
        {"ice, Ri 0.5", 0.5, 8, 268.15, 0.3, 1.0},
        {"ice, Ri 0.5, cap 2", 0.5, 8, 268.15, 0.3, 2.0},
    };
    for (const Case& c : cases) {
        const double qs = specific_humidity(sat_vapour_pressure(c.surface_temp, c.ice), pressure);
        const Air air = air_for(c.ri, c.wind, c.surface_temp, qs, 2e-4, lake.wind_height);
        PhysicsOptions on;
        on.stable_surface_layer = true;
        on.stable_zeta_max = c.zeta_max;
        const SurfaceFluxes got = surface_exchange(lake, c.wind, air.air_temp, air.air_humidity,
                                                   c.surface_temp, pressure, c.ice, on);
        expect_near(got, by_hand(lake, c.wind, air, c.surface_temp, c.ice, c.zeta_max), c.what);
        // Stable air: downward heat, and far more of it than the laminar exchange gives, which
        // is all that is left without the option.
        const SurfaceFluxes off = surface_exchange(lake, c.wind, air.air_temp, air.air_humidity,
                                                   c.surface_temp, pressure, c.ice);
        EXPECT_LT(got.sensible_heat_flux, 0) << c.what;
        EXPECT_GT(std::fabs(got.sensible_heat_flux), 100 * std::fabs(off.sensible_heat_flux))
            << c.what;
        EXPECT_GT(std::fabs(got.momentum_flux), 100 * std::fabs(off.momentum_flux)) << c.what;
    }
}

TEST(StableSurfaceLayer, CapOfOneKeepsAboutSevenTenthsOfTheNeutralFrictionVelocity) {
    const LakeParameters lake = test::test_lake();
    const double ts = 277.15, qs = specific_humidity(sat_vapour_pressure(ts, 0), pressure);
    PhysicsOptions on;
    on.stable_surface_layer = true;
    const Air stable = air_for(0.5, 6, ts, qs, 0, lake.wind_height);
    const double tau_stable =
        surface_exchange(lake, 6, stable.air_temp, qs, ts, pressure, 0, on).momentum_flux;
    const double tau_neutral = surface_exchange(lake, 6, ts, qs, ts, pressure, 0).momentum_flux;
    const double ratio = std::sqrt(tau_stable / tau_neutral);
    EXPECT_GT(ratio, 0.6);
    EXPECT_LT(ratio, 0.8);
}

TEST(StableSurfaceLayer, BelowTheCapTheExchangeIsUnchanged) {
    // Weakly stable, neutral and unstable air give z/L below the cap: the option changes
    // nothing there, to the bit.
    const LakeParameters lake = test::test_lake();
    PhysicsOptions on;
    on.stable_surface_layer = true;
    const double ts = 285, qs = specific_humidity(sat_vapour_pressure(ts, 0), pressure);
    for (const double ri : {0.002, 0.0, -0.05, -1.0}) {
        const Air air = air_for(ri, 5, ts, qs, 1e-4, lake.wind_height);
        const SurfaceFluxes a =
            surface_exchange(lake, 5, air.air_temp, air.air_humidity, ts, pressure, 0, on);
        const SurfaceFluxes b =
            surface_exchange(lake, 5, air.air_temp, air.air_humidity, ts, pressure, 0);
        EXPECT_EQ(a.momentum_flux, b.momentum_flux) << ri;
        EXPECT_EQ(a.sensible_heat_flux, b.sensible_heat_flux) << ri;
        EXPECT_EQ(a.vapour_flux, b.vapour_flux) << ri;
    }
}

TEST(StableSurfaceLayer, StabilityBelowTheCriticalNumberIsCappedToo) {
    // Just below the critical number the stability function gives z/L of about 0.07: a cap
    // of 0.05 holds there as well.
    const LakeParameters lake = test::test_lake();
    PhysicsOptions on;
    on.stable_surface_layer = true;
    on.stable_zeta_max = 0.05;
    const double ts = 277.15, qs = specific_humidity(sat_vapour_pressure(ts, 0), pressure);
    const Air below = air_for(0.0398, 5, ts, qs, 0, lake.wind_height);
    const SurfaceFluxes got =
        surface_exchange(lake, 5, below.air_temp, below.air_humidity, ts, pressure, 0, on);
    expect_near(got, by_hand(lake, 5, below, ts, 0, 0.05), "Ri 0.0398");
    const SurfaceFluxes uncapped =
        surface_exchange(lake, 5, below.air_temp, below.air_humidity, ts, pressure, 0);
    EXPECT_LT(std::fabs(uncapped.sensible_heat_flux), std::fabs(got.sensible_heat_flux));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(StableSurfaceLayer, MemoryOfTheCappedTransferGivesTheSameBits) {
    // Each wind speed twice (the second time from the memory), over water and ice, and a
    // wind speed that takes another's slot over.
    const LakeParameters lake = test::test_lake();
    PhysicsOptions on;
    on.stable_surface_layer = true;
    WaterRoughnessMemory roughness;
    auto capped = std::make_unique<CappedExchangeMemory>();
    for (int pass = 0; pass < 2; ++pass) {
        for (const double wind : {0.5, 3.0, 5.25, 12.0}) {
            for (const double ice : {0.0, 0.2}) {
                const double ts = ice > 0 ? 265 : 277.15;
                const double qs = specific_humidity(sat_vapour_pressure(ts, ice), pressure);
                const Air air = air_for(0.3, wind, ts, qs, 1e-4, lake.wind_height);
                const SurfaceFluxes a =
                    surface_exchange(lake, wind, air.air_temp, air.air_humidity, ts, pressure, ice,
                                     roughness, on, capped.get());
                const SurfaceFluxes b = surface_exchange(lake, wind, air.air_temp, air.air_humidity,
                                                         ts, pressure, ice, on);
                EXPECT_EQ(a.momentum_flux, b.momentum_flux) << wind << " " << ice;
                EXPECT_EQ(a.sensible_heat_flux, b.sensible_heat_flux) << wind << " " << ice;
                EXPECT_EQ(a.vapour_flux, b.vapour_flux) << wind << " " << ice;
            }
        }
    }
}

}  // namespace
}  // namespace quarn
