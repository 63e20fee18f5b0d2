// Fixed-width fields of the result files: right-aligned, asterisks when a value does not fit.
#pragma once

#include <string_view>

namespace quarn {

// Each function writes exactly `width` characters at `out` and returns out + width.

// The text right-aligned, padded with leading blanks; a longer text keeps its first
// `width` characters.
char* format_text(char* out, std::string_view text, int width);

// A whole number right-aligned with a leading minus sign when negative; `width` asterisks
// when it needs more than `width` characters.
char* format_whole(char* out, long long value, int width);

// The value correctly rounded to `decimals` decimals (as printf's %.*f rounds the exact
// binary value), with a 0 before the point below 1 in magnitude and a minus sign when
// negative (also for a negative value that rounds to zero, but not for a negative zero); `width`
// asterisks when it needs more than `width` characters. Values that are not finite show as "NaN",
// "Inf" or "-Inf". decimals must be in 0..15.
char* format_decimal(char* out, double value, int width, int decimals);

}  // namespace quarn
