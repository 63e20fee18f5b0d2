// The physical range of every forcing column: a value outside it is no weather a lake has,
// so a record holding one is refused like a record that cannot be read.
#pragma once

#include <optional>
#include <string>

namespace quarn {

// The range of one column of a forcing type, in the file's units.
struct ForcingBound {
    const char* unit;   // "C", "W/m2", "m/s"
    double lowest;      // smallest value allowed
    double highest;     // largest value allowed
    const char* below;  // why a smaller value is impossible, e.g. "below absolute zero (-273.15 C)"
    const char* above;  // why a larger one is
};

// The bound of a column of Type A (2) or Type B (1); nothing for the step number and the
// cloud cover, whose odd values the checker warns about and the run takes as they are.
// Temperatures from -273.15 to 100 C, radiation from -10000 to 10000 W/m2, wind from 0 to
// 100 m/s.
std::optional<ForcingBound> forcing_bound(int forcing_type, int column);

// A value of a record outside its column's bound.
struct ImpossibleValue {
    int column = 0;  // 0-based column
    double value = 0;
    std::string found;  // the value with its unit: "-300 C"
    std::string why;    // the bound's reason: "below absolute zero (-273.15 C)"
};

// The first column of a record (raw values of its type, adjustments applied) whose value lies
// outside its bound; nothing when every value is within. A value that is not finite is left
// to the run's check of non-finite values.
std::optional<ImpossibleValue> impossible_forcing_value(const double* values, int forcing_type);

}  // namespace quarn
