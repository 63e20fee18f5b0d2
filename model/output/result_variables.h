// The result columns by their modern names, with units and descriptions, for the CSV and
// NetCDF results; and the temperature at depth of a lake state.
#pragma once

#include <vector>

#include "model/physics/lake_state.h"

namespace quarn {

struct ResultVariable {
    int column;             // place in result_column_names (result_value)
    const char* file_name;  // the classic header, e.g. "Ice"
    const char* name;       // snake_case, e.g. "ice_height"
    const char* units;      // CF / UDUNITS units
    const char* long_name;
};

// Every result column but "step", in the order of the classic files.
const std::vector<ResultVariable>& result_variables();

// The default depths of temperature output: every metre from 0 to the lake depth.
std::vector<double> every_metre(double lake_depth);

// The water temperature [K] at `depth` [m below the water surface] of a state: the mixed layer
// down to its depth, below it the thermocline's self-similar profile
// T = T_ml - (T_ml - T_b) Phi(zeta), zeta = (z - h) / (D - h), with the shape polynomial
// Phi(zeta) = (40/3 C - 20/3) zeta + (18 - 30 C) zeta^2 + (20 C - 12) zeta^3
//             + (5/3 - 10/3 C) zeta^4;
// depths beyond the lake's are the bottom's. (An interim of its own for the results of a
// lake.yaml run, until the library's shared temperature_at is in place.)
double results_temperature_at_depth(const LakeState& state, double lake_depth, double depth);

}  // namespace quarn
