// Number <-> text rules: the writers, the box conversions and their messages, rounding.
#include "frontend/core/NumberText.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace quarn;

namespace {

struct WriterCase {
    double value;
    int precision;
    int digits;  // exponent digits (GeneralText) or decimals (FixedText)
    const char* expected;
};

const WriterCase kGeneralCases[] = {
    {12.5, 15, 0, "12.5"},
    {277.15, 15, 0, "277.15"},
    {0.6, 15, 0, "0.6"},
    {9999, 15, 0, "9999"},
    {0.00001, 7, 3, "1E-005"},
    {0.0001, 7, 3, "0.0001"},
    {0, 12, 0, "0"},
    {-0.0, 12, 0, "0"},
    {-3.25, 12, 0, "-3.25"},
    {3600, 12, 0, "3600"},
    {1800.0 / 7, 12, 0, "257.142857143"},
    {257.142857143 / 60, 12, 2, "4.28571428572"},
    {15, 12, 2, "15"},
    {1e15, 15, 0, "1E15"},  // 10^precision leaves plain notation
    {999999999999999.0, 15, 0, "999999999999999"},
    {1e15, 15, 3, "1E015"},
    {123456.0, 4, 2, "1.235E05"},  // rounded to 4 digits, no exponent sign
    {-0.000012345, 3, 1, "-1.23E-5"},
    {2.5e-7, 7, 9, "2.5E-7"},                  // more than 4 exponent digits count as 0
    {1.0 / 3, 1, 0, "0.33"},                   // precision held to at least 2
    {1.0 / 3, 30, 0, "0.333333333333333315"},  // and at most 18
    {0.125, 2, 0, "0.12"},                     // exact tie: even digit
};

const WriterCase kFixedCases[] = {
    {5, 7, 3, "5.000"},
    {17520, 12, 0, "17520"},
    {208.33, 4, 1, "208.3"},
    {0, 7, 3, "0.000"},
    {-0.0001, 7, 3, "0.000"},  // no "-0.000"
    {-2.3, 7, 3, "-2.300"},
    {6.0, 7, 3, "6.000"},
    {1234.5678, 4, 3, "1235.000"},  // precision binds before the decimals
    {0.0006, 7, 3, "0.001"},
    {0.0004, 7, 3, "0.000"},
    {99.99996, 7, 3, "100.000"},
    {12346, 4, 0, "1.235E4"},  // more integer digits than the precision
    {12345678, 7, 3, "1.234568E007"},
    {1.5, 12, 0, "2"},
    {2.5, 12, 0, "2"},  // exact tie: even
    {-7.25, 7, 1, "-7.2"},
};

std::string general(const WriterCase& c) {
    return GeneralText(c.value, c.precision, c.digits).toStdString();
}
std::string fixed(const WriterCase& c) {
    return FixedText(c.value, c.precision, c.digits).toStdString();
}

}  // namespace

TEST(NumberText, GeneralTextCases) {
    for (const auto& c : kGeneralCases) {
        EXPECT_EQ(general(c), c.expected) << c.value << " p=" << c.precision << " e=" << c.digits;
    }
}

TEST(NumberText, FixedTextCases) {
    for (const auto& c : kFixedCases) {
        EXPECT_EQ(fixed(c), c.expected) << c.value << " p=" << c.precision << " d=" << c.digits;
    }
}

TEST(NumberText, FixedTextReadBackGivesTheSameText) {
    // The converter reads table cells back and writes them again: the text must not drift.
    for (double v : {-2.3, 0.0005, 123.4565, 9876543.21, 1e-9, 4.28571428572, 65432.1987}) {
        const QString text = FixedText(v, 7, 3);
        EXPECT_EQ(FixedText(StrToFloat(text), 7, 3), text) << v;
    }
}

TEST(NumberText, BoxTextConversions) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1800", 1800}, {"  -2.5 ", -2.5}, {"+3", 3},      {"1e3", 1000}, {"2.5E-2", 0.025},
        {".5", 0.5},    {"5.", 5},         {"\t7\r\n", 7}, {"1,5", {}},   {"", {}},
        {"   ", {}},    {"---", {}},       {"1 000", {}},  {"1.2.3", {}}, {"e5", {}},
        {"1e", {}},     {"inf", {}},       {"nan", {}},    {"0x10", {}},  {"1e999", {}},
        {"12a", {}},    {"\xc2\xb5", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_to_float(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
    }
}

// The one rule of every front-end reader: the syntax alone decides whether a token is a
// number; a magnitude too large for a double reads as an infinity (OutOfRange), one too small
// as 0. A box's text must convert to a finite value, so OutOfRange does not convert there.
TEST(NumberText, TokenRuleForValuesBeyondTheDoubleRange) {
    using S = NumberToken::Status;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string token;
        S status;
        double value;
    };
    const Case cases[] = {
        {"1e400", S::OutOfRange, inf},
        {"-1E999", S::OutOfRange, -inf},
        {"18" + std::string(308, '0'), S::OutOfRange, inf},  // 1.8e309 without exponent
        {"0." + std::string(400, '0') + "1", S::Ok, 0.0},
        {"0.01e311", S::OutOfRange, inf},
        {"1000e-311", S::Ok, 1e-308},  // in range once the digits are counted
        {"1e-400", S::Ok, 0.0},
        {"-0.0000001e-400", S::Ok, -0.0},
        {"1e99999999999999999999", S::OutOfRange, inf},  // exponent beyond any integer type
        {"1.7976931348623157e308", S::Ok, 1.7976931348623157e308},
        {"1,5", S::NotANumber, 0},
        {"1e+", S::NotANumber, 0},
        {"+.", S::NotANumber, 0},
        // The model's D exponent letter is no part of the front end's syntax.
        {"1.5D-3", S::NotANumber, 0},
        {"2d4", S::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const NumberToken read = read_number_token(c.token);
        EXPECT_EQ(read.status, c.status) << c.token;
        EXPECT_EQ(read.value, c.value) << c.token;
        EXPECT_EQ(std::signbit(read.value), std::signbit(c.value)) << c.token;
        // A box takes only what reads as a finite number.
        EXPECT_EQ(parse_number_token(c.token).has_value(), c.status == S::Ok) << c.token;
    }
}

// The parser's short cut for short tokens (exact digits times an exact power of ten) must
// round exactly as the full conversion does: compare both on many generated tokens.
TEST(NumberText, TokensConvertAsTheStandardConversionDoes) {
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    for (int i = 0; i < 200000; ++i) {
        std::string token = (next() % 4 == 0) ? "-" : "";
        const int whole = int(next() % 9);
        const int fraction = int(next() % 10);
        for (int d = 0; d < whole; ++d) token += char('0' + next() % 10);
        if (fraction > 0 || whole == 0) token += '.';
        for (int d = 0; d < fraction || (whole == 0 && d == 0); ++d)
            token += char('0' + next() % 10);
        if (next() % 3 == 0) token += "e" + std::to_string(int(next() % 60) - 30);
        const std::string_view digits = token[0] == '-' ? std::string_view(token).substr(1) : token;
        double expected = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), expected);
        if (token[0] == '-') expected = -expected;
        const NumberToken read = read_number_token(token);
        ASSERT_EQ(read.status, NumberToken::Status::Ok) << token;
        ASSERT_EQ(read.value, expected) << token;
        ASSERT_EQ(std::signbit(read.value), std::signbit(expected)) << token;
    }
}

TEST(NumberText, IntegerConversions) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    const Case cases[] = {
        {"17520", 17520},
        {" -4 ", -4},
        {"+9", 9},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"1.0", {}},
        {"1e3", {}},
        {"", {}},
        {"-", {}},
        {"99999999999999999999", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_to_integer(QString::fromLatin1(c.text)), c.expected) << c.text;
    }
}

TEST(NumberText, FailuresCarryTheExactMessageWithTheTextAsGiven) {
    try {
        StrToFloat(QStringLiteral(" 1,5 "));
        FAIL() << "no error";
    } catch (const NumberTextError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("' 1,5 ' is not a valid floating point value"));
    }
    try {
        StrToInt(QStringLiteral("2.5"));
        FAIL() << "no error";
    } catch (const NumberTextError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'2.5' is not a valid integer value"));
        EXPECT_STREQ(e.what(), "'2.5' is not a valid integer value");
    }
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("277.15")), 277.15);
    EXPECT_EQ(StrToInt(QStringLiteral("42")), 42);
}

TEST(NumberText, RoundHalfEven) {
    const std::pair<double, std::int64_t> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},   {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7},    {1e12 + 0.5, 1000000000000},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(round_half_even(value), expected) << value;
}

TEST(NumberText, PointSeparatorUnderACommaLocale) {
    // A German environment writes and reads "1,5"; the front end must not follow it.
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string saved_locale = saved ? saved : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name)) break;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    EXPECT_EQ(GeneralText(12.5, 15, 0), QStringLiteral("12.5"));
    EXPECT_EQ(FixedText(-2.3, 7, 3), QStringLiteral("-2.300"));
    EXPECT_EQ(FixedText(1234567, 12, 0), QStringLiteral("1234567"));  // no thousands separator
    EXPECT_EQ(text_to_float(QStringLiteral("2.75")), 2.75);
    EXPECT_EQ(text_to_float(QStringLiteral("2,75")), std::nullopt);

    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved_locale.c_str());
}
