// The names a calibration may vary, what each one changes, and the values it may take.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

enum class CalibratedTarget {
    forcing,  // an adjustment applied to the forcing records in memory
    lake,     // a numeric line of "par.inf"
    choice,   // a line of "par.inf" that takes one of a few codes
    physics,  // a coefficient of a physics option (physics_option_table())
};

struct CalibratableParameter {
    const char* name;  // the name in the configuration (and of the par.inf line)
    CalibratedTarget target;
    double lowest;  // the range a value must lie in (inclusive)
    double highest;
    const char* unit;
};

// The table of every name a configuration may list under `parameters`.
const std::vector<CalibratableParameter>& calibratable_parameters();
// nullptr when the name is not calibratable.
const CalibratableParameter* find_calibratable(std::string_view name);
// The names joined by ", ", for messages.
std::string calibratable_names_text();

// "on" or "off" for a value of the sediment switch, as the configuration writes it; nullptr
// for every other parameter (shown as numbers).
const char* switch_text(const CalibratableParameter& info, double value);

// The value as the text a file will hold it in: six significant digits, so that what is
// evaluated, what "par.inf" holds and what the report shows are the same number.
double quantised(double value);

}  // namespace quarn
