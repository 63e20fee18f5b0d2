// Whole-token number parsing by the free-form rules: strict syntax, exact conversion.
#pragma once

#include <cstdint>
#include <limits>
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
const char* scan_real64_prefix(const char* first, const char* last, double& value,
                               ExponentLetters letters = ExponentLetters::e_or_d);
const char* scan_real32_prefix(const char* first, const char* last, float& value);
const char* scan_whole32_prefix(const char* first, const char* last, int& value);

// One number token read by the rules of the result-file reader and of the front end (file
// readers and box texts alike): the syntax of parse_real64 with the exponent letter E only.
//
// Syntax: optional sign, digits, optional "." and fraction digits (at least one digit in
// all), optional exponent E or e with optional sign and digits. Nothing else is allowed (no
// blanks, no comma, no "inf"/"nan", no hex, no D exponent). The syntax alone decides whether
// a token is a number: a file reader raises a reading failure only for NotANumber.
//
// Magnitudes beyond the double range: a token of number syntax whose magnitude is too large
// reads as an infinity of its sign (OutOfRange). The file readers take that value, so a
// result file value of 1E400 reads, and DISPLAY then refuses to draw it ("bad data"), while
// a token such as "1,5" is a reading failure ("READING ERROR"). A magnitude too small for a
// double reads as 0 (or the nearest subnormal) and counts as Ok.
struct NumberToken {
    enum class Status { Ok, NotANumber, OutOfRange };
    Status status = Status::NotANumber;
    double value = 0;  // the value; +-infinity for OutOfRange, 0 for NotANumber
};
// Inline: it runs for every value of a forcing file.
inline NumberToken read_number_token(std::string_view token) {
    NumberToken out;
    // The model's number syntax and conversion, without its D exponent letter; a magnitude
    // beyond the double range is an infinity here rather than a failure.
    double value = 0;
    switch (parse_real64(token, value, ExponentLetters::e_only)) {
        case NumberParse::ok:
            out.status = NumberToken::Status::Ok;
            out.value = value;
            break;
        case NumberParse::out_of_range:
            out.status = NumberToken::Status::OutOfRange;
            out.value = token.front() == '-' ? -std::numeric_limits<double>::infinity()
                                             : std::numeric_limits<double>::infinity();
            break;
        case NumberParse::bad_syntax:
            break;
    }
    return out;
}

// The plain decimal at the start of a text: optional sign, digits, optional "." and fraction
// digits, at least one digit and at most 15 digits in all (leading zeros counted). `stop` is
// where it ends; it is a whole token only when the text ends there or a separator (a byte of
// code 1 to 32) follows. The fast path of the file readers: for such a token, value() equals
// read_number_token's value bit for bit. False for any other text (an exponent, more digits,
// no digit), which then goes to read_number_token.
struct PlainDecimal {
    std::uint64_t digits = 0;  // the digits as a whole number, sign and point left out
    int fraction_digits = 0;
    bool negative = false;
    const char* stop = nullptr;
    // The same single correctly rounded division as read_number_token.
    double value() const {
        static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double magnitude = static_cast<double>(digits) / powers[fraction_digits];
        return negative ? -magnitude : magnitude;
    }
};
// Inline: it runs for every number of a result file.
inline bool scan_plain_decimal(const char* begin, const char* end, PlainDecimal& out) {
    constexpr int most_digits = 15;  // below 2^53: the whole number is exact
    const char* p = begin;
    out.negative = false;
    if (p != end && (*p == '+' || *p == '-')) out.negative = *p++ == '-';
    std::uint64_t value = 0;
    int digits = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p, ++digits)
        value = value * 10 + unsigned(*p - '0');
    int fraction_digits = 0;
    if (p != end && *p == '.') {
        for (++p; p != end && *p >= '0' && *p <= '9'; ++p, ++fraction_digits)
            value = value * 10 + unsigned(*p - '0');
    }
    digits += fraction_digits;
    // More than 15 digits may overflow the whole number above; such a text is refused.
    if (digits == 0 || digits > most_digits) return false;
    out.digits = value;
    out.fraction_digits = fraction_digits;
    out.stop = p;
    return true;
}

}  // namespace quarn
