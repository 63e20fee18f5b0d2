// Heat across the thermocline by a stability-dependent turbulent diffusivity.
#include "model/physics/thermocline_diffusion.h"

#include <algorithm>
#include <cmath>

#include "model/physics/material_functions.h"
#include "model/physics/physics_constants.h"

namespace quarn {

double thermocline_diffusivity(const PhysicsOptions& o, double n2) {
    const double kz = o.thermocline_diffusion_a * std::pow(n2, -o.thermocline_diffusion_alpha);
    return std::min(std::max(kz, o.thermocline_diffusion_kz_min), o.thermocline_diffusion_kz_max);
}

ThermoclineExchange thermocline_exchange(const PhysicsOptions& o, double mean_temp, double ml_temp,
                                         double bottom_temp, double h, double c, double depth,
                                         double dt) {
    using namespace physics;
    ThermoclineExchange r;
    r.mixed_layer_temp = ml_temp;
    r.bottom_temp = bottom_temp;
    const double thickness = depth - h;  // of the thermocline
    const double difference = ml_temp - bottom_temp;
    const double n2 = buoyancy_parameter((ml_temp + bottom_temp) * 0.5) * difference / thickness;
    if (!(n2 > 0)) return r;

    r.diffusivity = thermocline_diffusivity(o, n2);
    double flux = water_density * water_specific_heat * r.diffusivity * difference / thickness;
    // The flux changes T_ml - T_b by -dt F D / (rho c_w C h (D - h)): share_of_difference is
    // the part of the difference one step at the full flux would remove.
    const double share_of_difference =
        r.diffusivity * dt * depth / (c * h * (thickness * thickness));
    if (share_of_difference >= 1) {
        flux /= share_of_difference;
        r.limited = true;
    }
    r.heat_flux = flux;

    const double heat = dt * flux / (water_density * water_specific_heat);  // K m
    r.bottom_temp = bottom_temp + heat * (1 / thickness + (1 - c) / h) / c;
    const double y = (1 - h / depth) * c;
    r.mixed_layer_temp = (mean_temp - r.bottom_temp * y) / (1 - y);
    if (r.limited) {
        // The two meet: the column is mixed in temperature.
        r.bottom_temp = mean_temp;
        r.mixed_layer_temp = mean_temp;
    }
    return r;
}

}  // namespace quarn
