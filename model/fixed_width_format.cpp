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
constexpr std::uint64_t whole_powers_of_ten[20] = {1ull,
                                                   10ull,
                                                   100ull,
                                                   1000ull,
                                                   10000ull,
                                                   100000ull,
                                                   1000000ull,
                                                   10000000ull,
                                                   100000000ull,
                                                   1000000000ull,
                                                   10000000000ull,
                                                   100000000000ull,
                                                   1000000000000ull,
                                                   10000000000000ull,
                                                   100000000000000ull,
                                                   1000000000000000ull,
                                                   10000000000000000ull,
                                                   100000000000000000ull,
                                                   1000000000000000000ull,
                                                   10000000000000000000ull};

// Below this a scaled value carries an absolute error under 2^-13, far less than the margin
// kept around the rounding tie.
constexpr double fast_path_limit = 1099511627776.0;  // 2^40
constexpr double tie_margin = 1e-3;

// The width must not be negative: the cast would turn it into a huge size.
char* fill(char* out, char c, int width) {
    std::memset(out, c, static_cast<std::size_t>(width));
    return out + width;
}

// Right-aligns `text` of length n in the field; asterisks when it does not fit.
char* place(char* out, const char* text, int n, int width) {
    // Must come before the padding, where width - n would otherwise be negative.
    if (n > width) return fill(out, '*', width);
    std::memset(out, ' ', static_cast<std::size_t>(width - n));
    std::memcpy(out + (width - n), text, static_cast<std::size_t>(n));
    return out + width;
}

// Prints into a local buffer first because snprintf adds a terminating zero, which would land just
// past the field if it wrote to `out` directly.
char* format_decimal_slow(char* out, double value, int width, int decimals) {
    // Room for the longest finite double: a sign, 309 digits, the point and 15 decimals make 326
    // characters.
    char text[512];
    // -0.0 compares equal to 0 and is replaced by a positive zero. A small negative value is not,
    // so -0.001 with 2 decimals still gives "-0.00".
    if (value == 0) value = 0;  // no sign on a negative zero
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (n < 0 || n >= static_cast<int>(sizeof text)) return fill(out, '*', width);
    return place(out, text, n, width);
}

}  // namespace

char* format_text(char* out, std::string_view text, int width) {
    // The sizes are compared before narrowing to int, so a very long text cannot wrap to a wrong
    // length.
    const int n =
        static_cast<int>(text.size() < static_cast<std::size_t>(width) ? text.size() : width);
    std::memset(out, ' ', static_cast<std::size_t>(width - n));
    std::memcpy(out + (width - n), text.data(), static_cast<std::size_t>(n));
    return out + width;
}

char* format_whole(char* out, long long value, int width) {
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int digits = 1;
    for (std::uint64_t rest = magnitude; rest >= 10; rest /= 10) ++digits;
    if (negative + digits > width) return fill(out, '*', width);
    char* p = out + width;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--p = '-';
    while (p > out) *--p = ' ';
    return out + width;
}

namespace {

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Puts the two digits of v (0..99) just before p; returns the new start.
inline char* put_pair(char* p, unsigned v) {
    p -= 2;
    p[0] = digit_pairs[2 * v];
    p[1] = digit_pairs[2 * v + 1];
    return p;
}

// Writes rounded / 10^decimals with `decimals` decimals right-aligned in the field. The
// number of decimals and the integer type are known at compile time, so that the divisions
// by powers of ten become multiplications.
template <int decimals, typename Unsigned>
char* write_fixed(char* out, Unsigned rounded, bool negative, int width) {
    constexpr auto scale = static_cast<Unsigned>(whole_powers_of_ten[decimals]);
    Unsigned integer_part = rounded / scale;
    int integer_digits = 1;
    while (integer_digits < 20 && integer_part >= whole_powers_of_ten[integer_digits]) {
        ++integer_digits;
    }
    const int length = negative + integer_digits + (decimals > 0 ? 1 + decimals : 0);
    if (length > width) return fill(out, '*', width);

    // Written backwards straight into the field, two digits at a time, then the blanks.
    char* p = out + width;
    if constexpr (decimals > 0) {
        Unsigned fraction_digits = rounded - integer_part * scale;
        for (int i = decimals; i >= 2; i -= 2) {
            p = put_pair(p, static_cast<unsigned>(fraction_digits % 100));
            fraction_digits /= 100;
        }
        if constexpr (decimals % 2 == 1) *--p = static_cast<char>('0' + fraction_digits);
        *--p = '.';
    }
    while (integer_part >= 100) {
        p = put_pair(p, static_cast<unsigned>(integer_part % 100));
        integer_part /= 100;
    }
    if (integer_part >= 10) {
        p = put_pair(p, static_cast<unsigned>(integer_part));
    } else {
        *--p = static_cast<char>('0' + integer_part);
    }
    if (negative) *--p = '-';
    while (p > out) *--p = ' ';
    return out + width;
}

template <int decimals>
char* format_decimal_fixed(char* out, double value, int width) {
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? "NaN" : value > 0 ? "Inf" : "-Inf";
        return place(out, text, static_cast<int>(std::strlen(text)), width);
    }
    // A negative zero is not negative: it shows as 0.00.
    const bool negative = value < 0;
    const double scaled = std::fabs(value) * powers_of_ten[decimals];
    if (!(scaled < fast_path_limit)) return format_decimal_slow(out, value, width, decimals);
    const auto whole = static_cast<std::uint64_t>(scaled);  // truncation: floor for scaled >= 0
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < tie_margin) {
        return format_decimal_slow(out, value, width, decimals);
    }
    const std::uint64_t rounded = whole + (fraction > 0.5 ? 1u : 0u);
    // Most values fit 32 bits, whose divisions by constants are cheaper.
    if (rounded <= 0xffffffffu) {
        return write_fixed<decimals>(out, static_cast<std::uint32_t>(rounded), negative, width);
    }
    return write_fixed<decimals>(out, rounded, negative, width);
}

}  // namespace

// Turns the run-time count into the template argument, so each case has its scale as a
// compile-time constant.
char* format_decimal(char* out, double value, int width, int decimals) {
    switch (decimals) {
        case 0:
            return format_decimal_fixed<0>(out, value, width);
        case 1:
            return format_decimal_fixed<1>(out, value, width);
        case 2:
            return format_decimal_fixed<2>(out, value, width);
        case 3:
            return format_decimal_fixed<3>(out, value, width);
        case 4:
            return format_decimal_fixed<4>(out, value, width);
        case 5:
            return format_decimal_fixed<5>(out, value, width);
        case 6:
            return format_decimal_fixed<6>(out, value, width);
        case 7:
            return format_decimal_fixed<7>(out, value, width);
        case 8:
            return format_decimal_fixed<8>(out, value, width);
        case 9:
            return format_decimal_fixed<9>(out, value, width);
        case 10:
            return format_decimal_fixed<10>(out, value, width);
        case 11:
            return format_decimal_fixed<11>(out, value, width);
        case 12:
            return format_decimal_fixed<12>(out, value, width);
        case 13:
            return format_decimal_fixed<13>(out, value, width);
        case 14:
            return format_decimal_fixed<14>(out, value, width);
        default:
            return format_decimal_fixed<15>(out, value, width);
    }
}

}  // namespace quarn
