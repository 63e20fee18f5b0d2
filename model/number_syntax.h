// Whole-token number parsing by the free-form rules: strict syntax, exact conversion.
#pragma once

#include <string_view>

namespace quarn {

enum class NumberParse { ok, bad_syntax, out_of_range };

// An optionally signed decimal number with optional fraction and optional exponent, the
// exponent letter E or D in either case: "12", "-3.5", ".5", "7.", "1.5D-3", "+2e4".
// The whole token must be the number. Converted with correct rounding; a value too small for
// the type becomes 0 or a subnormal, a value too large is out_of_range.
NumberParse parse_real64(std::string_view token, double& value);
NumberParse parse_real32(std::string_view token, float& value);
// An optionally signed whole number without decimal point or exponent, within 32 bits.
NumberParse parse_whole32(std::string_view token, int& value);

// True when the token has the syntax of a number for parse_real64 (whole or not).
bool has_real_syntax(std::string_view token);

}  // namespace quarn
