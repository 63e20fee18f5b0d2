// Bottom sediments.
#include "model/physics/sediments.h"

#include <algorithm>
#include <cmath>

#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

// Stored as written (folded in double precision):
constexpr double sediment_diffusivity = 1.5599999999999999e-06;  // m2/s, 1.56e-6 less 1 ulp
constexpr double gradient_factor = 1.4999999999999998;           // 0.5 / (1 - 2/3)
constexpr double one_third = 0.33333333333333337;                // 1 - 2/3
constexpr double two_thirds = 0.6666666666666666;                // 2/3

}  // namespace

SedimentResult sediment_step(StepWorkspace& ws, const LakeDescription& lake, double new_bottom_temp,
                             PhysicsWarnings& warnings) {
    using physics::sediment_layer_min;
    const double edge_depth = lake.sediment_edge_depth;
    const double edge_temp = lake.sediment_edge_temp;
    if (!lake.sediments_on) return {10.0, physics::max_density_temp};

    const double dt = lake.time_step;
    LakeState& p = ws.previous;
    // A layer that reached the edge restarts from the bottom.
    if (p.sediment_layer_depth >= edge_depth - sediment_layer_min) {
        p.sediment_layer_depth = 0;
        p.sediment_layer_temp = p.bottom_temp;
    }
    const double h = p.sediment_layer_depth;
    const double t1 = p.sediment_layer_temp;
    const double tb = p.bottom_temp;
    // An active layer no thicker than the minimum layer leaves no room for an upper layer
    // (the gradient below would divide by zero): keep the layer at its limit.
    if (!(edge_depth - h > 0)) return {edge_depth, edge_temp};

    // Thermal diffusivity of the sediments times the step.
    const double q = dt * sediment_diffusivity;
    const double limit = std::min(0.9 * edge_depth, std::sqrt(q));
    const double gradient = ((edge_temp - t1) * gradient_factor) / (edge_depth - h);

    SedimentResult r{0, 0};
    double rate;
    if (h < limit) {
        // Young layer: grows by diffusion.
        r.layer_depth = std::sqrt(h * h + q);
        rate = (r.layer_depth - h) / dt;
    } else {
        const double num = ((ws.bottom_heat_flux + ws.radiation.solar_bottom) / h) /
                               physics::water_density / physics::water_specific_heat -
                           ((new_bottom_temp - tb) * one_third) / dt;
        const double den = ((tb - t1) * one_third) / h + gradient * two_thirds;
        if (den == 0) {
            warnings.warn(PhysicsWarning::sediment_zero_divisor);
            return {edge_depth, edge_temp};
        }
        rate = num / den;
        r.layer_depth = rate * dt + h;
    }
    r.layer_temp = gradient * rate * dt + t1;
    if (r.layer_depth >= edge_depth - sediment_layer_min || r.layer_depth < sediment_layer_min ||
        (new_bottom_temp - r.layer_temp) * (edge_temp - r.layer_temp) <= 0) {
        r.layer_depth = edge_depth;
        r.layer_temp = edge_temp;
    }
    return r;
}

}  // namespace quarn
