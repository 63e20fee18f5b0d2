// Whole-token number syntax and exact conversion.
#include "model/formats/number_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace quarn {
namespace {

TEST(NumberSyntax, RealTokens) {
    struct Case {
        const char* token;
        NumberParse result;
        double value;
    };
    // Underflow and overflow differ: 1e-400 is ok and gives 0, while 1e400 is out_of_range. The
    // digits count as well as the exponent, so 1000e-311 is the subnormal 1e-308, not 0.
    const Case cases[] = {
        {"12", NumberParse::ok, 12},
        {"-3.5", NumberParse::ok, -3.5},
        {"+2", NumberParse::ok, 2},
        {".5", NumberParse::ok, 0.5},
        {"7.", NumberParse::ok, 7},
        {"1.5D-3", NumberParse::ok, 1.5e-3},
        {"1.5d+3", NumberParse::ok, 1.5e3},
        {"2E4", NumberParse::ok, 2e4},
        {"1e-400", NumberParse::ok, 0},
        {"1e400", NumberParse::out_of_range, 0},
        {"-1D400", NumberParse::out_of_range, 0},
        {"0.0001e-321", NumberParse::ok, 0},  // 1e-325: below the least subnormal
        {"1000e-311", NumberParse::ok, 1e-308},
        {"5.6tz", NumberParse::bad_syntax, 0},
        {"", NumberParse::bad_syntax, 0},
        {".", NumberParse::bad_syntax, 0},
        {"-", NumberParse::bad_syntax, 0},
        {"1e", NumberParse::bad_syntax, 0},
        {"1e+", NumberParse::bad_syntax, 0},
        {"nan", NumberParse::bad_syntax, 0},
        {"inf", NumberParse::bad_syntax, 0},
        {"0x10", NumberParse::bad_syntax, 0},
        {"1,5", NumberParse::bad_syntax, 0},
        {"--1", NumberParse::bad_syntax, 0},
    };
    for (const Case& c : cases) {
        // No row expects -99, so a parse that returns ok without storing a value fails the
        // comparison below. In the refused rows the 0 is a filler that is not compared.
        double v = -99;
        EXPECT_EQ(parse_real64(c.token, v), c.result) << c.token;
        if (c.result == NumberParse::ok) {
            EXPECT_EQ(v, c.value) << c.token;
        }
    }
}

// The comparison is exact, so an error of one unit in the last place fails. 9007199254740993 is
// 2^53 + 1, halfway between two doubles, and goes to the even one, 9007199254740992.
TEST(NumberSyntax, RealConversionIsCorrectlyRounded) {
    // Long and awkward decimal strings must give what strtod gives (correct rounding).
    const char* tokens[] = {"0.1",
                            "277.15",
                            "2.2250738585072011e-308",
                            "9007199254740993",
                            "0.30000000000000004441",
                            "123456789012345678901234567890e-10",
                            "1.00000000000000011102230246251565404236316680908203125"};
    for (const char* t : tokens) {
        double v = 0;
        ASSERT_EQ(parse_real64(t, v), NumberParse::ok) << t;
        EXPECT_EQ(v, std::strtod(t, nullptr)) << t;
    }
}

TEST(NumberSyntax, Real32RoundsOnceFromTheDecimalText) {
    // Rounding through double first would give the float below: one rounding only.
    const char* token = "1.00000005960464477539062500001";
    // The token lies just above 1 + 2^-24, the midpoint between 1 and the next float, 1 + 2^-23.
    // One rounding goes up; a double first drops the tiny excess, and the tie then goes to even,
    // down to 1.
    float f = 0;
    ASSERT_EQ(parse_real32(token, f), NumberParse::ok);
    EXPECT_EQ(f, std::strtof(token, nullptr));
    EXPECT_EQ(parse_real32("3.5", f), NumberParse::ok);
    EXPECT_EQ(f, 3.5f);
}

TEST(NumberSyntax, WholeTokens) {
    struct Case {
        const char* token;
        NumberParse result;
        int value;
    };
    // The syntax decides, not the value: 1.0 and 1e3 are whole in value but refused. 2147483647 is
    // the largest 32-bit int, and one more is reported as out_of_range instead of wrapping round.
    const Case cases[] = {
        {"1", NumberParse::ok, 1},
        {"+17", NumberParse::ok, 17},
        {"-4", NumberParse::ok, -4},
        {"2147483647", NumberParse::ok, 2147483647},
        {"2147483648", NumberParse::out_of_range, 0},
        {"1.0", NumberParse::bad_syntax, 0},
        {"1e3", NumberParse::bad_syntax, 0},
        {"+", NumberParse::bad_syntax, 0},
        {"", NumberParse::bad_syntax, 0},
        {"12a", NumberParse::bad_syntax, 0},
    };
    for (const Case& c : cases) {
        int v = -99;
        EXPECT_EQ(parse_whole32(c.token, v), c.result) << c.token;
        if (c.result == NumberParse::ok) {
            EXPECT_EQ(v, c.value) << c.token;
        }
    }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(NumberSyntax, RandomDecimalTextsConvertAsStrtodDoes) {
    // Texts like those of forcing files and wider: up to 20 digits, fractions, exponents.
    std::mt19937_64 random(7);
    // The point goes before digit number "at", counted from 0. With at = 0 the text starts with
    // the point, and with at >= n it has none; a text ending in a point does not arise here.
    std::uniform_int_distribution<int> digit(0, 9), length(1, 20), point(0, 21), exponent(-40, 40),
        form(0, 3);
    for (int i = 0; i < 200000; ++i) {
        std::string t = form(random) == 0 ? "-" : "";
        const int n = length(random);
        const int at = point(random);
        for (int k = 0; k < n; ++k) {
            if (k == at) t += '.';
            t += static_cast<char>('0' + digit(random));
        }
        // A quarter of the texts get an exponent. With at most 20 digits and exponents from -40 to
        // 40, values stay below 1e60, within a double's range but not always a float's.
        if (form(random) == 1) t += "E" + std::to_string(exponent(random));
        double d = 0;
        float f = 0;
        ASSERT_EQ(parse_real64(t, d), NumberParse::ok) << t;
        ASSERT_EQ(d, std::strtod(t.c_str(), nullptr)) << t;
        const float reference = std::strtof(t.c_str(), nullptr);
        // strtof gives an infinity of either sign on overflow, for which parse_real32 must report
        // out_of_range. Values too small for a float take the other branch: they are ok and must
        // equal the 0 or subnormal strtof gives.
        if (std::isinf(reference)) {
            ASSERT_EQ(parse_real32(t, f), NumberParse::out_of_range) << t;
        } else {
            ASSERT_EQ(parse_real32(t, f), NumberParse::ok) << t;
            ASSERT_EQ(f, reference) << t;
        }
    }
}

}  // namespace
}  // namespace quarn
