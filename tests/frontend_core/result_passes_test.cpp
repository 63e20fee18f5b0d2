// Where the DISPLAY passes stop, and the points of a DRAW interval.
#include <gtest/gtest.h>

#include "frontend/core/ResultPasses.h"

using namespace quarn;

namespace {

// Checks how far rows of parsed results can be displayed and which points an interval picks from
// them. Texts are parsed into ResultRows first; the stop searches then scan a range of rows, the
// end excluded, and give back a row with a reason, while collect_interval and column_values copy
// numbers out by column. Parsing leaves two marks that the searches turn into different reasons: a
// token that is no number gives a reading error, and a value beyond a double gives bad data.
ResultRows parse(const char* text, int n) { return parse_result_text(QByteArray(text), n); }

// Three rows in the widths the cases parse with, 7 numbers for temperature and 5 for depth, so a
// search that meets no fault ends at row 3.
const char* const good_temperature = "h\r\n1 1 1 1 1 1 1\r\n2 2 2 2 2 2 2\r\n3 3 3 3 3 3 3\r\n";
const char* const good_depth = "h\r\n1 5 0 0 5\r\n2 5 0 0 5\r\n3 5 0 0 5\r\n";

}  // namespace

TEST(ResultPasses, TemperatureDepthStops) {
    struct Case {
        const char* name;
        const char* temperature;
        const char* depth;
        int row;
        PassStop why;
    };
    const Case cases[] = {
        {"all rows good", good_temperature, good_depth, 3, PassStop::None},
        {"temperature token bad in row 2", "h\r\n1 1 1 1 1 1 1\r\n2 x 2 2 2 2 2\r\n", good_depth, 1,
         PassStop::TemperatureReadingError},
        {"temperature value beyond a double", "h\r\n1 1 1 1 1 1 1e400\r\n", good_depth, 0,
         PassStop::TemperatureBadData},
        {"depth token bad in row 3", good_temperature,
         "h\r\n1 5 0 0 5\r\n2 5 0 0 5\r\n3 5 ** 0 5\r\n", 2, PassStop::DepthReadingError},
        {"depth value beyond a double", good_temperature, "h\r\n1 5 0 0 5\r\n2 -1e999 0 0 5\r\n", 1,
         PassStop::DepthBadData},
        // A short depth file reads as zeros beyond its end: no stop.
        {"depth file shorter", good_temperature, "h\r\n1 5 0 0 5\r\n", 3, PassStop::None},
        // The temperature error comes first when both files are bad in the same row.
        {"both bad in one row", "h\r\nq 1 1 1 1 1 1\r\n", "h\r\nq 5 0 0 5\r\n", 0,
         PassStop::TemperatureReadingError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultRows t = parse(c.temperature, 7);
        const ResultRows d = parse(c.depth, 5);
        // The temperature rows set the end of the search, and the row with a bad token has to be
        // inside it. In the case with x one row is good, and the stop is found at index 1, just
        // past it.
        const PassStopAt stop = find_temperature_depth_stop(t, d, 0, temperature_depth_rows(t));
        EXPECT_EQ(stop.row, c.row);
        EXPECT_EQ(stop.why, c.why);
    }
}

TEST(ResultPasses, StopSearchRespectsItsRange) {
    const ResultRows t = parse("h\r\n1 1 1 1 1 1 1\r\n2 1 1 1 1 1 1\r\n3 x 1 1 1 1 1\r\n", 7);
    const ResultRows d = parse(good_depth, 5);
    EXPECT_EQ(temperature_depth_rows(t), 3);
    // With nothing wrong in the range, the row returned is the range's end. The bad token sits in
    // row 2, which the range 0 to 2 leaves out and the range 2 to 3 takes in.
    EXPECT_EQ(find_temperature_depth_stop(t, d, 0, 2).why, PassStop::None);
    EXPECT_EQ(find_temperature_depth_stop(t, d, 0, 2).row, 2);
    EXPECT_EQ(find_temperature_depth_stop(t, d, 2, 3).row, 2);
}

TEST(ResultPasses, FluxBadDataCountsSwNetOnlyWhenDrawn) {
    const ResultRows f = parse("h\r\n1 1 1 1 1 1\r\n2 1 1 1 1 1e400\r\n", 6);
    // The overflow is in the sixth number of row 1, which counts as bad data when the flag is true
    // and is ignored when it is false.
    EXPECT_EQ(find_flux_stop(f, false, 0, f.rows_started()).why, PassStop::None);
    const PassStopAt with_sw = find_flux_stop(f, true, 0, f.rows_started());
    EXPECT_EQ(with_sw.why, PassStop::FluxBadData);
    EXPECT_EQ(with_sw.row, 1);

    const ResultRows bad = parse("h\r\n1 1 1 1 1 1\r\n2 1 1 abc 1 1\r\n", 6);
    // A bad token stops the pass even with the flag false, since its row could not be read.
    const PassStopAt stop = find_flux_stop(bad, false, 0, bad.rows_started());
    EXPECT_EQ(stop.why, PassStop::FluxReadingError);
    EXPECT_EQ(stop.row, 1);
}

TEST(ResultPasses, IntervalSelectsStepsInclusively) {
    const ResultRows rows = parse("h\r\n1 10 100\r\n2 20 200\r\n5 50 500\r\n7 70 700\r\n", 3);
    struct Case {
        double lower, upper;
        QList<double> steps;
    };
    // Bounds are compared with the step in column 0, not with row indexes: 5 to 5 picks the row at
    // index 2.
    const Case cases[] = {
        {5, 5, {5}},     // equal bounds: one row
        {2, 6, {2, 5}},  // both bounds inclusive
        {0, 10000, {1, 2, 5, 7}},
        {8, 10000, {}},
    };
    for (const Case& c : cases) {
        const IntervalPoints points = collect_interval(rows, c.lower, c.upper, {2, 1});
        EXPECT_EQ(points.steps, c.steps);
        // There is one list per chosen column even when no step matches, as with the bounds 8 to
        // 10000.
        ASSERT_EQ(points.values.size(), 2);
        ASSERT_EQ(points.values[0].size(), c.steps.size());
        for (int k = 0; k < c.steps.size(); ++k) {
            // Lists follow the order of the request {2, 1}, so the first holds column 2 (step *
            // 100) and the second column 1 (step * 10).
            EXPECT_DOUBLE_EQ(points.values[0][k], c.steps[k] * 100);
            EXPECT_DOUBLE_EQ(points.values[1][k], c.steps[k] * 10);
        }
    }
}

TEST(ResultPasses, ColumnValuesPadWithZerosBeyondTheFile) {
    const ResultRows rows = parse("h\r\n1 10\r\n2 20\r\n", 2);
    EXPECT_EQ(column_values(rows, 1, 0, 4), QList<double>({10, 20, 0, 0}));
}

// A long run, whose columns are filled side by side: every chosen column holds the numbers
// of the rows in the interval, in file order, up to the row limit.
TEST(ResultPasses, IntervalOfALongRunHoldsEveryRowInOrder) {
    QByteArray text = "h\r\n";
    constexpr int rows_written = 100000;
    for (int i = 1; i <= rows_written; ++i) {
        // Steps out of order here and there, and a third column with odd values.
        const int step = i % 1000 == 0 ? 5 : i;
        text += QByteArray::number(step) + ' ' + QByteArray::number(i * 0.5) + ' ' +
                QByteArray::number(-i % 97) + "\r\n";
    }
    const ResultRows rows = parse_result_text(text, 3);
    ASSERT_EQ(rows.row_count, rows_written);
    const IntervalPoints points = collect_interval(rows, 10, 90000, {2, 1}, 95000);
    std::vector<double> steps;
    std::vector<double> second;
    std::vector<double> third;
    // A plain loop over the same 95000 rows builds the expected lists, in file order.
    for (int i = 0; i < 95000; ++i) {
        const double step = rows.value(i, 0);
        if (step < 10 || step > 90000) continue;
        steps.push_back(step);
        second.push_back(rows.value(i, 1));
        third.push_back(rows.value(i, 2));
    }
    ASSERT_EQ(points.values.size(), 2);
    EXPECT_EQ(std::vector<double>(points.steps.begin(), points.steps.end()), steps);
    // Column 2 was asked for first, so values[0] is compared with third and values[1] with second.
    EXPECT_EQ(std::vector<double>(points.values[0].begin(), points.values[0].end()), third);
    EXPECT_EQ(std::vector<double>(points.values[1].begin(), points.values[1].end()), second);
    // 10 to 90000 is 89991 steps; the 90 multiples of 1000 among them were written as 5, which
    // leaves 89901.
    EXPECT_EQ(points.steps.size(), 90000 - 10 + 1 - 90);  // steps 1000, ..., 90000 read as 5
}
