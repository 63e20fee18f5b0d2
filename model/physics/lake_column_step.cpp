// Order of computation of one lake step.
#include "model/physics/lake_column_step.h"

#include <algorithm>

#include "model/physics/ice_snow.h"
#include "model/physics/material_functions.h"
#include "model/physics/mixed_layer.h"
#include "model/physics/physics_constants.h"
#include "model/physics/sediments.h"

namespace quarn {

void lake_column_step(StepWorkspace& ws, const LakeParameters& params, Console& console) {
    using namespace physics;
    const LakeState& p = ws.previous;
    LakeState& n = ws.next;
    const double depth = params.lake_depth;
    const double dt = params.time_step;

    // Heat flux from the water into the ice: conduction across a thin layer below the ice.
    if (p.ice_thickness >= ice_presence_min) {
        if (p.mixed_layer_depth <= ml_depth_min) {
            const double m = std::max(1.0, 13.333333333333334 * p.shape_factor - 6.666666666666667);
            ws.water_heat_flux = -m * ((p.bottom_temp - p.mixed_layer_temp) * 0.546 / depth);
        } else {
            ws.water_heat_flux = 0;
        }
    }

    ws.mixing_heat_flux = ws.water_heat_flux + ws.radiation.solar_water +
                          ws.radiation.solar_ml_base - 2 * ws.radiation.solar_ml_mean;

    if (params.sediments_on) {
        ws.bottom_heat_flux = -(((p.sediment_layer_temp - p.bottom_temp) * 0.546) /
                                std::max(p.sediment_layer_depth, sediment_layer_min)) *
                              2;
    } else {
        ws.bottom_heat_flux = 0;
    }

    const bool ice_formed = ice_snow_step(ws, params);

    n.mean_water_temp =
        p.mean_water_temp + dt *
                                ((ws.water_heat_flux - ws.bottom_heat_flux +
                                  ws.radiation.solar_water - ws.radiation.solar_bottom) /
                                 1000 / 4200) /
                                depth;
    if (n.mean_water_temp < freezing_temp) n.mean_water_temp = freezing_temp;

    const WaterColumnResult column = water_column_step(ws, params, ice_formed);
    const SedimentResult sediment = sediment_step(ws, params, column.bottom_temp, console);

    n.mixed_layer_depth = column.mixed_layer_depth;
    n.shape_factor = column.shape_factor;
    n.sediment_layer_depth = sediment.layer_depth;
    n.sediment_layer_temp = sediment.layer_temp;
    n.bottom_temp = column.bottom_temp;

    // A column whose mixed layer is denser than its bottom water overturns.
    if (buoyancy_parameter(n.mean_water_temp) * (n.mixed_layer_temp - n.bottom_temp) < 0) {
        n.mixed_layer_depth = depth;
        n.mixed_layer_temp = n.mean_water_temp;
        n.bottom_temp = n.mean_water_temp;
        n.shape_factor = 0.5;
    }

    if (n.snow_thickness >= snow_presence_min) {
        n.surface_temp = n.snow_surface_temp;
    } else if (n.ice_thickness >= ice_presence_min) {
        n.surface_temp = n.ice_surface_temp;
    } else {
        n.surface_temp = n.mixed_layer_temp;
    }
}

}  // namespace quarn
