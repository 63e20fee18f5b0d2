// Fixed-width fields of the result files: right-aligned, asterisks when a value does not fit.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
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
// negative (also for a negative value that rounds to zero, but not for a negative zero);
// `width` asterisks when it needs more than `width` characters. Values that are not finite
// show as "NaN", "Inf" or "-Inf". decimals must be in 0..15.
char* format_decimal(char* out, double value, int width, int decimals);

// The same with the number of decimals fixed at compile time; inline, for the per-step
// result lines.
template <int decimals>
char* format_decimal_fixed(char* out, double value, int width);

// ---- implementation of the inline fast path ----
namespace fixed_width_detail {

// The general path: printf, for values too large for the fast path or too close to a tie.
char* format_decimal_slow(char* out, double value, int width, int decimals);
// "NaN", "Inf" or "-Inf" right-aligned.
char* format_not_finite(char* out, double value, int width);
char* fill(char* out, char c, int width);

extern const char digit_pairs[201];
extern const std::uint64_t whole_powers_of_ten[20];
extern const double powers_of_ten[16];

// Below this a scaled value carries an absolute error under 2^-13, far less than the margin
// kept around the rounding tie, so the rounding direction it shows is the exact one.
constexpr double fast_path_limit = 1099511627776.0;  // 2^40
constexpr double tie_margin = 1e-3;

// Puts the two digits of v (0..99) just before p; returns the new start.
inline char* put_pair(char* p, unsigned v) {
    p -= 2;
    p[0] = digit_pairs[2 * v];
    p[1] = digit_pairs[2 * v + 1];
    return p;
}

// Number of decimal digits of v (1 for 0).
template <typename Unsigned>
[[gnu::always_inline]] inline int digit_count(Unsigned v) {
    int digits = 1;
    while (digits < 20 && v >= whole_powers_of_ten[digits]) ++digits;
    return digits;
}

// Puts the decimal digits of v just before p, two at a time; returns the new start.
template <typename Unsigned>
[[gnu::always_inline]] inline char* put_digits(char* p, Unsigned v) {
    while (v >= 100) {
        p = put_pair(p, static_cast<unsigned>(v % 100));
        v /= 100;
    }
    if (v >= 10) return put_pair(p, static_cast<unsigned>(v));
    *--p = static_cast<char>('0' + v);
    return p;
}

// Writes rounded / 10^decimals with `decimals` decimals right-aligned in the field. The
// integer type is the narrowest that holds the value: divisions by constants are cheaper.
template <int decimals, typename Unsigned>
[[gnu::always_inline]] inline char* write_fixed(char* out, Unsigned rounded, bool negative,
                                                int width) {
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;  // folded to a constant
    const Unsigned integer_part = static_cast<Unsigned>(rounded / scale);
    Unsigned fraction_digits = static_cast<Unsigned>(rounded - integer_part * scale);
    const int length = negative + digit_count(integer_part) + (decimals > 0 ? 1 + decimals : 0);
    if (length > width) return fill(out, '*', width);

    // Blanks first (a fixed-size store once inlined with a constant width), then the digits
    // written backwards over them, two at a time.
    std::memset(out, ' ', static_cast<std::size_t>(width));
    char* p = out + width;
    if constexpr (decimals > 0) {
        for (int i = decimals; i >= 2; i -= 2) {
            p = put_pair(p, static_cast<unsigned>(fraction_digits % 100));
            fraction_digits /= 100;
        }
        if constexpr (decimals % 2 == 1) *--p = static_cast<char>('0' + fraction_digits);
        *--p = '.';
    }
    p = put_digits(p, integer_part);
    if (negative) *--p = '-';
    return out + width;
}

}  // namespace fixed_width_detail

template <int decimals>
inline char* format_decimal_fixed(char* out, double value, int width) {
    using namespace fixed_width_detail;
    if (!std::isfinite(value)) return format_not_finite(out, value, width);
    // A negative zero is not negative: it shows as 0.00.
    const bool negative = value < 0;
    const double scaled = std::fabs(value) * powers_of_ten[decimals];
    if (!(scaled < fast_path_limit)) return format_decimal_slow(out, value, width, decimals);
    // Truncation is the floor here (scaled >= 0); the signed conversion is the cheap one.
    const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < tie_margin) {
        return format_decimal_slow(out, value, width, decimals);
    }
    const std::uint64_t rounded = whole + (fraction > 0.5 ? 1u : 0u);
    if (rounded <= 0xffffffffu) {
        return write_fixed<decimals>(out, static_cast<std::uint32_t>(rounded), negative, width);
    }
    return write_fixed<decimals>(out, rounded, negative, width);
}

}  // namespace quarn
