// Mixed layer, thermocline and water temperatures.
#include "model/physics/mixed_layer.h"

#include <algorithm>
#include <cmath>

#include "model/physics/material_functions.h"
#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

using namespace physics;

double clamp_shape(double c) {
    if (c < shape_factor_min) c = shape_factor_min;
    if (c > shape_factor_max) c = shape_factor_max;
    return c;
}

// Diagnostic profile below the ice: the water under ice is at the freezing point at the
// top and relaxes towards the temperature of maximum density.
WaterColumnResult ice_covered(StepWorkspace& ws, const LakeDescription& lake, bool formed) {
    const LakeState& p = ws.previous;
    LakeState& n = ws.next;
    const double depth = lake.lake_depth;
    if (n.mean_water_temp > max_density_temp) n.mean_water_temp = max_density_temp;
    const double tmn = n.mean_water_temp;
    n.mixed_layer_temp = freezing_temp;

    WaterColumnResult r{p.mixed_layer_depth, p.shape_factor, 0};
    const double h = p.mixed_layer_depth;
    if (formed || p.bottom_temp < max_density_temp) {
        // A mixed layer reaching the bottom has no thermocline below it to carry a
        // profile: at freeze-up the profile then starts at the ice (depth 0, fully mixed
        // shape). Under older ice the same is done only for a column that starts the step
        // mixed as deep as the lake (only an initial state does), where 1 - h/D is 0.
        const bool no_thermocline = formed ? !(depth - ml_depth_min > h) : 1 - h / depth == 0;
        if (no_thermocline) {
            r.mixed_layer_depth = 0;
            r.shape_factor = shape_factor_min;
        }
        r.bottom_temp = freezing_temp - ((freezing_temp - tmn) / r.shape_factor) /
                                            (1 - r.mixed_layer_depth / depth);
    } else {
        r.bottom_temp = max_density_temp;
        const double d = (freezing_temp - tmn) / freezing_below_max_density;
        if (h >= 1e-10) {
            r.mixed_layer_depth = (1 - d / p.shape_factor) * depth;
            if (r.mixed_layer_depth < 0) r.mixed_layer_depth = 0;
        } else {
            r.shape_factor = clamp_shape(d);
        }
    }
    if (r.bottom_temp > max_density_temp) r.bottom_temp = max_density_temp;
    return r;
}

// Open water: the mixed-layer equations. Short names of the equations' quantities:
//   tml, tb, tmn  mixed-layer, bottom and mean water temperature T_ml, T_b, T_mn [K]
//   c, h          shape factor C and mixed-layer depth h [m] at the start of the step
//   qw, qmix, qb  surface heat flux into the water Q_w, the flux that drives mixing Q*
//                 (Q_w plus the solar heating of the layer) and the flux into the bottom Q_b
//   iw, ih, ibot  solar flux entering the water I_w, at the layer base I_h, at the bottom
//   i0h, ihd      solar flux mean over the mixed layer I_0h and over the thermocline I_hD
//   b, w_star     surface buoyancy flux B and convective velocity w* [m/s]
//   h_conv, freq  depth of radiatively limited convection and buoyancy frequency N [1/s]
//   u, v, tau, g  friction velocity u*, the larger of w* and u*, relaxation time of the
//                 shape factor and its rate dC/dt magnitude
//   cq, c2        thermocline heat-flux coefficient C_q and 2 C_q / C
//   dc, h_eq      rate of the shape factor dC/dt and equilibrium depth of wind mixing
//   phi, x, dd    the entrainment factor, h/D and the divisor of the bottom temperature
//                 equation; p1, p2, p3 its three terms (heat, radiation, shape change)
WaterColumnResult open_water(StepWorkspace& ws, const LakeDescription& lake) {
    const LakeState& p = ws.previous;
    LakeState& n = ws.next;
    const double depth = lake.lake_depth;
    const double dt = lake.time_step;
    const double tml = p.mixed_layer_temp;
    const double tb = p.bottom_temp;
    const double c = p.shape_factor;
    const double h = p.mixed_layer_depth;
    const double tmn = n.mean_water_temp;
    const double qw = ws.water_heat_flux;
    const double qmix = ws.mixing_heat_flux;
    const double qb = ws.bottom_heat_flux;
    const double iw = ws.radiation.solar_water;
    const double ih = ws.radiation.solar_ml_base;
    const double ibot = ws.radiation.solar_bottom;
    const double i0h = ws.radiation.solar_ml_mean;
    const double ihd = ws.radiation.solar_thermocline_mean;

    // Surface buoyancy flux and convective velocity scale.
    const double b = ((qmix * buoyancy_parameter(tml)) / water_density) / water_specific_heat;
    const double w_star = b < 0 ? std::pow(-b * h, 1.0 / 3.0) : 0;
    ws.convective_velocity = w_star;

    // Depth of convection driven by surface cooling under radiative heating.
    double h_conv = 0;
    const double ratio = -qw / std::max(iw, 1e-10);
    if (tml > max_density_temp && ratio > 0 && ratio < 1) {
        const double k1 = lake.water_optics.extinctions[0];
        h_conv = (std::sqrt(6 * ratio) + 2 * ratio / (1 - ratio)) / k1;
        if (h_conv > depth) h_conv = depth;
    }

    // Buoyancy frequency of the thermocline. An inversely stratified thermocline (its
    // buoyancy product negative) has no stable stratification: frequency 0.
    double freq = 0;
    if (h <= depth - ml_depth_min) {
        const double n2 = buoyancy_parameter((tml + tb) * 0.5) * (tml - tb) / (depth - h);
        freq = n2 > 0 ? std::sqrt(n2) : 0;
    }

    const double u = std::max(ws.water_friction_velocity, 1e-6);
    const double v = std::max(w_star, u);
    double tau = ((depth - h) * (depth - h) * freq / 0.003) / (v * v);
    if (tau < 1e-10) tau = 1e-10;
    const double g = shape_factor_range / tau;

    const double cq = heat_flux_shape(c);
    const double c2 = 2 * cq / c;

    WaterColumnResult r{0, 0, 0};
    double dc;
    if (b < 0) {
        r.shape_factor = clamp_shape(c + g * dt);
        dc = (r.shape_factor - c) / dt;
        if (h <= depth - ml_depth_min) {
            double rate;
            if (h > ml_depth_min) {
                const double cc = c / cq;
                const double phi = (cc * 0.5 - 1) * (depth / h - 1) + 1;
                const double num =
                    ((ih - i0h) * ((depth / h - 1) * (cc - 2)) +
                     (((cc - 1) * ih + ibot) - cc * ihd)) /
                        water_density / water_specific_heat +
                    (-((phi * 1.17 - 1) * qmix + qb) / water_density / water_specific_heat +
                     ((depth - h) * (tml - tb) * thermocline_profile_offset / cq) * dc);
                const double den =
                    c * (tml - tb) -
                    ((phi * qmix) / water_density / water_specific_heat) / std::max(w_star, 1e-10);
                rate = num / den;
            } else {
                rate = 0.17 * std::max(w_star, 1e-10);
            }
            if (rate < 1e-10) rate = 1e-10;
            ws.ml_depth_rate = rate;
            r.mixed_layer_depth = rate * dt + h;
            if (r.mixed_layer_depth > depth) r.mixed_layer_depth = depth;
            if (r.mixed_layer_depth < ml_depth_min) r.mixed_layer_depth = ml_depth_min;
        } else {
            r.mixed_layer_depth = depth;
        }
    } else {
        // Wind mixing against stable stratification relaxes towards an equilibrium depth.
        double h_eq =
            u * u * u /
            std::max(b / 10 + (2 * std::fabs(lake.coriolis_parameter) + freq / 20) * (u * u),
                     1e-10);
        if (h_eq > 1000) h_eq = 1000;
        if (h_eq < ml_depth_min) h_eq = ml_depth_min;
        if (h_eq < h_conv) h_eq = h_conv;
        double h_new = h_eq - std::exp(-(u * 0.01 / h_eq) * dt) * (h_eq - h);
        if (h_new > depth) h_new = depth;
        if (h_new < ml_depth_min) h_new = ml_depth_min;
        r.mixed_layer_depth = h_new;
        ws.ml_depth_rate = (h_new - h) / dt;
        const double s = h_new > h ? 1.0 : -1.0;
        r.shape_factor = clamp_shape(c + s * g * dt);
        dc = (r.shape_factor - c) / dt;
    }

    if (r.mixed_layer_depth > depth - ml_depth_min) {
        // The mixed layer reaches the bottom.
        r.mixed_layer_depth = depth;
        r.shape_factor = shape_factor_min;
        r.bottom_temp = tmn;
        n.mixed_layer_temp = tmn;
        return r;
    }

    double rate = 0;
    if (r.mixed_layer_depth > h) {
        const double x = h / depth;
        const double dd = (2 * x - 1) * cq + 0.5 * c * (1 - x);
        const double shape = 1 - (1 - x) * c;
        const double p1 = ((qw - qb + iw - ibot) / water_density / water_specific_heat -
                           c * (tml - tb) * ws.ml_depth_rate) *
                          ((cq + 0.5 - c2) / dd) / depth;
        const double p2 = ((ihd - (1 - c2) * ih - c2 * ibot) * (shape / dd) / (depth - h)) /
                          water_density / water_specific_heat;
        const double p3 = ((1 - thermocline_profile_offset * shape / dd) / c) * (tml - tb) * dc;
        rate = p1 + p2 + p3;
    }
    double tb_new = tb + rate * dt;
    if (tb_new < freezing_temp) tb_new = freezing_temp;
    // Bottom and mean on opposite sides of the temperature of maximum density.
    if ((tb_new - max_density_temp) * buoyancy_parameter(tmn) < 0) tb_new = max_density_temp;
    r.bottom_temp = tb_new;
    const double y = (1 - r.mixed_layer_depth / depth) * r.shape_factor;
    n.mixed_layer_temp = (tmn - tb_new * y) / (1 - y);
    if (n.mixed_layer_temp < freezing_temp) n.mixed_layer_temp = freezing_temp;
    return r;
}

}  // namespace

WaterColumnResult water_column_step(StepWorkspace& ws, const LakeDescription& lake,
                                    bool ice_formed) {
    if (ws.next.ice_thickness >= ice_presence_min) return ice_covered(ws, lake, ice_formed);
    return open_water(ws, lake);
}

}  // namespace quarn
