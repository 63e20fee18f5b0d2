// The default depths of temperature output. The result columns' names, units and long names
// are result_columns() (model/run/result_sink.h); the temperature at depth is water_temperature_c
// (model/run/depth_temperatures.h).
#pragma once

#include <vector>

namespace quarn {

// The default depths of temperature output: every metre from 0 to the lake depth.
std::vector<double> every_metre(double lake_depth);

}  // namespace quarn
