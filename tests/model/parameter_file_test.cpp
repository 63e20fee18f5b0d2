// Reading "par.inf" into LakeParameters.
#include "model/formats/parameter_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/support/input_error.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::default_par_lines;
using test::par_text;
using test::ScratchFolder;

// Writes the lines with CRLF endings into a new scratch folder as "par.inf" and reads them back,
// so each test goes through the real file reader instead of a string parser. The default tail adds
// one empty line after the last value; a test that needs a file cut short or extra values passes
// its own. The folder is a local, so it outlives the read in the return expression.
LakeParameters read_lines(const std::vector<std::string>& lines, const std::string& tail = "\r\n") {
    ScratchFolder folder;
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    test::write_file(folder.file("par.inf"), text + tail);
    return read_parameter_file(folder.file("par.inf"));
}

// The error message of reading these lines, with the folder removed from the file name.
std::string error_of(const std::vector<std::string>& lines, const std::string& tail = "\r\n") {
    // Only InputError is turned into text. Any other exception leaves the helper and fails the
    // test instead of passing for a message.
    try {
        read_lines(lines, tail);
    } catch (const InputError& e) {
        const std::string m = e.what();
        // The scratch folder's path comes before the file name, so the text is cut to start at
        // "par.inf" and tests can compare it from its first character. A message without the name
        // is returned whole.
        const std::size_t at = m.find("par.inf");
        return at == std::string::npos ? m : m.substr(at);
    }
    // The tests compare with this exact text to show that a file was accepted, so it must stay in
    // step with them.
    return "no error";
}

TEST(ParameterFile, FrontEndDefaultFile) {
    const LakeParameters p = read_lines(default_par_lines("forcing.txt", 1));
    EXPECT_EQ(p.step_count, 9999);
    EXPECT_EQ(p.latitude, 59.42);
    EXPECT_EQ(p.wind_height, 10);
    EXPECT_EQ(p.temperature_height, 2);
    EXPECT_EQ(p.lake_depth, 21);
    EXPECT_EQ(p.sediment_edge_depth, 5);
    EXPECT_EQ(p.fetch, 5000);
    EXPECT_EQ(p.water_albedo, 0.07);
    EXPECT_EQ(p.ice_albedo, 0.6);
    EXPECT_EQ(p.snow_albedo, 0.6);
    EXPECT_EQ(p.time_step, 1800);
    EXPECT_EQ(p.water_optics.band_count, 1);
    EXPECT_EQ(p.initial_bottom_temp, 277.15);
    EXPECT_EQ(p.initial_ml_depth, 21);  // lake mixed: the lake depth, not line 16's 18
    EXPECT_EQ(p.initial_shape_factor, 0.5);
    EXPECT_TRUE(p.sediments_on);
    EXPECT_EQ(p.forcing_file_name, "forcing.txt");
    EXPECT_FALSE(p.pause_switch);
    EXPECT_EQ(p.forcing_type, 1);
    EXPECT_EQ(p.first_julian_day, 1.0f);
    EXPECT_EQ(p.initial_ml_temp, 0.5 + 273.15);
    EXPECT_EQ(p.initial_ice_thickness, 0);
    EXPECT_EQ(p.initial_ice_temp, 0.5 + 273.15);
    // The comparison is exact, so the expected value repeats the shortened pi of 3.1415927. A
    // fuller pi would change the last digits and fail.
    EXPECT_EQ(p.coriolis_parameter, 1.458e-4 * std::sin(59.42 * 3.1415927 / 180));
    EXPECT_EQ(p.sediment_edge_temp, 277.13);
}

// Each case replaces one line of an otherwise default file and checks the one field it feeds. The
// fields have different types, so every getter converts to double and a single table can hold them
// all.
TEST(ParameterFile, LineRules) {
    struct Case {
        int line;
        const char* text;
        const char* what;
        double expected;
        // A plain function pointer: the lambdas below convert to it only because they capture
        // nothing.
        double (*field)(const LakeParameters&);
    };
    auto steps = [](const LakeParameters& p) { return double(p.step_count); };
    auto bands = [](const LakeParameters& p) { return double(p.water_optics.band_count); };
    auto sediments = [](const LakeParameters& p) { return double(p.sediments_on); };
    auto pause = [](const LakeParameters& p) { return double(p.pause_switch); };
    auto depth = [](const LakeParameters& p) { return p.lake_depth; };
    auto name_length = [](const LakeParameters& p) { return double(p.forcing_file_name.size()); };
    const Case cases[] = {
        {1, "9999.7", "truncated", 9999, steps},
        {1, "-0.5", "truncated toward zero", 0, steps},
        {1, "-3", "negative", -3, steps},
        {13, "1", "transparent water", 2, bands},
        {13, "1.5", "no preset", 0, bands},
        {13, "-1", "typed text", 0, bands},
        {19, "0", "off", 0, sediments},
        {19, "0.5", "on", 1, sediments},
        {19, "-1", "on", 1, sediments},
        {21, "1", "pause on", 1, pause},
        {21, "1   ", "trailing blanks", 1, pause},
        {21, " 1", "leading blank", 0, pause},
        {21, "1.0", "not the text 1", 0, pause},
        {21, "2", "front end's value", 0, pause},
        {6, "21 m", "unit after a blank", 21, depth},
        {6, "2.1D1", "D exponent", 21, depth},
        {20, "data/my forcing.txt   ", "trailing blanks dropped", 19, name_length},
    };
    // The default lines are built anew in each pass, so one case's replacement cannot leak into
    // the next.
    for (const Case& c : cases) {
        std::vector<std::string> lines = default_par_lines();
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        EXPECT_EQ(c.field(read_lines(lines)), c.expected)
            << "line " << c.line << " \"" << c.text << "\": " << c.what;
    }
}

TEST(ParameterFile, InitialStateFromTheFileWhenLine14IsNotZero) {
    std::vector<std::string> lines = default_par_lines();
    lines[13] = "1";
    lines[15] = "18";
    lines[17] = "0.6";
    lines[25] = "3.5";
    lines[26] = "0.2";
    lines[27] = "-2";
    const LakeParameters p = read_lines(lines);
    EXPECT_EQ(p.initial_ml_depth, 18);
    EXPECT_EQ(p.initial_shape_factor, 0.6);
    EXPECT_EQ(p.initial_ml_temp, 3.5 + 273.15);
    EXPECT_EQ(p.initial_ice_thickness, 0.2);
    EXPECT_EQ(p.initial_ice_temp, -2 + 273.15);
}

TEST(ParameterFile, BareLineFeedsAndTextAfterLine28) {
    std::string text;
    for (const std::string& l : default_par_lines()) text += l + "\n";
    ScratchFolder folder;
    // Reading stops after the 28th value, so the trailing text is never parsed as a number and
    // raises no error.
    test::write_file(folder.file("par.inf"), text + "anything\nat all\n");
    EXPECT_EQ(read_parameter_file(folder.file("par.inf")).time_step, 1800);
}

TEST(ParameterFile, Failures) {
    struct Case {
        int line;          // 1-based line to replace; 0: none
        const char* text;  // replacement
        const char* tail;  // what follows line 28
        const char* message;
    };
    const Case cases[] = {
        {12, "5.6tz", "\r\n", "par.inf:12: time step: expected a number, found \"5.6tz\""},
        {3, "abc", "\r\n", "par.inf:3: latitude: expected a number, found \"abc\""},
        {23, "1.0", "\r\n", "par.inf:23: forcing type: expected a whole number, found \"1.0\""},
        {23, "3", "\r\n",
         "par.inf:23: forcing type: expected 1 (Type B) or 2 (Type A), found \"3\""},
        {12, "0", "\r\n", "par.inf:12: time step: expected a positive number of minutes"},
        {6, "0", "\r\n", "par.inf:6: lake depth: expected a positive depth"},
        {3, "90.5", "\r\n", "par.inf:3: latitude: expected degrees from -90 to 90"},
        {3, "-1e300", "\r\n", "par.inf:3: latitude: expected degrees from -90 to 90"},
        {1, "3e9", "\r\n", "par.inf:1: number of steps: expected a value within 32 bits"},
        {20, "", "\r\n", "par.inf:20: forcing file name: expected the name of a file"},
        // The front end writes line 27 as typed: when empty, line 28 is read as the ice
        // thickness, the empty line 29 is skipped and the file ends.
        {27, "", "\r\n",
         "par.inf:30: initial ice temperature: expected a number, found the end of the file"},
        {0, "", "", "par.inf:28: initial ice temperature: expected a number, found the end"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = default_par_lines();
        if (c.line > 0) lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        if (c.line == 0) lines.pop_back();
        const std::string m = error_of(lines, c.tail);
        // rfind with position 0 can match only at the start, so this is a prefix test: the table
        // may leave out the end of a long message.
        EXPECT_EQ(m.rfind(c.message, 0), 0u) << "expected: " << c.message << "\n   found: " << m;
    }
}

TEST(ParameterFile, TypeATimeStepOfMoreThanSixHoursIsRejected) {
    std::vector<std::string> lines = default_par_lines("f.txt", 2);
    lines[11] = "360";
    // The limit itself is allowed: 360 minutes times 60 is 21600 s. One minute more is refused.
    EXPECT_EQ(read_lines(lines).time_step, 21600);
    lines[11] = "361";
    EXPECT_EQ(error_of(lines).rfind("par.inf:12: time step: expected at most 360 minutes", 0), 0u);
    // Type B has no such limit.
    lines[22] = "1";
    EXPECT_EQ(read_lines(lines).time_step, 361 * 60);
}

TEST(ParameterFile, InitialStateOutsideItsRangeIsRejectedOnlyWhenUsed) {
    struct Case {
        int line;  // 1-based
        const char* text;
        const char* message;  // with the initial state read from the file
    };
    const Case cases[] = {
        {18, "0.9", "par.inf:18: initial shape factor: expected a value from 0.5 to 0.8"},
        {18, "0.49", "par.inf:18: initial shape factor: expected a value from 0.5 to 0.8"},
        {16, "21.5",
         "par.inf:16: initial mixed layer depth: expected a depth from 0 to the lake depth of "
         "21 m, found \"21.5\""},
        {16, "-1", "par.inf:16: initial mixed layer depth: expected a depth from 0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = default_par_lines();
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        EXPECT_NO_THROW(read_lines(lines)) << c.text;  // lake mixed: the line is not used
        lines[13] = "1";
        const std::string m = error_of(lines);
        EXPECT_EQ(m.rfind(c.message, 0), 0u) << "expected: " << c.message << "\n   found: " << m;
    }
    // The edges of both ranges are accepted.
    std::vector<std::string> lines = default_par_lines();
    lines[13] = "1";
    lines[15] = "21";
    lines[17] = "0.8";
    // One read covers two edges: a refused shape factor of 0.8 would throw here as well, though
    // only the depth is compared. The next read does the same for 0 and 0.5.
    EXPECT_EQ(read_lines(lines).initial_ml_depth, 21);
    lines[15] = "0";
    lines[17] = "0.5";
    EXPECT_EQ(read_lines(lines).initial_shape_factor, 0.5);
}

// Unlike the prefix tests above, this one compares whole messages, so any change of wording shows
// up here. The ice thickness must stay below the lake depth, so 20.99 passes and 21 does not,
// whereas the mixed layer may reach the full 21 m.
TEST(ParameterFile, ImpossibleValuesAreRefusedWithLineAndValue) {
    struct Case {
        int line;             // 1-based
        const char* text;     // the line's value
        bool initial_state;   // refused only when line 14 is not 0
        const char* message;  // nullptr: accepted
    };
    // Range messages print the parsed number, not the typed text: "1e308" comes back as "1e+308"
    // and "2e6" as "2000000". Control characters in the file name are shown escaped, so the ESC
    // byte appears as \x1B.
    const Case cases[] = {
        // Edges that are fine.
        {3, "90", false, nullptr},
        {3, "-90", false, nullptr},
        {9, "0", false, nullptr},
        {10, "1", false, nullptr},
        {4, "0.01", false, nullptr},
        {27, "0", true, nullptr},
        {27, "20.99", true, nullptr},
        {28, "-273.14", true, nullptr},
        // A hair beyond.
        {3, "90.000001", false,
         "par.inf:3: latitude: expected degrees from -90 to 90, found \"90.000001\""},
        {3, "-90.000001", false,
         "par.inf:3: latitude: expected degrees from -90 to 90, found \"-90.000001\""},
        {4, "0", false,
         "par.inf:4: wind measurement height: expected a positive height in metres, found \"0\""},
        {5, "-2", false,
         "par.inf:5: temperature measurement height: expected a positive height in metres, found "
         "\"-2\""},
        {8, "0", false, "par.inf:8: fetch: expected a positive length in metres, found \"0\""},
        {9, "-0.01", false,
         "par.inf:9: water albedo: expected a fraction from 0 to 1, found \"-0.01\""},
        {10, "1.000001", false,
         "par.inf:10: ice albedo: expected a fraction from 0 to 1, found \"1.000001\""},
        {11, "60", false, "par.inf:11: snow albedo: expected a fraction from 0 to 1, found \"60\""},
        {15, "0", true,
         "par.inf:15: initial bottom temperature: expected a temperature in kelvin above absolute "
         "zero (0 K), found \"0\""},
        {15, "4", true, nullptr},  // degrees C by mistake: 4 K is cold, but not impossible
        {26, "-273.15", true,
         "par.inf:26: initial mixed layer temperature: expected a temperature above absolute zero "
         "(-273.15 C), found \"-273.15\""},
        {28, "-300", true,
         "par.inf:28: initial ice temperature: expected a temperature above absolute zero (-273.15 "
         "C), found \"-300\""},
        {27, "-0.01", true,
         "par.inf:27: initial ice thickness: expected a thickness from 0 to below the lake depth "
         "of 21 m, found \"-0.01\""},
        {27, "21", true,
         "par.inf:27: initial ice thickness: expected a thickness from 0 to below the lake depth "
         "of 21 m, found \"21\""},
        // Beyond the physical range at the other end, and the lines that had no range.
        {7, "1e308", false,
         "par.inf:7: bottom sediment depth: expected a depth of at most 100 m (the layer the "
         "seasons warm is a few metres), found \"1e+308\""},
        {7, "0", false,
         "par.inf:7: bottom sediment depth: expected a positive depth in metres, found \"0\""},
        {7, "-1", false,
         "par.inf:7: bottom sediment depth: expected a positive depth in metres, found \"-1\""},
        {7, "100", false, nullptr},
        {28, "1e308", true,
         "par.inf:28: initial ice temperature: expected a temperature of at most 100 C, found "
         "\"1e+308\""},
        {26, "100.5", true,
         "par.inf:26: initial mixed layer temperature: expected a temperature of at most 100 C, "
         "found \"100.5\""},
        {15, "400", true,
         "par.inf:15: initial bottom temperature: expected a temperature of at most 373.15 K "
         "(100 C), found \"400\""},
        {6, "20000", false,
         "par.inf:6: lake depth: expected a depth of at most 11000 m (deeper than any lake), "
         "found \"20000\""},
        {4, "1001", false,
         "par.inf:4: wind measurement height: expected a height of at most 1000 m, found "
         "\"1001\""},
        {8, "2e6", false,
         "par.inf:8: fetch: expected a length of at most 1000000 m (1000 km), found \"2000000\""},
        {12, "1441", false,
         "par.inf:12: time step: expected at most 1440 minutes (one day), found \"1441\""},
        {13, "7", false,
         "par.inf:13: transparency: expected a code from -1 to 2 (0, 1 or 2 choose the water's "
         "transparency), found \"7\""},
        {13, "-1", false, nullptr},
        {24, "367", false,
         "par.inf:24: Julian day of the first step: expected a day of the year from 0 to below "
         "367, found \"367\""},
        {24, "366.5", false, nullptr},
        {20, "f\x1b[2J.txt", false,
         "par.inf:20: forcing file name: expected the name of a file, without control characters, "
         "found \"f\\x1B[2J.txt\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = default_par_lines();
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        if (c.initial_state) {
            EXPECT_NO_THROW(read_lines(lines)) << c.text;  // lake mixed: the line is not used
            lines[13] = "1";
        }
        const std::string m = error_of(lines);
        // A null message marks an accepted value and must be handled first, since a string cannot
        // be compared with a null pointer.
        if (c.message == nullptr) {
            EXPECT_EQ(m, "no error") << "line " << c.line << " \"" << c.text << "\"";
        } else {
            EXPECT_EQ(m, c.message) << "line " << c.line;
        }
    }
}

TEST(ParameterFile, ANulInTheForcingFileNameIsRefused) {
    // The opening would cut the name at the NUL and open another file.
    std::vector<std::string> lines = default_par_lines();
    // The length of 6 is given because a plain literal would end at the NUL and leave only "f", a
    // valid name that would test nothing.
    lines[19] = std::string("f\0.txt", 6);
    EXPECT_EQ(error_of(lines),
              "par.inf:20: forcing file name: expected the name of a file, without control "
              "characters, found \"f\\x00.txt\"");
}

TEST(ParameterFile, TheLineOfTheForcingFileNameIsKept) {
    std::vector<std::string> lines = default_par_lines();
    EXPECT_EQ(read_lines(lines).forcing_file_line, 20);
    lines.insert(lines.begin() + 5, "");  // an empty line before line 6: the name comes late
    // This removes the ice temperature, now the last line; the tail "0.5" puts a value back in its
    // place so that the file is still complete.
    lines.pop_back();
    EXPECT_EQ(read_lines(lines, "0.5\r\n").forcing_file_line, 21);
}

TEST(ParameterFile, LateReadReportsThePhysicalLine) {
    std::vector<std::string> lines = default_par_lines();
    lines.insert(lines.begin() + 2, "");  // an empty line 3: everything after comes late
    lines[12] = "x";                      // the time step's value now sits on line 13
    EXPECT_EQ(error_of(lines).rfind("par.inf:13: time step: expected a number, found \"x\"", 0),
              0u);
}

TEST(ParameterFile, MissingFileIsReportedAndNotCreated) {
    // The folder is left empty on purpose. read_lines and error_of cannot serve here, because they
    // write the file before reading it.
    ScratchFolder folder;
    const std::string path = folder.file("par.inf");
    EXPECT_THROW(read_parameter_file(path), InputError);
    // Opening the file in a mode that creates it would leave an empty "par.inf" behind, so the
    // check comes after the failed read.
    EXPECT_FALSE(test::file_exists(path));
}

}  // namespace
}  // namespace quarn
