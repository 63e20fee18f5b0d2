// The 28 lines of "par.inf" as values at file level, read, written and changed by name.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "model/formats/lake_parameters.h"
#include "model/formats/parameter_line.h"

namespace quarn {

// Values as the file holds them (line 12 in minutes, line 15 in kelvin, lines 26 and 28 in
// degrees C). The defaults are those of the front end's parameter panel.
struct ParameterSet {
    double step_count = 9999;               // line 1: N, the run makes N + 1 steps
    double line_2 = 2;                      // line 2, not used
    double latitude = 59.42;                // line 3, degrees north
    double wind_height = 10;                // line 4, m
    double temperature_height = 2;          // line 5, m
    double lake_depth = 21;                 // line 6, m
    double sediment_depth = 5;              // line 7, m
    double fetch = 5000;                    // line 8, m
    double water_albedo = 0.07;             // line 9
    double ice_albedo = 0.6;                // line 10
    double snow_albedo = 0.6;               // line 11
    double time_step_minutes = 30;          // line 12
    double transparency = 0;                // line 13: 0, 1 or 2
    double initial_profile = 0;             // line 14: 0 = lake mixed
    double initial_bottom_temp_k = 277.15;  // line 15, K
    double initial_ml_depth = 18;           // line 16, m
    double line_17 = 5;                     // line 17, not used
    double initial_shape_factor = 0.5;      // line 18
    double sediments = 1;                   // line 19: 0 = off
    std::string forcing_file;               // line 20
    std::string pause_switch = "2";         // line 21: "1" pauses
    std::string show_fluxes = "1";          // line 22: one character
    double forcing_type = forcing_type_b;   // line 23: 1 = Type B, 2 = Type A
    double first_julian_day = 1;            // line 24 (read as a 32-bit float)
    std::string logo = "0";                 // line 25
    double initial_ml_temp_c = 0.5;         // line 26, degrees C
    double initial_ice_thickness = 0;       // line 27, m
    double initial_ice_temp_c = 0.5;        // line 28, degrees C

    // Lines 26 to 28 as read: the front end writes these lines as they were typed, so a text
    // that still reads as its value is written again as it stands ("0.0" stays "0.0").
    std::array<std::string, 3> typed_texts = {"0.5", "0.0", "0.5"};

    // The file the set was read from, for messages ("" when made in memory).
    std::string path;

    // The line of the file that held each value (blank lines move the values down), for
    // messages; 0 where the set was not read from a file (the nominal line is used).
    std::array<long, 28> lines{};
    long line_of(int nominal_line) const {
        const long at = lines[static_cast<std::size_t>(nominal_line - 1)];
        return at > 0 ? at : nominal_line;
    }
};

// Reads the 28 lines of the file as the model reads them. Throws InputError (file, line,
// field, text) when a line does not hold a value for its read or the file ends early; the
// checks of the values are lake_parameters'.
ParameterSet read_parameter_set(const std::string& path);

// The file text exactly as the front end writes it: one line per value, numbers with 15
// significant digits (17 where 15 would not read back to the same double), CR LF line ends
// and one final empty line.
std::string parameter_set_text(const ParameterSet& set);
// Writes parameter_set_text to `path`, replacing the file in one piece (InputError naming
// the file when it cannot).
void write_parameter_set(const ParameterSet& set, const std::string& path);

// The parameters of a run from the set, checked and derived exactly as read_parameter_file
// does; path_for_messages names the file in an InputError.
LakeParameters lake_parameters(const ParameterSet& set, const std::string& path_for_messages);

enum class ParameterKind { number, whole, switch_value, text };

// How lake_parameters checks a line against its range.
enum class RangeCheck {
    always,         // every run
    initial_state,  // only when line 14 takes the initial state from the file (not 0)
    in_code,        // by a rule of its own that needs other lines (told in `expected`)
    none,           // a text line, or a switch any number sets
};

enum class ParameterRead { number, text, character };

// The values a calibration may give a line (inclusive); both NaN for a line it may not vary.
struct CalibrationRange {
    double lowest;
    double highest;
};

struct ParameterInfo {
    const char* name;  // as in the user's guide, e.g. "lake_depth"
    int line;          // 1..28
    ParameterKind kind;
    const char* unit;   // file-level unit, "" when none
    const char* field;  // as messages name the line, e.g. "lake depth"
    // The front end's label of the line's box, as its messages and calibration window show
    // it, e.g. "Vane height [m]".
    const char* label;
    // The physical range at file level: lowest..highest, either end left out when its flag
    // says so; a value outside it (or not a number) is refused at the start of a run.
    double lowest;
    double highest;
    bool above_lowest;   // the lowest value itself is outside (a positive length)
    bool below_highest;  // the highest value itself is outside
    bool whole_only;     // only whole numbers lie within
    RangeCheck check;
    const char* expected;        // what a value below the range (or any value outside) misses
    const char* expected_above;  // what a value above it misses; nullptr: `expected`
    // A number line's range when a calibration varies it (narrower than the physical one
    // where a search over it would be pointless), a switch's or code's choices.
    CalibrationRange calibration;
    // How the model reads the line: a number after any blank lines, the whole line as a
    // text, or one character after any blank lines (line 22).
    ParameterRead read = ParameterRead::number;
    // The front end's default at file level (ParameterSet's own); NaN for a text line.
    double default_value = 0;
    // Whether `value` lies within the range (always true for RangeCheck::none).
    bool within(double value) const;
    // Whether a calibration may vary the line.
    bool calibratable() const { return !std::isnan(calibration.lowest); }
};

// Every line of "par.inf" by name, in line order: the one table of the layout, from which the
// reader's field names, lake_parameters' range checks, the checker's look at the lines, the
// Python package's names, the calibratable lines and the front end's labels and checks come.
const std::vector<ParameterInfo>& parameter_table();
// The entry of a line (1..28).
const ParameterInfo& parameter_info(int line);
const ParameterInfo& parameter_info(ParameterLine line);
// The entry of `name`; std::invalid_argument naming it when there is none.
const ParameterInfo& parameter_info(std::string_view name);

// The value of a named line (text lines 21, 22, 25 as the number they hold, 0 when none;
// forcing_file has no number: std::invalid_argument). Unknown name: std::invalid_argument.
double get_parameter(const ParameterSet& set, std::string_view name);
// Sets a named line. Whole and switch lines take whole values (std::invalid_argument
// otherwise); text lines 21, 22, 25 get the number's text.
void set_parameter(ParameterSet& set, std::string_view name, double value);
// Sets a text line: forcing_file, pause_switch, show_fluxes or logo.
void set_parameter(ParameterSet& set, std::string_view name, const std::string& text);
// The text of a line as write_parameter_set writes it.
std::string parameter_text(const ParameterSet& set, std::string_view name);

}  // namespace quarn
