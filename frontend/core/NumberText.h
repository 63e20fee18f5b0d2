// Number <-> text rules of the front end: the general and fixed writers, the conversion of a
// box's text to a number, and rounding to a whole number.
//
// Every conversion uses "." as the decimal separator and never a thousands separator, whatever
// the C locale or QLocale::setDefault say: nothing here consults a locale.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/number_syntax.h"

namespace quarn {

// A box's text (or a table cell's text) that does not convert to a number. what() and
// message() hold the user-facing text, e.g. "'1,5' is not a valid floating point value".
class NumberTextError : public std::runtime_error {
public:
    explicit NumberTextError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// "'<text>' is not a valid floating point value" / "'<text>' is not a valid integer value".
QString invalid_float_message(const QString& text);
QString invalid_integer_message(const QString& text);

// GeneralText(value, precision, exponent digits): value rounded to `precision` significant
// digits (held within 2..18). Zero gives "0". With the rounded value written as
// +-0.d1d2... x 10^e: for -3 <= e <= precision plain notation without trailing zeros or point;
// otherwise d1[.d2...]E[-]nnn with the exponent e - 1 written with at least `exponent_digits`
// digits (0..4; larger counts as 0). Examples: (12.5, 15, 0) -> "12.5",
// (0.00001, 7, 3) -> "1E-005", (1e15, 15, 0) -> "1E15".
QString GeneralText(double value, int precision, int exponent_digits);

// FixedText(value, precision, decimals): rounded to at most `precision` significant digits
// and to `decimals` decimals, written with exactly `decimals` decimals (no point for 0).
// A value with more integer digits than `precision` is written as
// GeneralText(value, precision, decimals). Examples: (5, 7, 3) -> "5.000",
// (208.33, 4, 1) -> "208.3". A result that rounds to zero carries no minus sign.
QString FixedText(double value, int precision, int decimals);

// The same two writers appending plain ASCII to a std::string, for bulk output without
// allocating a QString per cell.
void append_general_text(std::string& out, double value, int precision, int exponent_digits);
void append_fixed_text(std::string& out, double value, int precision, int decimals);

// Rounding of decimal digits (both writers): the value's exact binary value is rounded to the
// nearest decimal; an exact tie goes to the even digit, as for whole numbers below.

// One number token read by the front end's rules, the one parser of every front-end reader
// (file readers and box texts alike).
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

// A complete token as a finite number: read_number_token's value when Ok, nullopt for
// NotANumber and OutOfRange (a box's value is written back as text, so it must be finite).
std::optional<double> parse_number_token(std::string_view token);

// A box's text to a number: the whole text, leading and trailing characters with codes up
// to 32 allowed. nullopt when it does not convert.
std::optional<double> text_to_float(const QString& text);
// Whole numbers: optional sign and decimal digits only, within the 32-bit range.
std::optional<std::int32_t> text_to_integer(const QString& text);

// As above, but a text that does not convert throws NumberTextError with the message
// "'<text>' is not a valid floating point value" (or "... integer value"), <text> being the
// text as given (blanks included).
double StrToFloat(const QString& text);
std::int32_t StrToInt(const QString& text);

// Nearest whole number; a value exactly half-way goes to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Precondition: the result fits in 64 bits.
std::int64_t round_half_even(double value);

}  // namespace quarn
