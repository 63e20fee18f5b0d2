// Numbers in the text of reports, progress lines, logs and CSV files: one way to write them,
// by the fmt library. The texts are those of C's printf in the "C" locale ("%.*f", "%.*g"),
// whatever the process's locale. The result files have writers of their own
// (fixed_width_format.h), byte for byte as the model has always written them.
#pragma once

#include <string>

namespace quarn {

// The value with exactly `decimals` decimals (0 to 30), as "%.*f" writes it: rounded from the
// exact binary value, ties to even; "nan", "inf", "-inf" for the others.
std::string fixed_number_text(double value, int decimals);

// The value with at most `digits` significant digits (1 to 17), as "%.*g" writes it: plain
// or with an exponent of at least two digits ("1e-05"), trailing zeros dropped.
std::string significant_number_text(double value, int digits);

}  // namespace quarn
