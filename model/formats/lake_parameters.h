// Everything the model reads from "par.inf" and derives from it; fixed for a run. Split into
// what the lake physics reads (LakeDescription), what only the driver and the files need
// (RunSettings) and the initial state read from the file (InitialValues).
#pragma once

#include <string>

// Code that holds the parameters of a run also drives it, and gives the physics a console
// for its warnings.
#include "model/physics/lake_description.h"
#include "model/support/console.h"

namespace quarn {

// Values of RunSettings::forcing_type.
constexpr int forcing_type_b = 1;  // measured radiation, wet-bulb and surface temperature
constexpr int forcing_type_a = 2;  // cloud cover and dew point; radiation derived

// What the driver and the files need: the physics never reads these.
struct RunSettings {
    int step_count = 0;             // N: the run makes N + 1 steps (line 1, truncated)
    std::string forcing_file_name;  // line 20 without trailing blanks
    long forcing_file_line = 20;    // line of the parameter file that held the name
    bool pause_switch = false;      // line 21 is exactly "1" (trailing blanks removed)
    int forcing_type = 0;           // line 23: 1 = Type B, 2 = Type A
    float first_julian_day = 0;     // day of the year of the first record (line 24)
};

// The initial state of the file (used when line 14 is not 0; see initial_lake_state).
struct InitialValues {
    double initial_state_switch = 0;   // line 14: exactly 0 = "lake mixed"
    double initial_bottom_temp = 0;    // K (line 15, already kelvin)
    double initial_ml_depth = 0;       // m (line 16; lake_depth when line 14 is 0)
    double initial_shape_factor = 0;   // line 18
    double initial_ml_temp = 0;        // K (line 26 holds degrees C)
    double initial_ice_thickness = 0;  // m (line 27)
    double initial_ice_temp = 0;       // K (line 28 holds degrees C)
};

// The whole of "par.inf": the physics takes it as its LakeDescription, whose fields come from
// lines 3 (latitude), 4 (wind_height), 5 (temperature_height), 6 (lake_depth),
// 7 (sediment_edge_depth), 8 (fetch), 9 to 11 (water, ice and snow albedo), 12 (time_step,
// held in minutes), 13 (transparency_code) and 19 (sediments_on: the line is not exactly 0).
struct LakeParameters : LakeDescription, RunSettings, InitialValues {};

}  // namespace quarn
