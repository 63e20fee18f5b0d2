// Numbers as the front end writes them into "par.inf", in plain C++.
#pragma once

#include <string>

namespace quarn {

// The value rounded to `precision` significant digits (2..18) from its exact binary value
// (ties to even). Zero gives "0". With the rounded value written as +-0.d1d2... x 10^e: for
// -3 <= e <= precision plain notation without trailing zeros or point; otherwise
// d1[.d2...]E[-]n. Examples: 12.5 -> "12.5", 1e15 -> "1E15", 0.00001 -> "1E-5".
std::string general_number_text(double value, int precision);

// The text the model writes for a value of "par.inf": 15 significant digits when they read
// back to the same double, otherwise 17 (which always do).
std::string parameter_number_text(double value);

}  // namespace quarn
