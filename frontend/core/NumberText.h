// Number <-> text rules of the front end: the general and fixed writers, the conversion of a
// box's text to a number, and rounding to a whole number.
//
// Every conversion uses "." as the decimal separator and never a thousands separator, whatever
// the C locale or QLocale::setDefault say: nothing here consults a locale.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/formats/number_syntax.h"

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

// NumberToken, read_number_token (the one parser of every front-end reader) and the fast
// path scan_plain_decimal live with the model's number syntax (model/formats/number_syntax.h).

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
