// The front end's "par.inf" writer and the model library's, on one table of panels: the
// same text for every value a box can hold in 15 digits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frontend/core/NumberText.h"
#include "frontend/core/ParameterFileText.h"
#include "model/formats/parameter_set.h"

namespace quarn {
namespace {

// One row of settings in plain literals. Number boxes are held as text because the spelling
// matters to the test: "0.0" and "0" are the same number but different lines when copied as typed.
struct Panel {
    const char* steps;
    const char* latitude;
    const char* depth;
    const char* fetch;
    const char* albedo_water;
    const char* step_minutes;
    int transparency;
    int profile;
    const char* bottom_temp_c;
    const char* ml_depth;
    const char* shape_factor;
    bool sediments;
    const char* forcing_file;
    bool show_flux;
    bool type_b;
    int julian_day;
    bool logo;
    const char* ml_temp;
    const char* ice_depth;
    const char* ice_temp;
};

// Beside the defaults, the rows cover a negative latitude with sediments off, one step (written as
// 0), and 3000000000 steps, which doesn't fit a signed 32-bit integer. The typed texts "-0",
// "1e-3" and "+2" would each change if they were written from their numbers.
const Panel panels[] = {
    {"10000",
     "59.42",
     "21",
     "5000",
     "0.07",
     "30",
     0,
     0,
     "4",
     "18",
     "0.5",
     true,
     "forcing_typeB.txt",
     true,
     true,
     1,
     false,
     "0.5",
     "0.0",
     "0.5"},
    {"17520", "-33.865", "4.5",  "1234.5678", "0.065",           "60",  1,     1,
     "-0.25", "2.75",    "0.71", false,       "data/lake a.txt", false, false, 200,
     true,    "12.25",   "0.35", "-3"},
    {"1",   "0",  "0.001", "100000000000", "1E-5", "1.5", 2,     0,    "3.75", "0",
     "0.8", true, "f",     true,           true,   365,   false, "-0", "1e-3", "+2"},
    {"3000000000",
     "89.99",
     "1234.56789012345",
     "0.5",
     "0",
     "360",
     0,
     1,
     "100",
     "1234.5",
     "0.5",
     true,
     "x.txt",
     true,
     false,
     32,
     false,
     "25",
     "0",
     "0.0"},
};

// Boxes that a panel has no field for, such as the ice albedo, keep the defaults of
// ParameterBoxes.
ParameterBoxes boxes_of(const Panel& p) {
    ParameterBoxes b;
    b.steps = p.steps;
    b.latitude = p.latitude;
    b.depth = p.depth;
    b.fetch = p.fetch;
    b.albedo_water = p.albedo_water;
    b.step_minutes = p.step_minutes;
    b.transparency_index = p.transparency;
    b.profile_index = p.profile;
    b.bottom_temp_c = p.bottom_temp_c;
    b.ml_depth = p.ml_depth;
    b.shape_factor = p.shape_factor;
    b.bottom_sediments = p.sediments;
    b.forcing_file = QString::fromUtf8(p.forcing_file);
    b.show_flux = p.show_flux;
    b.type_b = p.type_b;
    b.julian_day = p.julian_day;
    b.logo = p.logo;
    b.ml_temp = p.ml_temp;
    b.ice_depth = p.ice_depth;
    b.ice_temp = p.ice_temp;
    return b;
}

// The same panel as the library's set: the values the boxes convert to.
ParameterSet set_of(const ParameterBoxes& b) {
    // Both writers get their numbers from the same conversion, so a difference in the texts points
    // to the writing and not to how a box was read.
    const ParSlots s = collect_par_slots(b);
    ParameterSet set;
    // The order is that of the file lines: entry i receives slot i, which is line i + 1. Swapping
    // two entries would put both values on the wrong lines, and the list needs one entry for each
    // of the kParSlots slots, since the loop below indexes it without a check.
    double ParameterSet::*numbers[] = {&ParameterSet::step_count,
                                       &ParameterSet::line_2,
                                       &ParameterSet::latitude,
                                       &ParameterSet::wind_height,
                                       &ParameterSet::temperature_height,
                                       &ParameterSet::lake_depth,
                                       &ParameterSet::sediment_depth,
                                       &ParameterSet::fetch,
                                       &ParameterSet::water_albedo,
                                       &ParameterSet::ice_albedo,
                                       &ParameterSet::snow_albedo,
                                       &ParameterSet::time_step_minutes,
                                       &ParameterSet::transparency,
                                       &ParameterSet::initial_profile,
                                       &ParameterSet::initial_bottom_temp_k,
                                       &ParameterSet::initial_ml_depth,
                                       &ParameterSet::line_17,
                                       &ParameterSet::initial_shape_factor,
                                       &ParameterSet::sediments};
    for (int i = 0; i < kParSlots; ++i) set.*numbers[i] = s[static_cast<std::size_t>(i)];
    // Must come after the loop, which has just stored the box's own count here. A box of 10000
    // becomes 9999.
    set.step_count = s[0] - 1;  // the file holds one step less than the box
    set.forcing_file = b.forcing_file.toStdString();
    set.pause_switch = "2";
    set.show_fluxes = b.show_flux ? "1" : "0";
    set.forcing_type = b.type_b ? 1 : 2;
    set.first_julian_day = b.julian_day;
    set.logo = b.logo ? "1" : "0";
    // The set holds these three as numbers too, so a panel needs convertible text here, although
    // the front end's writer would accept any text.
    set.initial_ml_temp_c = StrToFloat(b.ml_temp);
    set.initial_ice_thickness = StrToFloat(b.ice_depth);
    set.initial_ice_temp_c = StrToFloat(b.ice_temp);
    // Keeps the spelling next to the numbers. Without it "1e-3" would be known only as 0.001, and
    // the library could not repeat the text the front end copies from the box.
    set.typed_texts = {b.ml_temp.toStdString(), b.ice_depth.toStdString(),
                       b.ice_temp.toStdString()};
    return set;
}

TEST(ParameterWriters, FrontEndAndLibraryWriteTheSameText) {
    for (const Panel& p : panels) {
        const ParameterBoxes b = boxes_of(p);
        const QByteArray front_end = par_file_text(b, collect_par_slots(b));
        // The latitude differs from panel to panel, so printing it tells which row failed.
        EXPECT_EQ(parameter_set_text(set_of(b)), front_end.toStdString()) << p.latitude;
    }
}

TEST(ParameterWriters, LibraryKeepsDigitsTheFrontEndRoundsAway) {
    // 16 significant digits: the front end writes 15 and loses the value; the library writes
    // up to 17 so that the file reads back to the same double. (A file the front end wrote
    // holds at most 15 digits, so the library writes it back as it was.)
    ParameterBoxes b;
    // Four digits before the point and twelve after it make 16. Rounding to 15 turns the ending
    // 3456 into 346.
    b.fetch = QStringLiteral("1234.567890123456");
    const std::string front_end = par_file_text(b, collect_par_slots(b)).toStdString();
    const std::string library = parameter_set_text(set_of(b));
    // The search includes the line ends on both sides, so a longer number that merely contains
    // these digits doesn't match.
    EXPECT_NE(front_end.find("\r\n1234.56789012346\r\n"), std::string::npos);
    EXPECT_NE(library.find("\r\n1234.567890123456\r\n"), std::string::npos);
}

// The panel's boxes as they start write the defaults of the model's table, line by line.
TEST(ParameterWriters, TheDefaultPanelWritesTheTablesDefaults) {
    // Default boxes are enough for the numeric lines; the file name is set by hand and its line is
    // passed over below as text.
    ParameterBoxes b;
    b.forcing_file = QStringLiteral("f.txt");
    const QStringList lines = par_file_lines(par_file_text(b, collect_par_slots(b)));
    const ParameterSet defaults;
    for (const ParameterInfo& info : parameter_table()) {
        const QString written = lines[info.line - 1];
        // Text parameters have no numeric default to compare with.
        if (info.kind == ParameterKind::text) continue;
        // NaN equals nothing, itself included, so such a default can't be checked as a number. The
        // written line is compared with the text that a default set gives for the same name.
        if (std::isnan(info.default_value)) {
            EXPECT_EQ(written.toStdString(), parameter_text(defaults, info.name)) << info.name;
        } else {
            // Compared as numbers, so a different spelling of the same value is no failure.
            EXPECT_EQ(StrToFloat(written), info.default_value) << info.name;
        }
    }
}

}  // namespace
}  // namespace quarn
