// Number <-> text rules of the front end, over the model's number syntax and general text.
// std::to_chars / std::from_chars do the digit work: they are exact and never look at a
// locale.
#include "frontend/core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/formats/general_number_text.h"
#include "model/formats/number_syntax.h"

namespace quarn {
namespace {

// The value rounded to `significant` digits: digits d1..dn (no trailing zeros removed) and
// the decimal exponent x with value = d1.d2...dn x 10^x.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Prints the magnitude in scientific form and takes the text apart: 208.33 to 4 digits prints
// "2.083e+02", giving digits "2083" and exponent 2. The exponent is that of the rounded value, so
// 9.996 to 3 digits gives "100" and 1. The value must be finite, which both writers check first.
Decimal round_to_significant(double value, int significant) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific, significant - 1);
    Decimal d;
    d.negative = std::signbit(value);
    const char* p = buffer;
    const char* end = result.ptr;
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.') d.digits.push_back(*p);
    }
    if (p != end) {
        ++p;  // 'e'
        int sign = 1;
        if (*p == '+' || *p == '-') {
            if (*p == '-') sign = -1;
            ++p;
        }
        int e = 0;
        for (; p != end; ++p) e = e * 10 + (*p - '0');
        d.exponent = sign * e;
    }
    return d;
}

// Indexed by precision - decimals, which the clamps in append_fixed_text hold to at most 18.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

bool all_zero(const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

// Plain notation of d1.d2...dn x 10^x with exactly `decimals` decimals (missing digits are
// zeros); the digits must not reach below 10^-decimals.
void append_plain(std::string& out, const std::string& digits, int exponent, int decimals) {
    // Digits before the point. "125" with exponent 1 has two, giving "12.5" for one decimal.
    const int integer_digits = exponent + 1;
    if (integer_digits <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < integer_digits; ++i) {
            out.push_back(i < static_cast<int>(digits.size()) ? digits[i] : '0');
        }
    }
    if (decimals <= 0) return;
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) {
        // Negative while the zeros after the point are written: "5" with exponent -3 and 3
        // decimals passes -2, -1 and 0, giving "0.005".
        const int index = integer_digits + i;  // index into digits of 10^-(i+1)
        out.push_back(index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0');
    }
}

// Control characters count as blanks, but a no-break space (code 160) does not.
bool is_blank(QChar c) { return c.unicode() <= 32; }

QString trimmed_blanks(const QString& text) {
    int begin = 0;
    int end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

}  // namespace

NumberTextError::NumberTextError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString invalid_float_message(const QString& text) {
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

QString invalid_integer_message(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

void append_general_text(std::string& out, double value, int precision, int exponent_digits) {
    if (exponent_digits < 0 || exponent_digits > 4) exponent_digits = 0;
    // The model's general text; only the exponent's least number of digits is the front end's.
    const std::string text = general_number_text(value, precision);
    const std::size_t letter = text.find('E');
    if (letter == std::string::npos) {
        out += text;
        return;
    }
    std::size_t digits_at = letter + 1;
    if (text[digits_at] == '-') ++digits_at;
    out.append(text, 0, digits_at);
    const std::size_t digits = text.size() - digits_at;
    if (digits < static_cast<std::size_t>(exponent_digits))
        out.append(static_cast<std::size_t>(exponent_digits) - digits, '0');
    out.append(text, digits_at, std::string::npos);
}

// The value is rounded once, either to the decimals or to the precision, whichever is the coarser
// limit. Values with too many integer digits go to append_general_text, with `decimals` serving as
// the least number of exponent digits.
void append_fixed_text(std::string& out, double value, int precision, int decimals) {
    precision = std::clamp(precision, 2, 18);
    decimals = std::clamp(decimals, 0, 18);
    if (!std::isfinite(value)) {
        append_general_text(out, value, precision, decimals);
        return;
    }
    if (value == 0) {
        append_plain(out, "0", 0, decimals);
        return;
    }
    auto append_rounded_to_decimals = [&] {
        // Large enough for any finite double: at most 309 integer digits, the point and 18
        // decimals.
        char buffer[400];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::fixed, decimals);
        const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
        // The sign depends on the rounded text: -0.04 with one decimal gives "0.0", not "-0.0".
        const bool zero = text.find_first_not_of("0.") == std::string_view::npos;
        if (std::signbit(value) && !zero) out.push_back('-');
        out += text;
    };
    // Below 10^(precision - decimals) the last decimal lies within the precision: rounding
    // to the decimals is all there is to do (the common case of table cells).
    if (precision > decimals && std::fabs(value) < kPowersOfTen[precision - decimals]) {
        append_rounded_to_decimals();
        return;
    }
    Decimal d = round_to_significant(value, precision);
    // The rounded exponent is tested, so 9999.6 at precision 4 counts as five integer digits.
    // 123456 with precision 4 and 1 decimal gives "1.235E5".
    if (d.exponent + 1 > precision) {
        append_general_text(out, value, precision, decimals);
        return;
    }
    // Significant digits down to 10^-decimals; when that is fewer than `precision`, the
    // decimals bind and the value is rounded to them directly.
    if (d.exponent + 1 + decimals < precision) {
        // Starts again from the value, not from d, because rounding twice can go wrong: with
        // precision 2 and 2 decimals, 0.0146 would become 0.015 and then 0.02 instead of 0.01.
        append_rounded_to_decimals();
        return;
    }
    if (all_zero(d.digits)) {
        append_plain(out, "0", 0, decimals);
        return;
    }
    if (d.negative) out.push_back('-');
    // Decimals beyond the precision are filled with zeros: 2083.3 with precision 4 and 1 decimal
    // gives "2083.0".
    append_plain(out, d.digits, d.exponent, decimals);
}

QString GeneralText(double value, int precision, int exponent_digits) {
    std::string out;
    append_general_text(out, value, precision, exponent_digits);
    return QString::fromLatin1(out.data(), static_cast<int>(out.size()));
}

QString FixedText(double value, int precision, int decimals) {
    std::string out;
    append_fixed_text(out, value, precision, decimals);
    return QString::fromLatin1(out.data(), static_cast<int>(out.size()));
}

std::optional<double> parse_number_token(std::string_view token) {
    const NumberToken read = read_number_token(token);
    if (read.status != NumberToken::Status::Ok) return std::nullopt;
    return read.value;
}

std::optional<double> text_to_float(const QString& text) {
    const QString core = trimmed_blanks(text);
    // Refused before the conversion to Latin-1, which cannot represent every character. Blanks
    // inside the text are left to parse_number_token, which refuses them.
    for (QChar c : core) {
        if (c.unicode() > 127) return std::nullopt;
    }
    const QByteArray bytes = core.toLatin1();
    return parse_number_token(std::string_view(bytes.constData(), bytes.size()));
}

std::optional<std::int32_t> text_to_integer(const QString& text) {
    const QString core = trimmed_blanks(text);
    for (QChar c : core) {
        if (c.unicode() > 127) return std::nullopt;
    }
    const QByteArray bytes = core.toLatin1();
    int value = 0;
    if (parse_whole32(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                      value) != NumberParse::ok)
        return std::nullopt;
    return value;
}

double StrToFloat(const QString& text) {
    // The test is on the optional, not on the number, so a text of "0" returns 0 and does not
    // throw.
    if (auto value = text_to_float(text)) return *value;
    throw NumberTextError(invalid_float_message(text));
}

std::int32_t StrToInt(const QString& text) {
    if (auto value = text_to_integer(text)) return *value;
    throw NumberTextError(invalid_integer_message(text));
}

std::int64_t round_half_even(double value) {
    const double floor_value = std::floor(value);
    const double fraction = value - floor_value;
    double result = floor_value;
    if (fraction > 0.5) {
        result = floor_value + 1;
    } else if (fraction == 0.5) {
        // floor rounds down for negative values too: -2.5 has floor -3 and fraction 0.5. fmod(-3,
        // 2) is -1, not 0, so -3 counts as odd and the result is -2.
        result = std::fmod(floor_value, 2.0) == 0 ? floor_value : floor_value + 1;
    }
    return static_cast<std::int64_t>(result);
}

}  // namespace quarn
