// Ice and snow.
#include "model/physics/ice_snow.h"

#include <algorithm>
#include <cmath>

#include "model/physics/material_functions.h"
#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

using namespace physics;

// Open water: ice forms when water at the freezing point loses heat. Returns the flag.
bool form_ice(StepWorkspace& ws, double dt) {
    const LakeState& p = ws.previous;
    LakeState& n = ws.next;
    const double qw = ws.water_heat_flux;
    // Under open water the water flux slot holds the whole surface flux, negative when the lake
    // loses heat; both conditions must hold or the lake stays ice-free.
    if (!(p.mixed_layer_temp <= ice_forming_temp && qw < 0)) {
        // Stays ice-free: the clean-up below sets every ice and snow field.
        n.ice_thickness = 0;
        return false;
    }
    ws.ice_thickness_rate = -((qw / ice_density) / latent_heat_fusion);
    n.ice_thickness = ws.ice_thickness_rate * dt + p.ice_thickness;
    // Linear conduction through the new ice carries the loss qw, so the surface lies below
    // freezing. It uses the new thickness, which must therefore be set first.
    n.ice_surface_temp = n.ice_thickness * qw / ice_conductivity + freezing_temp;
    ws.snow_thickness_rate = ws.snowfall_rate / fresh_snow_density;
    n.snow_thickness = ws.snow_thickness_rate * dt + p.snow_thickness;
    return true;
}

// Melting from above of ice at the freezing point with a positive surface budget.
// Returns false when the surface does not melt.
bool melt_from_above(StepWorkspace& ws, double dt) {
    const LakeState& p = ws.previous;
    LakeState& n = ws.next;
    const double s = ws.snowfall_rate;
    // One test serves both covers, because the clean-up gives bare ice a snow surface temperature
    // equal to its ice surface temperature.
    if (!(p.snow_surface_temp >= melting_surface_temp)) return false;
    if (p.snow_thickness >= snow_presence_min) {
        const double f = (ws.snow_heat_flux + ws.radiation.solar_snow) - ws.radiation.solar_ice;
        // Nothing has been written yet at this exit, so conduct_through_ice starts from an
        // untouched workspace.
        if (!(f >= 0)) return false;
        ws.snow_thickness_rate = (s - f / latent_heat_fusion) / snow_density(p.snow_thickness);
        // Under melting snow the ice loses mass only through the sunlight it absorbs and the heat
        // from the water; qw is negative when the water warms the ice, so subtracting it adds to
        // the melt.
        ws.ice_thickness_rate =
            -(((ws.radiation.solar_ice - ws.radiation.solar_water) - ws.water_heat_flux) /
              latent_heat_fusion) /
            ice_density;
    } else {
        const double f = ((ws.ice_heat_flux + ws.radiation.solar_ice) - ws.radiation.solar_water) -
                         ws.water_heat_flux;
        if (!(f >= 0)) return false;
        ws.ice_thickness_rate = -((f / latent_heat_fusion) / ice_density);
        ws.snow_thickness_rate = s / fresh_snow_density;
    }
    // Strong melting can carry either thickness below zero here; the clean-up in ice_snow_step
    // resets such values to 0.
    n.ice_thickness = ws.ice_thickness_rate * dt + p.ice_thickness;
    n.snow_thickness = ws.snow_thickness_rate * dt + p.snow_thickness;
    n.ice_surface_temp = freezing_temp;
    n.snow_surface_temp = freezing_temp;
    return true;
}

// Ice that does not melt from above: snow accumulates, the ice grows or thins by
// conduction (quasi-steady when thin, prognostic surface temperature when thick).
void conduct_through_ice(StepWorkspace& ws, double dt) {
    const LakeState& p = ws.previous;
    LakeState& n = ws.next;
    const double hi = p.ice_thickness;
    const double hs = p.snow_thickness;
    const double ti = p.ice_surface_temp;
    const double qw = ws.water_heat_flux;
    const bool snow = hs >= snow_presence_min;

    const double rho = snow_density(hs);
    // Snow gets denser as it thickens, so part of the new mass goes into compaction. For hs = 0.5
    // m, hs * 200 / 1000 is 0.1, rho is 111.1 and w is 0.1 / 0.9 = 0.111, which slows the
    // thickening by a factor of 1.111. From 3.75 m the density is capped at 400 and w is 0.
    const double w = rho < 400 ? (hs * 200 / 1000) / (1 - hs * 200 / 1000) : 0;
    ws.snow_thickness_rate = (ws.snowfall_rate / rho) / (1 + w);
    n.snow_thickness = ws.snow_thickness_rate * dt + hs;

    // Profile coefficients of the ice from its previous thickness.
    const double x = hi / 3;
    // For 0.6 m of ice x is 0.2, c_flux 0.45 and c_temp 0.8.
    const double c_flux = 0.5 - 0.25 * x;
    const double c_temp = 1 - x;

    // Thin-ice limit: below it the ice adjusts within one step.
    const double z =
        std::max(1.0, (freezing_temp - ti) * (c_flux * 2 * ice_specific_heat) / latent_heat_fusion);
    // This is the distance heat diffuses through the ice in one step, scaled by the profile
    // coefficients.
    double limit = std::sqrt(
        ((((c_temp / c_flux) * ice_conductivity) / ice_density) / ice_specific_heat) * z * dt);
    if (limit < 1e-9) limit = 1e-9;
    // The cap keeps x below 0.9 in the thin branch, so its division by c_temp has a divisor above
    // 0.1.
    if (limit > 2.7) limit = 2.7;

    if (limit > hi) {
        const double f = snow ? ws.snow_heat_flux + ws.radiation.solar_snow
                              : ws.ice_heat_flux + ws.radiation.solar_ice;
        const double g = f - ws.radiation.solar_water;
        ws.ice_thickness_rate = -(((g - qw) / latent_heat_fusion) / ice_density);
        n.ice_thickness = ws.ice_thickness_rate * dt + hi;
        // The surface takes the temperature at which conduction through the new thickness carries
        // the net flux g; a heat loss (g < 0) puts it below freezing.
        n.ice_surface_temp = ((g * n.ice_thickness) / ice_conductivity) / c_temp + freezing_temp;
        return;
    }

    // Heat conducted up to a cold surface freezes water at the base, while a negative qw from
    // warmer water slows the growth or thins the ice.
    ws.ice_thickness_rate =
        ((((freezing_temp - ti) * ice_conductivity / hi) * c_temp + qw) / latent_heat_fusion) /
        ice_density;
    n.ice_thickness = ws.ice_thickness_rate * dt + hi;
    const double k = (freezing_temp - ti) * ice_specific_heat / latent_heat_fusion;
    const double g = ((freezing_temp - ti) * ice_conductivity / hi) * c_temp;
    double divisor;
    double f;
    if (snow) {
        // m is the temperature drop across the snow relative to that across the ice. When the ice
        // surface changes by 1 the snow surface changes by 1 + m, so the snow layer changes by 0.5
        // * m + 1 on average, which weights its share of the heat capacity in divisor.
        const double m = ((1 + 2 * x) * ice_conductivity / snow_conductivity(hs)) * hs / hi;
        const double a = ((snow_density(hs) * ice_specific_heat) / ice_density) / ice_specific_heat;
        divisor = c_flux * hi + ((0.5 * m + 1) * a) * hs;
        f = (ws.snow_heat_flux + ws.radiation.solar_snow) - ws.radiation.solar_water;
    } else {
        divisor = c_flux * hi;
        f = (ws.ice_heat_flux + ws.radiation.solar_ice) - ws.radiation.solar_water;
    }
    n.ice_surface_temp =
        ti + dt *
                 ((((1 - (1 - c_flux) * k) * g - (1 - c_flux) * k * qw + f) / ice_density) /
                  ice_specific_heat) /
                 divisor;
}

// Snow surface temperature from the new ice and snow state (equals the ice surface
// temperature without snow).
void snow_surface_temperature(LakeState& n) {
    const double c_phi = 1 + 2 * std::min(n.ice_thickness / 3, 1.0);
    // The floor on the thickness avoids a division by zero when the ice has just thinned away.
    n.snow_surface_temp =
        n.ice_surface_temp +
        (n.ice_surface_temp - freezing_temp) *
            ((c_phi * ice_conductivity / snow_conductivity(n.snow_thickness)) * n.snow_thickness) /
            std::max(n.ice_thickness, 1e-9);
}

}  // namespace

// The previous ice thickness picks the branch: freezing on open water, else melting from above,
// else conduction. Melting sets both surface temperatures itself, so only the other paths derive
// the snow surface temperature.
bool ice_snow_step(StepWorkspace& ws, const LakeDescription& lake) {
    const double dt = lake.time_step;
    LakeState& n = ws.next;
    bool formed = false;
    if (ws.previous.ice_thickness < ice_presence_min) {
        formed = form_ice(ws, dt);
        if (formed) snow_surface_temperature(n);
    } else if (!melt_from_above(ws, dt)) {
        conduct_through_ice(ws, dt);
        snow_surface_temperature(n);
    }

    // Limits and clean-up.
    if (n.ice_thickness > ice_thickness_max) n.ice_thickness = ice_thickness_max;
    for (double* t : {&n.ice_surface_temp, &n.snow_surface_temp}) {
        if (*t > freezing_temp) *t = freezing_temp;
        if (*t < lowest_surface_temp) *t = lowest_surface_temp;
    }
    // Ice is tested before snow because snow cannot outlast its ice. Clearing formed for ice too
    // thin to count leaves the heat loss in the water.
    if (n.ice_thickness < ice_presence_min) {
        n.ice_thickness = 0;
        n.ice_surface_temp = freezing_temp;
        n.snow_thickness = 0;
        n.snow_surface_temp = freezing_temp;
        formed = false;
    } else if (n.snow_thickness < snow_presence_min) {
        n.snow_thickness = 0;
        n.snow_surface_temp = n.ice_surface_temp;
    }
    // lake_column_step next uses this flux for the mean water temperature, so keeping it would
    // count the same heat loss twice.
    if (formed) ws.water_heat_flux = 0;
    return formed;
}

}  // namespace quarn
