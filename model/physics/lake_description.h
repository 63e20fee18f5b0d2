// The physical description of a lake that the lake physics reads; fixed for a run.
#pragma once

#include "model/physics/optical_parameters.h"
#include "model/physics/physics_constants.h"

namespace quarn {

struct LakeDescription {
    double latitude = 0;             // degrees, north positive
    double wind_height = 0;          // m, height of the wind measurement
    double temperature_height = 0;   // m, air temperature and humidity measurement
    double lake_depth = 0;           // m
    double sediment_edge_depth = 0;  // m, thermally active sediment layer
    double fetch = 0;                // m
    double water_albedo = 0;         // fraction
    double ice_albedo = 0;           // fraction
    double snow_albedo = 0;          // fraction
    double time_step = 0;            // s
    double transparency_code = 0;    // water transparency class: 0, 1 or 2
    bool sediments_on = false;       // the bottom sediments take part

    // Derived
    double coriolis_parameter = 0;   // 1/s: 1.458e-4 * sin(latitude * 3.1415927 / 180)
    OpticalParameters water_optics;  // chosen by transparency_code
    double sediment_edge_temp = physics::max_density_temp;  // K, outer edge of the layer
};

}  // namespace quarn
