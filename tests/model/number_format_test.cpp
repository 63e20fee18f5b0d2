// The report numbers: the texts of printf's "%.*f" and "%.*g" in the C locale.
#include "model/support/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace quarn {
namespace {

// In the fixed column digits counts places after the point, in the general column significant
// digits: 123456789.0 with 6 gives "123456789.000000" in one and "1.23457e+08" in the other.
TEST(NumberFormat, WritesWhatTheReportsAlwaysWrote) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int digits;
        const char* fixed;
        const char* general;
    };
    const Case cases[] = {
        {0.125, 2, "0.12", "0.12"},  // a tie of the exact binary value goes to even
        {2.675, 2, "2.67", "2.7"},   // 2.675 lies below 2.675 in binary
        {-0.0, 3, "-0.000", "-0"},
        {1e-5, 6, "0.000010", "1e-05"},
        {123456789.0, 6, "123456789.000000", "1.23457e+08"},
        {0.5, 0, "0", "0.5"},
        {inf, 4, "inf", "inf"},
        {-inf, 4, "-inf", "-inf"},
        {std::nan(""), 4, "nan", "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixed_number_text(c.value, c.digits), c.fixed) << c.value;
        // The row with 0 digits asks for one significant digit here, as printf takes a %g
        // precision of 0 as 1.
        EXPECT_EQ(significant_number_text(c.value, c.digits == 0 ? 1 : c.digits), c.general)
            << c.value;
    }
}

TEST(NumberFormat, AgreesWithPrintfOnManyValues) {
    std::mt19937_64 random(20240101);
    for (int i = 0; i < 40000; ++i) {
        double value;
        if (i % 2 == 0) {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);  // any double, NaNs and extremes too
        } else {
            // An ordinary magnitude: 0 to 9999.9999 in steps of 0.0001, scaled by a power of two
            // from 2^-20 to 2^19, so it stays below about 5.3e9.
            value = std::ldexp(static_cast<double>(random() % 100000000) / 1e4,
                               static_cast<int>(random() % 40) - 20);
        }
        for (const int digits : {1, 2, 3, 4, 6, 10, 17}) {
            // The longest text is a negative value near 1.8e308 at 17 digits: sign, 309 digits,
            // point and 17 places make 328 characters, plus the terminating null.
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", digits, value);
            ASSERT_EQ(fixed_number_text(value, digits), expected) << digits;
            std::snprintf(expected, sizeof expected, "%.*g", digits, value);
            ASSERT_EQ(significant_number_text(value, digits), expected) << digits;
        }
    }
}

}  // namespace
}  // namespace quarn
