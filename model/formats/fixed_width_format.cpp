// Fixed-width fields: the general printf path, texts, whole numbers, and the dispatch of
// decimal fields to the inline fast path.
#include "model/formats/fixed_width_format.h"

#include <cstdio>

namespace quarn {
namespace fixed_width_detail {

// The two digits of a number v in 0..99 start at index 2 * v: 42 is found at 84 and 85. The 201st
// element holds the terminator of the literal.
const char digit_pairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Entry i is 10 to the power i. The table ends at 10^19, the largest power of ten that fits in 64
// unsigned bits.
const std::uint64_t whole_powers_of_ten[20] = {1ull,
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

// One entry for each permitted number of decimals, 0..15; all of them are exact as doubles.
const double powers_of_ten[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Returns the end of the field so that callers can pass the result straight on. width must not be
// negative, as it is converted to an unsigned size.
char* fill(char* out, char c, int width) {
    std::memset(out, c, static_cast<std::size_t>(width));
    return out + width;
}

namespace {

// Right-aligns `text` of length n in the field; asterisks when it does not fit.
char* place(char* out, const char* text, int n, int width) {
    // Leaving here keeps width - n from going negative below. "-12.5" in a width of 8 gets three
    // blanks; in a width of 4 it becomes "****".
    if (n > width) return fill(out, '*', width);
    std::memset(out, ' ', static_cast<std::size_t>(width - n));
    std::memcpy(out + (width - n), text, static_cast<std::size_t>(n));
    return out + width;
}

}  // namespace

char* format_decimal_slow(char* out, double value, int width, int decimals) {
    // Holds any finite double: at most 309 digits before the point, a sign, the point and 15
    // decimals.
    char text[512];
    // The comparison is also true for -0.0, which is replaced by +0. A value such as -0.004 is not
    // equal to zero and still prints as "-0.00" with two decimals.
    if (value == 0) value = 0;  // no sign on a negative zero
    // Rounding works on the stored binary value: 1.005 lies just below its decimal form and gives
    // "1.00" with two decimals.
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // snprintf returns the length the full text would need, or a negative number on failure;
    // neither case leaves a usable text, so the field gets asterisks.
    if (n < 0 || n >= static_cast<int>(sizeof text)) return fill(out, '*', width);
    return place(out, text, n, width);
}

char* format_not_finite(char* out, double value, int width) {
    // NaN is tested first because it compares false with 0 and would otherwise come out as "-Inf".
    // Finite values must not be passed, since only the sign is looked at.
    const char* text = std::isnan(value) ? "NaN" : value > 0 ? "Inf" : "-Inf";
    return place(out, text, static_cast<int>(std::strlen(text)), width);
}

}  // namespace fixed_width_detail

char* format_text(char* out, std::string_view text, int width) {
    // The shorter of text and field, so the padding is never negative: "abcdef" in a width of 4
    // gives "abcd".
    const int n =
        static_cast<int>(text.size() < static_cast<std::size_t>(width) ? text.size() : width);
    std::memset(out, ' ', static_cast<std::size_t>(width - n));
    std::memcpy(out + (width - n), text.data(), static_cast<std::size_t>(n));
    return out + width;
}

char* format_whole(char* out, long long value, int width) {
    using namespace fixed_width_detail;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the smallest long long, whose magnitude does not
    // fit in the signed type.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The sign counts as one character: -1234 needs 1 + 4 = 5. This check must come before the
    // digits are written, because they run backwards from the end of the field and could pass its
    // start.
    if (negative + digit_count(magnitude) > width) return fill(out, '*', width);
    char* p = put_digits(out + width, magnitude);
    if (negative) *--p = '-';
    // p now points at the first character of the number, so the blanks fill exactly what is left
    // before it.
    std::memset(out, ' ', static_cast<std::size_t>(p - out));
    return out + width;
}

char* format_decimal(char* out, double value, int width, int decimals) {
    // Turns the run-time number of decimals into a template argument, so each count has its own
    // instance of the formatter.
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
        // Serves 15, the last permitted count; with it every path returns a value.
        default:
            return format_decimal_fixed<15>(out, value, width);
    }
}

}  // namespace quarn
