// The readers' fast path for plain decimals against the general number parser, and the
// compact codes of result rows against the numbers read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frontend/core/NumberText.h"
#include "frontend/core/ResultFileReader.h"
#include "frontend/core/ResultTableModel.h"

using namespace quarn;

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fast path's reading of a whole token, or false when it leaves the token to the parser.
bool fast_read(const std::string& token, double& value) {
    PlainDecimal d;
    if (!scan_plain_decimal(token.data(), token.data() + token.size(), d)) return false;
    if (d.stop != token.data() + token.size()) return false;
    value = d.value();
    return true;
}

}  // namespace

TEST(PlainDecimal, AgreesWithTheGeneralParserOnAwkwardFields) {
    struct Case {
        const char* token;
        bool fast;  // the fast path takes the whole token
    };
    const Case cases[] = {
        {"0", true},
        {"-0", true},
        {"-0.00", true},
        {"+0.000", true},
        {"4.50", true},
        {"-0.25", true},
        {".5", true},
        {"-.5", true},
        {"7.", true},
        {"+7.", true},
        {"0.1", true},
        {"0.3", true},
        {"2.675", true},
        {"-1.005", true},
        {"123456789012345", true},
        {"12345678901234.5", true},
        {"0.00000000000001", true},
        {"0.000000000000001", false},  // 16 digits with the leading zero
        {"000000000000001", true},
        {"9007199254740.99", true},
        {"2147483.647", true},
        {"-2147483.648", true},
        {"1752000", true},
        {"1234567890123456", false},    // 16 digits: the parser's exact rule does not apply
        {"0000000000000001.5", false},  // leading zeros count as digits
        {"99999999999999999999", false},
        {"1e5", false},
        {"-2.5e+1", false},
        {"1E-5", false},
        {"1.2.3", false},
        {"1,5", false},
        {"5.6tz", false},
        {"-", false},
        {".", false},
        {"+.", false},
        {"", false},
        {"**********", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        double fast = 0;
        ASSERT_EQ(fast_read(c.token, fast), c.fast);
        if (!c.fast) continue;
        const NumberToken general = read_number_token(c.token);
        ASSERT_EQ(general.status, NumberToken::Status::Ok);
        EXPECT_TRUE(same_bits(fast, general.value)) << fast << " vs " << general.value;
    }
}

TEST(PlainDecimal, AgreesWithTheGeneralParserOnManyFixedWidthFields) {
    // Fields as "%W.Df" writes them, and longer ones, over a wide spread of magnitudes.
    std::mt19937_64 random(20261224);
    std::uniform_int_distribution<int> decimals(0, 6);
    std::uniform_int_distribution<int> exponent(-8, 14);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    char text[64];
    for (int i = 0; i < 200000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        std::snprintf(text, sizeof text, "%.*f", decimals(random), v);
        double fast = 0;
        if (!fast_read(text, fast)) continue;  // more than 15 digits
        const NumberToken general = read_number_token(text);
        ASSERT_EQ(general.status, NumberToken::Status::Ok) << text;
        ASSERT_TRUE(same_bits(fast, general.value)) << text;
    }
}

// Every number of a result file, held as a code or aside, reads back bit for bit as the
// general parser reads its token.
TEST(ResultRowsCodes, HoldEveryNumberAsRead) {
    const std::vector<std::vector<const char*>> rows = {
        {"1", "-0.00", "0.000", "4.5", "2147483.646"},
        {"2.5", "2147483.647", "-2147483.647", "0.0001", "1e-3"},
        {"3.0", "1.23456789", "-0", "1E400", "12345678901234.5"},
        {"2147483647", "2147483648", "-0.001", "+7.", ".125"},
        {"-5", "99999999999999999999", "0000000000000001.5", "-1E-400", "6.02e23"},
    };
    std::string text = "header\r\n";
    for (const auto& row : rows) {
        for (const char* token : row) text += std::string("   ") + token;
        text += "\r\n";
    }
    const ResultRows read = parse_result_text(QByteArray::fromStdString(text), 5);
    ASSERT_EQ(read.row_count, static_cast<int>(rows.size()));
    ASSERT_FALSE(read.has_failure());
    ResultTableModel table(5, 2);
    table.set_grid_size(5, read.row_count + 1);
    table.write_rows(read, 0, read.row_count);
    for (int i = 0; i < read.row_count; ++i) {
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(rows[i][c]);
            const double expected = read_number_token(rows[i][c]).value;
            EXPECT_TRUE(same_bits(read.value(i, c), expected)) << read.value(i, c);
            // The table takes the codes over; it keeps the number, a zero's sign included.
            EXPECT_EQ(table.number(i, c), expected);
            EXPECT_TRUE(same_bits(table.number(i, c), expected)) << table.number(i, c);
        }
    }
    EXPECT_EQ(read.out_of_range.row, 2);
}

TEST(ResultRowsCodes, CodeOfANumberByColumn) {
    struct Case {
        double value;
        int column;
        std::int32_t code;
    };
    const Case cases[] = {
        {17, 0, 17},
        {2.5, 0, ResultRows::kOtherCode},
        {4.5, 1, 4500},
        {-0.001, 3, -1},
        {0.0001, 1, ResultRows::kOtherCode},
        {-0.0, 2, ResultRows::kNegativeZeroCode},
        {-0.0, 0, ResultRows::kNegativeZeroCode},
        {2147483.646, 1, 2147483646},
        {2147483.647, 1, ResultRows::kOtherCode},
        {-2147483.646, 1, -2147483646},
        {-2147483.647, 1, ResultRows::kOtherCode},
        {HUGE_VAL, 1, ResultRows::kOtherCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(result_code(c.value, c.column), c.code);
    }
}
