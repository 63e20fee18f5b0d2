// Everything the model reads from "par.inf" and derives from it; fixed for a run.
#pragma once

#include <string>

#include "model/physics/optical_parameters.h"

namespace quarn {

// Values of LakeParameters::forcing_type.
constexpr int forcing_type_b = 1;  // measured radiation, wet-bulb and surface temperature
constexpr int forcing_type_a = 2;  // cloud cover and dew point; radiation derived

struct LakeParameters {
    int step_count = 0;                // N: the run makes N + 1 steps (line 1, truncated)
    double latitude = 0;               // degrees, north positive (line 3)
    double wind_height = 0;            // m (line 4)
    double temperature_height = 0;     // m, air temperature and humidity (line 5)
    double lake_depth = 0;             // m (line 6)
    double sediment_edge_depth = 0;    // m, thermally active sediment layer (line 7)
    double fetch = 0;                  // m (line 8)
    double water_albedo = 0;           // line 9
    double ice_albedo = 0;             // line 10
    double snow_albedo = 0;            // line 11
    double time_step = 0;              // s (line 12 holds minutes)
    double transparency_code = 0;      // line 13
    double initial_state_switch = 0;   // line 14: exactly 0 = "lake mixed"
    double initial_bottom_temp = 0;    // K (line 15, already kelvin)
    double initial_ml_depth = 0;       // m (line 16; lake_depth when line 14 is 0)
    double initial_shape_factor = 0;   // line 18
    bool sediments_on = false;         // line 19 not exactly 0
    std::string forcing_file_name;     // line 20 without trailing blanks
    long forcing_file_line = 20;       // line of the parameter file that held the name
    bool pause_switch = false;         // line 21 is exactly "1" (trailing blanks removed)
    int forcing_type = 0;              // line 23: 1 = Type B, 2 = Type A
    float first_julian_day = 0;        // day of the year of the first record (line 24)
    double initial_ml_temp = 0;        // K (line 26 holds degrees C)
    double initial_ice_thickness = 0;  // m (line 27)
    double initial_ice_temp = 0;       // K (line 28 holds degrees C)

    // Derived
    double coriolis_parameter = 0;       // 1/s: 1.458e-4 * sin(latitude * 3.1415927 / 180)
    OpticalParameters water_optics;      // chosen by transparency_code
    double sediment_edge_temp = 277.13;  // K, outer edge of the active sediment layer
};

}  // namespace quarn
