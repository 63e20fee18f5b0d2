// Fixed-width fields against a plain printf reference.
#include "model/formats/fixed_width_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace quarn {
namespace {

std::string decimal(double v, int width, int decimals) {
    char out[64];
    format_decimal(out, v, width, decimals);
    return std::string(out, static_cast<std::size_t>(width));
}

std::string whole(long long v, int width) {
    char out[64];
    format_whole(out, v, width);
    return std::string(out, static_cast<std::size_t>(width));
}

// The reference: printf's correctly rounded %.*f, right-aligned, asterisks when too long.
std::string reference_decimal(double v, int width, int decimals) {
    char text[512];
    if (v == 0) v = 0;  // a negative zero carries no sign in the result files
    const int n = std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
    if (n > width) return std::string(static_cast<std::size_t>(width), '*');
    return text;
}

TEST(FixedWidthFormat, DecimalFieldsMatchPrintfOnManyValues) {
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> magnitude(-6, 9);
    const int layouts[][2] = {{10, 2}, {18, 3}};
    long compared = 0;
    for (int i = 0; i < 300000; ++i) {
        const double v = unit(random) * std::pow(10.0, magnitude(random));
        for (const auto& l : layouts) {
            ASSERT_EQ(decimal(v, l[0], l[1]), reference_decimal(v, l[0], l[1])) << "value " << v;
            ++compared;
        }
    }
    // Values on and next to rounding ties, where a scaled product would mislead.
    for (int k = -100000; k <= 100000; ++k) {
        const double tie = (k + 0.5) / 100;
        for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9)}) {
            ASSERT_EQ(decimal(v, 10, 2), reference_decimal(v, 10, 2)) << "value " << v;
            ASSERT_EQ(decimal(v - 273.15, 10, 2), reference_decimal(v - 273.15, 10, 2));
            compared += 2;
        }
    }
    EXPECT_GT(compared, 1000000);
}

TEST(FixedWidthFormat, DecimalFieldCases) {
    struct Case {
        double value;
        int width, decimals;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {4.5, 10, 2, "      4.50"},
        {0.5, 10, 2, "      0.50"},  // a 0 before the point
        {-0.5, 10, 2, "     -0.50"},
        {-0.001, 10, 2, "     -0.00"},  // negative, rounds to zero
        {-0.0, 10, 2, "      0.00"},    // a negative zero is not negative
        {0.125, 10, 2, "      0.12"},   // exact tie: to even, as printf
        {0.375, 10, 2, "      0.38"},
        {-999999.99, 10, 2, "-999999.99"},  // exactly fills the field
        {-1000000.0, 10, 2, "**********"},
        {-1234567.891, 10, 2, "**********"},
        {9999999.994, 10, 2, "9999999.99"},
        {9999999.996, 10, 2, "**********"},  // rounding carries into an eleventh character
        {1e300, 18, 3, "******************"},
        {-63.4234, 18, 3, "           -63.423"},
        {nan, 10, 2, "       NaN"},
        {inf, 10, 2, "       Inf"},
        {-inf, 18, 3, "              -Inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decimal(c.value, c.width, c.decimals), c.text) << c.value;
    }
}

TEST(FixedWidthFormat, WholeAndTextFields) {
    EXPECT_EQ(whole(1, 15), "              1");
    EXPECT_EQ(whole(-42, 10), "       -42");
    EXPECT_EQ(whole(9999999999LL, 10), "9999999999");
    EXPECT_EQ(whole(10000000000LL, 10), "**********");
    EXPECT_EQ(whole(-999999999LL, 10), "-999999999");
    EXPECT_EQ(whole(-1000000000LL, 10), "**********");
    EXPECT_EQ(whole(std::numeric_limits<long long>::min(), 25), "     -9223372036854775808");

    char out[16];
    format_text(out, "step", 10);
    EXPECT_EQ(std::string(out, 10), "      step");
    format_text(out, "longer than six", 6);
    EXPECT_EQ(std::string(out, 6), "longer");
}

}  // namespace
}  // namespace quarn
