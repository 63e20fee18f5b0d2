// "par.inf" at file level: reading, the front end's text, named access.
#include "model/formats/parameter_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "model/formats/general_number_text.h"
#include "model/formats/parameter_file.h"
#include "model/support/input_error.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;

// The round trip holds only if the set keeps how a value was typed as well as its number:
// parameter_number_text gives 9999 as "9999" with no decimals, so "0.0" can't be rebuilt from a
// bare zero.
TEST(ParameterSet, FrontEndFileReadsAndWritesBackByteForByte) {
    // The front end's defaults, "0.0" typed in line 27 included.
    ScratchFolder folder;
    const std::string text = test::par_text(test::default_par_lines("forcing_typeB.txt"));
    test::write_file(folder.file("par.inf"), text);
    const ParameterSet set = read_parameter_set(folder.file("par.inf"));
    EXPECT_EQ(parameter_set_text(set), text);
    // A set built from nothing writes the same defaults with an empty forcing file name. A default
    // changed in ParameterSet must therefore change in the test helper too.
    EXPECT_EQ(parameter_set_text(ParameterSet{}), test::par_text(test::default_par_lines("")));
    // The lines end in "\r\n", so the bytes must reach the file untranslated; a text-mode stream
    // on Windows would turn each ending into "\r\r\n".
    write_parameter_set(set, folder.file("copy.inf"));
    EXPECT_EQ(test::read_file(folder.file("copy.inf")), text);
}

TEST(ParameterSet, ValuesAtFileLevelAndTheirLines) {
    ScratchFolder folder;
    std::vector<std::string> lines = test::default_par_lines("f.txt", 2);
    lines[11] = "20";       // minutes
    lines[25] = "  3.25 ";  // degrees C, blanks around
    // A blank line before line 6 moves every later value one line down.
    std::string text = test::par_text(lines);
    const std::size_t at = text.find("21\r\n");
    text.insert(at, "\r\n");
    test::write_file(folder.file("par.inf"), text);
    const ParameterSet set = read_parameter_set(folder.file("par.inf"));
    EXPECT_EQ(set.lake_depth, 21);
    // line_of turns a parameter's number into the line its value was really read from: 6 becomes 7
    // after the inserted blank line, while 3 lies above it and stays 3.
    EXPECT_EQ(set.line_of(6), 7);
    EXPECT_EQ(set.line_of(3), 3);
    EXPECT_EQ(set.time_step_minutes, 20);
    EXPECT_EQ(set.initial_bottom_temp_k, 277.15);
    EXPECT_EQ(set.initial_ml_temp_c, 3.25);
    EXPECT_EQ(set.forcing_type, 2);
    EXPECT_EQ(set.forcing_file, "f.txt");
    EXPECT_EQ(set.typed_texts[0], "3.25");

    // The set keeps the file's units, and the conversion happens here: 20 minutes become 20 * 60 =
    // 1200 s, and 3.25 degrees C become 276.4 K.
    const LakeParameters p = lake_parameters(set, "par.inf");
    EXPECT_EQ(p.time_step, 1200);
    EXPECT_EQ(p.initial_ml_temp, 3.25 + 273.15);
    // The checks name the line the value was on.
    ParameterSet shallow = set;
    shallow.lake_depth = -1;
    try {
        lake_parameters(shallow, "x/par.inf");
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_EQ(e.where.line, 7);
        EXPECT_EQ(std::string(e.what()),
                  "x/par.inf:7: lake depth: expected a positive depth in metres, found \"-1\"");
    }
}

// Both routes to LakeParameters are compared with exact equality, so they must do the same
// arithmetic in the same order; a difference in the last bit fails.
TEST(ParameterSet, SameParametersAsTheFileReader) {
    const std::string path = test::fixture("model/par_sample_year_type_a.inf");
    const LakeParameters a = read_parameter_file(path);
    const LakeParameters b = lake_parameters(read_parameter_set(path), path);
    EXPECT_EQ(a.coriolis_parameter, b.coriolis_parameter);
    EXPECT_EQ(a.initial_ml_depth, b.initial_ml_depth);
    EXPECT_EQ(a.first_julian_day, b.first_julian_day);
    EXPECT_EQ(a.forcing_type, b.forcing_type);
}

TEST(ParameterSet, NumbersReadBackToTheSameDouble) {
    struct Case {
        double value;
        const char* text;
    };
    // Exponents start at 1E15 and at 1E-5, without a plus sign or padding zeros, while 15-digit
    // integers and 0.0001 stay plain. One third takes 17 digits although 16 would read back, so a
    // shortest-form formatter doesn't give these texts.
    const Case cases[] = {
        {12.5, "12.5"},
        {0.07, "0.07"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-273.15, "-273.15"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.33333333333333331"},
        {277.15, "277.15"},
        {2.5e-300, "2.5E-300"},
        {9999, "9999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parameter_number_text(c.value), c.text) << c.value;
        double back = 0;
        ASSERT_EQ(std::sscanf(parameter_number_text(c.value).c_str(), "%lf", &back), 1);
        EXPECT_EQ(back, c.value);
    }
}

TEST(ParameterSet, NamedAccess) {
    ParameterSet set;
    ASSERT_EQ(parameter_table().size(), 28u);
    for (std::size_t i = 0; i < parameter_table().size(); ++i) {
        // Entry i describes line i + 1, so position and line number can stand for each other; a
        // new entry must go in at its own line.
        EXPECT_EQ(parameter_table()[i].line, static_cast<int>(i + 1));
    }
    set_parameter(set, "fetch", 2000);
    EXPECT_EQ(set.fetch, 2000);
    EXPECT_EQ(get_parameter(set, "fetch"), 2000);
    // pause_switch is stored as text but takes a number too: 1 is kept as "1" and read back as 1.
    // forcing_file, also text, refuses numbers below.
    set_parameter(set, "pause_switch", 1);
    EXPECT_EQ(set.pause_switch, "1");
    EXPECT_EQ(get_parameter(set, "pause_switch"), 1);
    set_parameter(set, "forcing_file", std::string("lake.txt"));
    EXPECT_EQ(parameter_text(set, "forcing_file"), "lake.txt");
    set_parameter(set, "initial_ice_thickness", 0.25);
    EXPECT_EQ(parameter_text(set, "initial_ice_thickness"), "0.25");  // typed text replaced
    // Names must match in full: "depth" is not accepted for lake_depth.
    EXPECT_THROW(get_parameter(set, "depth"), std::invalid_argument);
    // A whole-number line refuses 1.5 and does not round or cut it to a valid type.
    EXPECT_THROW(set_parameter(set, "forcing_type", 1.5), std::invalid_argument);
    EXPECT_THROW(set_parameter(set, "forcing_file", 3.0), std::invalid_argument);
    EXPECT_THROW(set_parameter(set, "lake_depth", std::string("x")), std::invalid_argument);
    try {
        get_parameter(set, "no_such_line");
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_line"), std::string::npos);
    }
}

TEST(ParameterSet, WriteReplacesTheFileOrLeavesItAlone) {
    ScratchFolder folder;
    // No folder named "missing" exists in the scratch folder, and the writer must report that as
    // an InputError, not create it.
    EXPECT_THROW(write_parameter_set(ParameterSet{}, folder.file("missing/par.inf")), InputError);
    write_parameter_set(ParameterSet{}, folder.file("par.inf"));
    EXPECT_EQ(read_parameter_set(folder.file("par.inf")).step_count, 9999);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(ParameterTable, EveryNumberLineHasARangeThatHoldsItsDefault) {
    const std::vector<ParameterInfo>& table = parameter_table();
    ASSERT_EQ(table.size(), 28u);
    for (std::size_t k = 0; k < table.size(); ++k) {
        const ParameterInfo& info = table[k];
        EXPECT_EQ(info.line, static_cast<int>(k + 1));
        // The addresses are compared, so both lookups must return a reference to the same table
        // entry, not equal copies.
        EXPECT_EQ(&parameter_info(info.line), &parameter_info(info.name)) << info.name;
        if (info.read != ParameterRead::number) continue;
        EXPECT_NE(info.check, RangeCheck::none) << info.name;
        EXPECT_TRUE(info.within(info.default_value)) << info.name;
        // Comparisons with NaN are false, so a check that only rejects values below the lowest or
        // above the highest would let NaN through.
        EXPECT_FALSE(info.within(std::nan(""))) << info.name;
        // These two checks need the entry's own wording of what was expected, so it can't be
        // empty.
        if (info.check == RangeCheck::always || info.check == RangeCheck::initial_state) {
            EXPECT_NE(std::string(info.expected), "") << info.name;
        }
    }
    // The lines read as text, and the one read as a character.
    for (const int line : {20, 21, 25}) EXPECT_EQ(parameter_info(line).read, ParameterRead::text);
    EXPECT_EQ(parameter_info(22).read, ParameterRead::character);
}

// A calibration never proposes a value the run would refuse, and every line has a label.
TEST(ParameterTable, CalibrationRangesLieWithinTheLinesRanges) {
    // Counted so that the test can't pass with the loop body skipped for every entry.
    int calibratable = 0;
    for (const ParameterInfo& info : parameter_table()) {
        EXPECT_NE(std::string(info.label), "") << info.name;
        if (!info.calibratable()) continue;
        ++calibratable;
        EXPECT_LT(info.calibration.lowest, info.calibration.highest) << info.name;
        EXPECT_TRUE(info.within(info.calibration.lowest)) << info.name;
        EXPECT_TRUE(info.within(info.calibration.highest)) << info.name;
        EXPECT_NE(info.kind, ParameterKind::text) << info.name;
    }
    EXPECT_GT(calibratable, 0);
    EXPECT_FALSE(parameter_info(ParameterLine::step_count).calibratable());
    EXPECT_FALSE(parameter_info(ParameterLine::forcing_file).calibratable());
}

// The names code uses for the lines are the table's, line by line.
TEST(ParameterTable, LineNamesAreTheTablesNames) {
    using P = ParameterLine;
    const std::pair<P, const char*> names[] = {
        {P::step_count, "step_count"},
        {P::line_2, "line_2"},
        {P::latitude, "latitude"},
        {P::wind_height, "wind_height"},
        {P::temperature_height, "temperature_height"},
        {P::lake_depth, "lake_depth"},
        {P::sediment_depth, "sediment_depth"},
        {P::fetch, "fetch"},
        {P::water_albedo, "water_albedo"},
        {P::ice_albedo, "ice_albedo"},
        {P::snow_albedo, "snow_albedo"},
        {P::time_step_minutes, "time_step_minutes"},
        {P::transparency, "transparency"},
        {P::initial_profile, "initial_profile"},
        {P::initial_bottom_temp_k, "initial_bottom_temp_k"},
        {P::initial_ml_depth, "initial_ml_depth"},
        {P::line_17, "line_17"},
        {P::initial_shape_factor, "initial_shape_factor"},
        {P::sediments, "sediments"},
        {P::forcing_file, "forcing_file"},
        {P::pause_switch, "pause_switch"},
        {P::show_fluxes, "show_fluxes"},
        {P::forcing_type, "forcing_type"},
        {P::first_julian_day, "first_julian_day"},
        {P::logo, "logo"},
        {P::initial_ml_temp_c, "initial_ml_temp_c"},
        {P::initial_ice_thickness, "initial_ice_thickness"},
        {P::initial_ice_temp_c, "initial_ice_temp_c"},
    };
    // Without the size check a line added to the table but not to this list would go unnoticed, as
    // the loop visits only the names listed here.
    ASSERT_EQ(std::size(names), parameter_table().size());
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
    // addresses.
    for (const auto& [line, name] : names) EXPECT_STREQ(parameter_info(line).name, name);
}

}  // namespace
}  // namespace quarn
