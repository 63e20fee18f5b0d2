// Reading "par.inf", the run's only configuration, into LakeParameters.
#pragma once

#include <string>

#include "model/formats/lake_parameters.h"
#include "model/formats/parameter_set.h"

namespace quarn {

constexpr const char* parameter_file_name = "par.inf";

// Reads the 28 lines of the parameter file at `path` (by default "par.inf" in the working
// folder) and derives the fixed fields. A missing file is reported, never created.
// Throws InputError (file, line, field, offending text) when a line does not hold a valid
// value for its read, when the file ends before line 28, for a forcing type other than
// 1 or 2, for a time step that is not positive or, with Type A forcing, longer than 6 hours,
// for a number of steps outside 32 bits, for a latitude beyond the poles, for a lake depth,
// measurement height or fetch that is not positive, for an albedo outside 0..1, for an empty
// forcing file name or one holding control characters, and, when the initial state comes
// from the file, for an initial shape factor outside [0.5, 0.8], a mixed layer outside the
// water column, an ice thickness that is negative or not below the lake depth, and initial
// temperatures at or below absolute zero.
// Same as lake_parameters(read_parameter_set(path), path).
LakeParameters read_parameter_file(const std::string& path = parameter_file_name);

}  // namespace quarn
