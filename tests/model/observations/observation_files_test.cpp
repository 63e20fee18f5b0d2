// The observation readers: rows kept, rows skipped, and the reports of bad rows.
#include "model/observations/observation_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/input_error.h"

namespace quarn {
namespace {

// Joins the data folder macro, set when the tests are built, with the fixture's file name. The
// macro is wrapped in std::string because + cannot join two plain literals.
std::string fixture(const std::string& name) {
    return std::string(QUARN_TEST_DATA_DIR) + "/observations/" + name;
}

// Rows that carry a step go to rows in file order, while a row without one is left out and only
// counted.
TEST(ObservationFiles, TemperatureRowsQuotesBlanksAndRowsWithoutStep) {
    const TemperatureObservations t =
        read_temperature_observations(fixture("profiles_mixed_rows.csv"));
    // ASSERT ends the test here if the count is wrong, so rows[2] below is not read out of range.
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows_without_step, 1);
    // A quoted field holding a comma does not shift the columns after it.
    EXPECT_EQ(t.rows[0].step, 10);
    // Values such as 0.5, 4.25 and -0.5 are exact in binary, so plain equality is enough.
    EXPECT_EQ(t.rows[0].depth_m, 0.5);
    EXPECT_EQ(t.rows[0].temp_c, 4.25);
    EXPECT_EQ(t.rows[0].line, 3);
    EXPECT_EQ(t.rows[1].temp_c, -0.5);  // blanks around the number
    EXPECT_EQ(t.rows[1].depth_m, 12);
    EXPECT_EQ(t.rows[2].line, 6);  // the blank line 5 is skipped but counted
    EXPECT_EQ(t.rows[2].temp_c, 10);
}

TEST(ObservationFiles, IceEventsAndThickness) {
    const IceEvents e = read_ice_events(fixture("ice_events.csv"));
    ASSERT_EQ(e.events.size(), 2u);
    EXPECT_EQ(e.rows_without_step, 1);
    EXPECT_EQ(e.events[0].step, 36);
    EXPECT_EQ(e.events[0].kind, IceEventKind::ice_on);
    EXPECT_EQ(e.events[1].step, 2220);
    EXPECT_EQ(e.events[1].kind, IceEventKind::ice_off);

    const IceThicknessObservations th =
        read_ice_thickness_observations(fixture("ice_thickness.csv"));
    ASSERT_EQ(th.rows.size(), 1u);
    EXPECT_EQ(th.rows[0].step, 996);
    // The column is total_ice_cm and the field is in metres, so 0.38 stands for 38 cm. The
    // conversion may round the last bits, which EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(th.rows[0].thickness_m, 0.38);
}

TEST(ObservationFiles, BadRowsNameFileAndLine) {
    using Reader = std::function<void(const std::string&)>;
    // The three readers return different types. These wrappers drop the result so that one table
    // can hold them all under one signature.
    const Reader temperature = [](const std::string& p) { read_temperature_observations(p); };
    const Reader ice = [](const std::string& p) { read_ice_events(p); };
    const Reader thickness = [](const std::string& p) { read_ice_thickness_observations(p); };
    struct Case {
        const char* file;
        Reader read;
        const char* message;
    };
    // A bad field is reported as file, line, column and the text found. A file that is empty or
    // cannot be opened has no line to name, so its message goes straight from file name to reason.
    const Case cases[] = {
        {"bad_temperature_value.csv", temperature,
         "bad_temperature_value.csv:3: temp_C: expected a number, found \"4x\""},
        {"bad_step_fraction.csv", temperature,
         "bad_step_fraction.csv:3: step: expected a whole number, found \"6.5\""},
        {"bad_step_zero.csv", temperature,
         "bad_step_zero.csv:2: step: expected a whole number >= 1, found \"0\""},
        {"bad_negative_depth.csv", temperature,
         "bad_negative_depth.csv:2: depth_m: expected a value >= 0, found \"-1\""},
        {"bad_short_row.csv", temperature,
         "bad_short_row.csv:2: temp_C: expected a number, found only 2 fields"},
        {"bad_missing_column.csv", temperature,
         "bad_missing_column.csv:1: header: expected a column named \"depth_m\", found none"},
        {"bad_open_quote.csv", temperature,
         "bad_open_quote.csv:2: a quoted field is not closed on its line"},
        {"bad_ice_event.csv", ice,
         "bad_ice_event.csv:3: event: expected ice_on or ice_off, found \"thaw\""},
        {"bad_negative_thickness.csv", thickness,
         "bad_negative_thickness.csv:2: total_ice_cm: expected a value >= 0, found \"-2\""},
        {"empty.csv", ice, "empty.csv: the file is empty: expected a header line"},
        {"no_such_file.csv", thickness, "no_such_file.csv: cannot open the file"},
    };
    for (const Case& c : cases) {
        try {
            c.read(fixture(c.file));
            // ADD_FAILURE records the failure without leaving the loop, so the remaining files are
            // still tried.
            ADD_FAILURE() << c.file << ": no error";
        } catch (const InputError& e) {
            // The message is searched for, not compared whole, because the fixture folder may
            // stand before the file name.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.file << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace quarn
