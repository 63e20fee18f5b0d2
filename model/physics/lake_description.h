// The physical description of a lake that the lake physics reads; fixed for a run.
#pragma once

#include "model/physics/optical_parameters.h"
#include "model/physics/physics_constants.h"

namespace quarn {

struct LakeDescription {
    double latitude = 0;             // degrees, north positive (line 3)
    double wind_height = 0;          // m (line 4)
    double temperature_height = 0;   // m, air temperature and humidity (line 5)
    double lake_depth = 0;           // m (line 6)
    double sediment_edge_depth = 0;  // m, thermally active sediment layer (line 7)
    double fetch = 0;                // m (line 8)
    double water_albedo = 0;         // line 9
    double ice_albedo = 0;           // line 10
    double snow_albedo = 0;          // line 11
    double time_step = 0;            // s (line 12 holds minutes)
    double transparency_code = 0;    // line 13
    bool sediments_on = false;       // line 19 not exactly 0

    // Derived
    double coriolis_parameter = 0;   // 1/s: 1.458e-4 * sin(latitude * 3.1415927 / 180)
    OpticalParameters water_optics;  // chosen by transparency_code
    double sediment_edge_temp = physics::max_density_temp;  // K, outer edge of the layer
};

}  // namespace quarn
