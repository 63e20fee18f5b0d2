// Fast exact field formatting: integer arithmetic where the rounding is unambiguous, printf
// where a value lies too close to a rounding tie or is too large for the fast path.
#include "model/fixed_width_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quarn {
namespace {

constexpr double powers_of_ten[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::uint64_t whole_powers_of_ten[16] = {
    1ull,         10ull,         100ull,         1000ull,         10000ull,         100000ull,
    1000000ull,   10000000ull,   100000000ull,   1000000000ull,   10000000000ull,   100000000000ull,
    1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull};

// Below this a scaled value carries an absolute error under 2^-13, far less than the margin
// kept around the rounding tie.
constexpr double fast_path_limit = 1099511627776.0;  // 2^40
constexpr double tie_margin = 1e-3;

char* fill(char* out, char c, int width) {
    std::memset(out, c, static_cast<std::size_t>(width));
    return out + width;
}

// Right-aligns `text` of length n in the field; asterisks when it does not fit.
char* place(char* out, const char* text, int n, int width) {
    if (n > width) return fill(out, '*', width);
    std::memset(out, ' ', static_cast<std::size_t>(width - n));
    std::memcpy(out + (width - n), text, static_cast<std::size_t>(n));
    return out + width;
}

// Writes the digits of v ending just before `end`; returns the first digit's position.
char* digits_backwards(char* end, std::uint64_t v) {
    do {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return end;
}

char* format_decimal_slow(char* out, double value, int width, int decimals) {
    char text[512];
    if (value == 0) value = 0;  // no sign on a negative zero
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (n < 0 || n >= static_cast<int>(sizeof text)) return fill(out, '*', width);
    return place(out, text, n, width);
}

}  // namespace

char* format_text(char* out, std::string_view text, int width) {
    const int n = static_cast<int>(text.size() < static_cast<std::size_t>(width) ? text.size()
                                                                                   : width);
    std::memset(out, ' ', static_cast<std::size_t>(width - n));
    std::memcpy(out + (width - n), text.data(), static_cast<std::size_t>(n));
    return out + width;
}

char* format_whole(char* out, long long value, int width) {
    char text[24];
    char* end = text + sizeof text;
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char* first = digits_backwards(end, magnitude);
    if (negative) *--first = '-';
    return place(out, first, static_cast<int>(end - first), width);
}

char* format_decimal(char* out, double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? "NaN" : value > 0 ? "Inf" : "-Inf";
        return place(out, text, static_cast<int>(std::strlen(text)), width);
    }
    // A negative zero is not negative: it shows as 0.00.
    const bool negative = value < 0;
    const double scaled = std::fabs(value) * powers_of_ten[decimals];
    if (!(scaled < fast_path_limit)) return format_decimal_slow(out, value, width, decimals);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < tie_margin) {
        return format_decimal_slow(out, value, width, decimals);
    }
    const std::uint64_t rounded =
        static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);

    char text[48];
    char* end = text + sizeof text;
    char* first = end;
    if (decimals > 0) {
        std::uint64_t frac_digits = rounded % whole_powers_of_ten[decimals];
        for (int i = 0; i < decimals; ++i) {
            *--first = static_cast<char>('0' + frac_digits % 10);
            frac_digits /= 10;
        }
        *--first = '.';
    }
    first = digits_backwards(first, rounded / whole_powers_of_ten[decimals]);
    if (negative) *--first = '-';
    return place(out, first, static_cast<int>(end - first), width);
}

}  // namespace quarn
