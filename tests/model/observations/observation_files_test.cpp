// The observation readers: rows kept, rows skipped, and the reports of bad rows.
#include "model/observations/observation_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "model/support/input_error.h"
#include "tests/text_files.h"

namespace quarn {
namespace {

// Names a prepared file in the test data folder. The path need not exist: the missing-file case
// below relies on getting a path that cannot be opened.
std::string fixture(const std::string& name) {
    return std::string(QUARN_TEST_DATA_DIR) + "/observations/" + name;
}

TEST(ObservationFiles, TemperatureRowsQuotesBlanksAndRowsWithoutStep) {
    const TemperatureObservations t =
        read_temperature_observations(fixture("profiles_mixed_rows.csv"));
    // ASSERT, not EXPECT: with fewer rows the indexing below would read past the end of the
    // vector.
    ASSERT_EQ(t.rows.size(), 3u);
    // The row without a step is counted but not stored, so the indexes below run over the kept
    // rows and do not match positions in the file.
    EXPECT_EQ(t.rows_without_step, 1);
    // A quoted field holding a comma does not shift the columns after it.
    EXPECT_EQ(t.rows[0].step, 10);
    EXPECT_EQ(t.rows[0].depth_m, 0.5);
    EXPECT_EQ(t.rows[0].temp_c, 4.25);
    // Lines are counted from 1 with the header included, so a message can point at the row in the
    // file.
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
    // The file gives centimetres and the reader stores metres, so 38 becomes 0.38. The conversion
    // may differ in the last bit, hence the comparison with a small tolerance where steps are
    // compared exactly.
    EXPECT_DOUBLE_EQ(th.rows[0].thickness_m, 0.38);
}

TEST(ObservationFiles, BadRowsNameFileAndLine) {
    using Reader = std::function<void(const std::string&)>;
    // The lambdas drop the readers' results, whose types differ, so that one table can hold all
    // three readers.
    const Reader temperature = [](const std::string& p) { read_temperature_observations(p); };
    const Reader ice = [](const std::string& p) { read_ice_events(p); };
    const Reader thickness = [](const std::string& p) { read_ice_thickness_observations(p); };
    struct Case {
        const char* file;
        Reader read;
        const char* message;
    };
    // Where a row or header is at fault the message gives file, line and column or field; an empty
    // or unopenable file has no line to name. An open quote is reported at the line where it
    // starts, though the reader notices it at the end of the file.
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
         "bad_open_quote.csv:2: a field in quotes: expected its closing quote, found the end of "
         "the file"},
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
            // Reached when the reader returns without throwing. It records the failure and lets
            // the loop go on to the remaining cases.
            ADD_FAILURE() << c.file << ": no error";
        } catch (const InputError& e) {
            // Looks for the text anywhere in the message, since the folder in front of the file
            // name depends on the build.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.file << ": " << e.what();
        }
    }
}

std::string write_case(const std::string& name, const std::string& text) {
    // A folder of its own: the CSV table tests also write a decimal_comma.csv, with the same
    // output root, and the two must not overwrite each other when tests run side by side.
    const std::filesystem::path folder =
        std::filesystem::path(QUARN_TEST_OUTPUT_DIR) / "observation_files";
    // Succeeds when the folder is already there, so each call can make it without a setup step.
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    test::write_text(path, text);
    return path;
}

// Values no observation can have, and rows that can be read two ways, are refused with the
// file and line; values at the limits are kept.
TEST(ObservationFiles, ImpossibleAndAmbiguousRowsAreRefused) {
    using Reader = std::function<void(const std::string&)>;
    const Reader temperature = [](const std::string& p) { read_temperature_observations(p); };
    const Reader ice = [](const std::string& p) { read_ice_events(p); };
    const Reader thickness = [](const std::string& p) { read_ice_thickness_observations(p); };
    struct Case {
        const char* name;
        const char* text;
        Reader read;
        const char* message;
    };
    // nan and inf fail as numbers, before a limit is looked at, whereas 1e308 is a valid finite
    // double that the limits alone refuse. A decimal comma shows up as a surplus field: 7,12,5 has
    // three fields under a two-column header, and is refused rather than read as 12 cm.
    const Case cases[] = {
        {"below_absolute_zero.csv", "step,depth_m,temp_C\n1,0,4\n2,0,-300\n", temperature,
         "below_absolute_zero.csv:3: temp_C: expected a water temperature from -273.15 (absolute "
         "zero) to 100 (boiling) degrees C, found \"-300\""},
        {"just_below_zero.csv", "step,depth_m,temp_C\n1,0,-273.16\n", temperature,
         "just_below_zero.csv:2: temp_C: expected a water temperature from -273.15"},
        {"absurd_temperature.csv", "step,depth_m,temp_C\n1,0,1e308\n", temperature,
         "absurd_temperature.csv:2: temp_C: expected a water temperature from -273.15 (absolute "
         "zero) to 100 (boiling) degrees C, found \"1e308\""},
        {"nan_temperature.csv", "step,depth_m,temp_C\n1,0,nan\n", temperature,
         "nan_temperature.csv:2: temp_C: expected a number, found \"nan\""},
        {"inf_depth.csv", "step,depth_m,temp_C\n1,inf,4\n", temperature,
         "inf_depth.csv:2: depth_m: expected a number, found \"inf\""},
        {"absurd_depth.csv", "step,depth_m,temp_C\n1,1e308,4\n", temperature,
         "absurd_depth.csv:2: depth_m: expected a depth <= 11000 m (no water is deeper), found "
         "\"1e308\""},
        {"absurd_ice.csv", "step,total_ice_cm\n1,1e308\n", thickness,
         "absurd_ice.csv:2: total_ice_cm: expected a thickness <= 10000 cm, found \"1e308\""},
        {"decimal_comma.csv", "step,depth_m,temp_C\n1,0,4\n2,0,12,5\n", temperature,
         "decimal_comma.csv:3: expected at most 3 fields as the header has, found 4"},
        {"decimal_comma_ice.csv", "step,total_ice_cm\n7,12,5\n", thickness,
         "decimal_comma_ice.csv:2: expected at most 2 fields"},
        {"temp_twice.csv", "step,depth_m,temp_C,temp_C\n1,0,4,5\n", temperature,
         "temp_twice.csv:1: header: expected each column named once, found \"temp_C\" as "
         "columns 3 and 4"},
        {"step_twice.csv", "step,event,step\n1,ice_on,2\n", ice,
         "step_twice.csv:1: header: expected each column named once, found \"step\""},
        {"plus_minus_step.csv", "step,event\n+-3,ice_on\n", ice,
         "plus_minus_step.csv:2: step: expected a whole number, found \"+-3\""},
    };
    for (const Case& c : cases) {
        try {
            c.read(write_case(c.name, c.text));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // The limits themselves belong to the valid range: -273.15 is kept where -273.16 is refused
    // above, and so are 11000 m and 100 degrees. The last row ends in two empty fields, which do
    // not count against the three columns of the header.
    const TemperatureObservations edges = read_temperature_observations(
        write_case("edges.csv", "step,depth_m,temp_C\n1,0,-273.15\n2,11000,100\n3,0,0,,\n"));
    ASSERT_EQ(edges.rows.size(), 3u);
    EXPECT_EQ(edges.rows[1].temp_c, 100);
}

// A spreadsheet's UTF-8 byte-order mark before the header is no part of the first name.
TEST(ObservationFiles, AByteOrderMarkIsAccepted) {
    // In the three files below step is the first column, so a mark left on the name would make the
    // lookup of "step" fail.
    const std::string bom = "\xEF\xBB\xBF";
    const TemperatureObservations t = read_temperature_observations(
        write_case("bom_profiles.csv", bom + "step,depth_m,temp_C\r\n4,1,7.5\r\n"));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].step, 4);
    EXPECT_EQ(t.rows[0].temp_c, 7.5);
    const IceEvents e = read_ice_events(write_case("bom_ice.csv", bom + "step,event\n9,ice_off\n"));
    ASSERT_EQ(e.events.size(), 1u);
    EXPECT_EQ(e.events[0].kind, IceEventKind::ice_off);
    const IceThicknessObservations th = read_ice_thickness_observations(
        write_case("bom_thickness.csv", bom + "step,total_ice_cm\n9,20\n"));
    ASSERT_EQ(th.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(th.rows[0].thickness_m, 0.2);
}

// Rows read but not usable as they are: counted, with the first line, one note per kind.
TEST(ObservationFiles, RowsTheRunCannotPlaceAreNotedWithCounts) {
    // The set is filled by hand from three separate files; the notes then need the lake depth and
    // the last result step, which the readers do not know.
    ObservationSet set;
    set.temperature =
        read_temperature_observations(write_case("notes_profiles.csv",
                                                 "step,depth_m,temp_C\n"
                                                 "1,0,4\n"       // 2: fine
                                                 "2,21,4\n"      // 3: at the bottom exactly, fine
                                                 "3,21.5,4\n"    // 4: deeper than the lake
                                                 ",0,4\n"        // 5: no step
                                                 "100,0,4\n"     // 6: the last line, fine
                                                 "101,30,4\n"    // 7: deeper and after the run
                                                 "500,0,4\n"));  // 8: after the run
    set.ice = read_ice_events(write_case("notes_ice.csv", "step,event\n50,ice_on\n101,ice_off\n"));
    set.ice_thickness = read_ice_thickness_observations(
        write_case("notes_thickness.csv", "step,total_ice_cm\n100,3\n"));
    EXPECT_EQ(
        observation_notes(set, 21, 100),
        (std::vector<std::string>{
            "notes_profiles.csv: 1 row without a step (outside the forcing period), not used.",
            "notes_profiles.csv: 2 rows deeper than the lake (21 m), first at line 4: "
            "compared with the bottom temperature.",
            "notes_profiles.csv: 2 rows at a step after the run's last result line (100), "
            "first at line 7: not used.",
            "notes_ice.csv: 1 row at a step after the run's last result line (100), at line "
            "3: not used."}));
    // A depth of 40 m takes in 21.5 and 30, and a last step of 600 takes in 101 and 500, so the
    // depth and step notes disappear. The missing step does not depend on either argument.
    EXPECT_TRUE(observation_notes(set, 40, 600).size() == 1u);  // only the row without a step
}

}  // namespace
}  // namespace quarn
