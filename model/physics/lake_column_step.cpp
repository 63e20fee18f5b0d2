// Order of computation of one lake step.
#include "model/physics/lake_column_step.h"

#include <algorithm>

#include "model/physics/ice_snow.h"
#include "model/physics/material_functions.h"
#include "model/physics/mixed_layer.h"
#include "model/physics/physics_constants.h"
#include "model/physics/sediments.h"
#include "model/physics/thermocline_diffusion.h"

namespace quarn {
namespace {

// Multiplier of the conduction below the ice, m = max(1, a C - b): 40/3 and 20/3 in double
// precision, so m rises from 1 at C = 0.575 to 4 at C = 0.8.
constexpr double under_ice_gradient_slope = 13.333333333333334;
constexpr double under_ice_gradient_offset = 6.666666666666667;

}  // namespace

void lake_column_step(StepWorkspace& ws, const LakeDescription& lake, PhysicsWarnings& warnings,
                      const PhysicsOptions& options) {
    using namespace physics;
    const LakeState& p = ws.previous;
    LakeState& n = ws.next;
    const double depth = lake.lake_depth;
    const double dt = lake.time_step;

    // Heat flux from the water into the ice: conduction across a thin layer below the ice.
    if (p.ice_thickness >= ice_presence_min) {
        // With open water this block is skipped and water_heat_flux keeps the surface flux
        // lake_step put there; under ice it is replaced.
        if (p.mixed_layer_depth <= ml_depth_min) {
            const double m = std::max(
                1.0, under_ice_gradient_slope * p.shape_factor - under_ice_gradient_offset);
            // Negative when the bottom is warmer than the water at the ice, meaning heat leaves
            // the water upwards. A shape factor of 0.65 gives m = 2, twice the plain linear
            // conduction over the lake depth.
            ws.water_heat_flux =
                -m * ((p.bottom_temp - p.mixed_layer_temp) * water_conductivity / depth);
        } else {
            ws.water_heat_flux = 0;
        }
    }

    // Sunlight drives mixing only as far as it is absorbed unevenly: 40 W/m2 at the top, at the
    // base and in the mean adds 40 + 40 - 80 = 0, while 100, 20 and 50 add 20.
    ws.mixing_heat_flux = ws.water_heat_flux + ws.radiation.solar_water +
                          ws.radiation.solar_ml_base - 2 * ws.radiation.solar_ml_mean;

    if (lake.sediments_on) {
        // Positive into the sediments, so sediment warmer than the bottom water gives a negative
        // flux. The lower bound on the layer depth keeps a vanishing layer from dividing by zero.
        ws.bottom_heat_flux = -(((p.sediment_layer_temp - p.bottom_temp) * water_conductivity) /
                                std::max(p.sediment_layer_depth, sediment_layer_min)) *
                              2;
    } else {
        ws.bottom_heat_flux = 0;
    }

    // Comes before the heat budget because freezing on open water sets water_heat_flux to 0; the
    // budget would otherwise cool the water by heat already spent on the ice.
    const bool ice_formed = ice_snow_step(ws, lake);

    n.mean_water_temp =
        p.mean_water_temp + dt *
                                ((ws.water_heat_flux - ws.bottom_heat_flux +
                                  ws.radiation.solar_water - ws.radiation.solar_bottom) /
                                 water_density / water_specific_heat) /
                                depth;
    if (n.mean_water_temp < freezing_temp) n.mean_water_temp = freezing_temp;

    // Needs the new ice thickness to choose between ice cover and open water, and the new mean
    // temperature. It writes n.mixed_layer_temp and may cap n.mean_water_temp under ice, so later
    // steps read both from n.
    WaterColumnResult column = water_column_step(ws, lake, ice_formed);
    ws.thermocline_heat_flux = 0;
    if (options.thermocline_diffusion && n.ice_thickness < ice_presence_min &&
        column.mixed_layer_depth <= depth - ml_depth_min) {
        const ThermoclineExchange exchange =
            thermocline_exchange(options, n.mean_water_temp, n.mixed_layer_temp, column.bottom_temp,
                                 column.mixed_layer_depth, column.shape_factor, depth, dt);
        // Both new temperatures are stored before the sediment step and the overturning check,
        // which work with the values after the exchange.
        n.mixed_layer_temp = std::max(exchange.mixed_layer_temp, freezing_temp);
        column.bottom_temp = exchange.bottom_temp;
        ws.thermocline_heat_flux = exchange.heat_flux;
    }
    const SedimentResult sediment = sediment_step(ws, lake, column.bottom_temp, warnings);

    n.mixed_layer_depth = column.mixed_layer_depth;
    n.shape_factor = column.shape_factor;
    n.sediment_layer_depth = sediment.layer_depth;
    n.sediment_layer_temp = sediment.layer_temp;
    n.bottom_temp = column.bottom_temp;

    // A column whose mixed layer is denser than its bottom water overturns.
    if (buoyancy_parameter(n.mean_water_temp) * (n.mixed_layer_temp - n.bottom_temp) < 0) {
        // The whole column takes the mean temperature, which keeps its heat content. At a mean of
        // 280 K, 279 K above 281 K overturns; at a mean of 275 K, 274 K above 276 K stays, as the
        // buoyancy parameter is negative there.
        n.mixed_layer_depth = depth;
        n.mixed_layer_temp = n.mean_water_temp;
        n.bottom_temp = n.mean_water_temp;
        n.shape_factor = shape_factor_min;
    }

    // The topmost cover present wins; snow or ice thinner than its presence limit counts as
    // absent.
    if (n.snow_thickness >= snow_presence_min) {
        n.surface_temp = n.snow_surface_temp;
    } else if (n.ice_thickness >= ice_presence_min) {
        n.surface_temp = n.ice_surface_temp;
    } else {
        n.surface_temp = n.mixed_layer_temp;
    }
}

}  // namespace quarn
