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
    if (!(p.mixed_layer_temp <= 273.15000000009996 && qw < 0)) {
        // Stays ice-free: the clean-up below sets every ice and snow field.
        n.ice_thickness = 0;
        return false;
    }
    ws.ice_thickness_rate = -((qw / 910) / 330000);
    n.ice_thickness = ws.ice_thickness_rate * dt + p.ice_thickness;
    n.ice_surface_temp = n.ice_thickness * qw / 2.29 + 273.15;
    ws.snow_thickness_rate = ws.snowfall_rate / 100;
    n.snow_thickness = ws.snow_thickness_rate * dt + p.snow_thickness;
    return true;
}

// Melting from above of ice at the freezing point with a positive surface budget.
// Returns false when the surface does not melt.
bool melt_from_above(StepWorkspace& ws, double dt) {
    const LakeState& p = ws.previous;
    LakeState& n = ws.next;
    const double s = ws.snowfall_rate;
    if (!(p.snow_surface_temp >= 273.1499999999)) return false;
    if (p.snow_thickness >= snow_presence_min) {
        const double f = (ws.snow_heat_flux + ws.radiation.solar_snow) - ws.radiation.solar_ice;
        if (!(f >= 0)) return false;
        ws.snow_thickness_rate = (s - f / 330000) / snow_density(p.snow_thickness);
        ws.ice_thickness_rate =
            -(((ws.radiation.solar_ice - ws.radiation.solar_water) - ws.water_heat_flux) / 330000) /
            910;
    } else {
        const double f = ((ws.ice_heat_flux + ws.radiation.solar_ice) - ws.radiation.solar_water) -
                         ws.water_heat_flux;
        if (!(f >= 0)) return false;
        ws.ice_thickness_rate = -((f / 330000) / 910);
        ws.snow_thickness_rate = s / 100;
    }
    n.ice_thickness = ws.ice_thickness_rate * dt + p.ice_thickness;
    n.snow_thickness = ws.snow_thickness_rate * dt + p.snow_thickness;
    n.ice_surface_temp = 273.15;
    n.snow_surface_temp = 273.15;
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
    const double w = rho < 400 ? (hs * 200 / 1000) / (1 - hs * 200 / 1000) : 0;
    ws.snow_thickness_rate = (ws.snowfall_rate / rho) / (1 + w);
    n.snow_thickness = ws.snow_thickness_rate * dt + hs;

    // Profile coefficients of the ice from its previous thickness.
    const double x = hi / 3;
    const double c_flux = 0.5 - 0.25 * x;
    const double c_temp = 1 - x;

    // Thin-ice limit: below it the ice adjusts within one step.
    const double z = std::max(1.0, (273.15 - ti) * (c_flux * 2 * 2100) / 330000);
    double limit = std::sqrt(((((c_temp / c_flux) * 2.29) / 910) / 2100) * z * dt);
    if (limit < 1e-9) limit = 1e-9;
    if (limit > 2.7) limit = 2.7;

    if (limit > hi) {
        const double f = snow ? ws.snow_heat_flux + ws.radiation.solar_snow
                              : ws.ice_heat_flux + ws.radiation.solar_ice;
        const double g = f - ws.radiation.solar_water;
        ws.ice_thickness_rate = -(((g - qw) / 330000) / 910);
        n.ice_thickness = ws.ice_thickness_rate * dt + hi;
        n.ice_surface_temp = ((g * n.ice_thickness) / 2.29) / c_temp + 273.15;
        return;
    }

    ws.ice_thickness_rate = ((((273.15 - ti) * 2.29 / hi) * c_temp + qw) / 330000) / 910;
    n.ice_thickness = ws.ice_thickness_rate * dt + hi;
    const double k = (273.15 - ti) * 2100 / 330000;
    const double g = ((273.15 - ti) * 2.29 / hi) * c_temp;
    double divisor;
    double f;
    if (snow) {
        const double m = ((1 + 2 * x) * 2.29 / snow_conductivity(hs)) * hs / hi;
        const double a = ((snow_density(hs) * 2100) / 910) / 2100;
        divisor = c_flux * hi + ((0.5 * m + 1) * a) * hs;
        f = (ws.snow_heat_flux + ws.radiation.solar_snow) - ws.radiation.solar_water;
    } else {
        divisor = c_flux * hi;
        f = (ws.ice_heat_flux + ws.radiation.solar_ice) - ws.radiation.solar_water;
    }
    n.ice_surface_temp =
        ti +
        dt * ((((1 - (1 - c_flux) * k) * g - (1 - c_flux) * k * qw + f) / 910) / 2100) / divisor;
}

// Snow surface temperature from the new ice and snow state (equals the ice surface
// temperature without snow).
void snow_surface_temperature(LakeState& n) {
    const double c_phi = 1 + 2 * std::min(n.ice_thickness / 3, 1.0);
    n.snow_surface_temp =
        n.ice_surface_temp +
        (n.ice_surface_temp - 273.15) *
            ((c_phi * 2.29 / snow_conductivity(n.snow_thickness)) * n.snow_thickness) /
            std::max(n.ice_thickness, 1e-9);
}

}  // namespace

bool ice_snow_step(StepWorkspace& ws, const LakeParameters& params) {
    const double dt = params.time_step;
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
    if (formed) ws.water_heat_flux = 0;
    return formed;
}

}  // namespace quarn
