// The checker's look at the number lines of "par.inf" as text.
#pragma once

#include <string>
#include <vector>

#include "model/check/forcing_check.h"

namespace quarn {

// Warns about each number line of the parameter file at `par_path` whose value is followed
// by text that looks like more of the number: "1,5" is read as 1 and "43,10" as 43, because
// the reader ends a value at a comma or blank and ignores the rest of the line. The lines are
// found as the reader finds them (blank lines before a number are passed over). `shown_name`
// names the file in the findings.
void check_parameter_lines(const std::string& par_path, const std::string& shown_name,
                           std::vector<CheckFinding>& findings);

}  // namespace quarn
