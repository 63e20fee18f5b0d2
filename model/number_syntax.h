// Whole-token number parsing by the free-form rules: strict syntax, exact conversion.
#pragma once

#include <string_view>

namespace quarn {

enum class NumberParse { ok, bad_syntax, out_of_range };

// The exponent letters a number may use: the model's files take E and D (either case), the
// front end's texts E only.
enum class ExponentLetters { e_or_d, e_only };

// An optionally signed decimal number with optional fraction and optional exponent, the
// exponent letter E or D in either case: "12", "-3.5", ".5", "7.", "1.5D-3", "+2e4".
// The whole token must be the number. Converted with correct rounding; a value too small for
// the type becomes 0 or a subnormal, a value too large is out_of_range.
NumberParse parse_real64(std::string_view token, double& value,
                         ExponentLetters letters = ExponentLetters::e_or_d);
NumberParse parse_real32(std::string_view token, float& value);
// An optionally signed whole number without decimal point or exponent, within 32 bits.
NumberParse parse_whole32(std::string_view token, int& value);

// The fast door of the record reader: a number at the start of [first, last), converted
// exactly as the parse functions above convert it. Returns where the number stops (the first
// character that cannot continue it), or nullptr when there is no number there or it needs
// the general path (many digits, large exponents, a number too long for 32 bits). The caller
// checks that the number stops at a separator, and otherwise cuts the token and parses it
// with the functions above, which also report errors.
const char* scan_real64_prefix(const char* first, const char* last, double& value);
const char* scan_real32_prefix(const char* first, const char* last, float& value);
const char* scan_whole32_prefix(const char* first, const char* last, int& value);

}  // namespace quarn
