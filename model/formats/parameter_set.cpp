// "par.inf" at file level: reading, the front end's text, named access.
#include "model/formats/parameter_set.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/formats/free_form_reader.h"
#include "model/formats/general_number_text.h"
#include "model/formats/number_syntax.h"
#include "model/support/replaced_file.h"

namespace quarn {
namespace {

// Where each named line lives in the set: a number or a text.
struct Slot {
    ParameterInfo info;
    // A member pointer: it names a field of whichever set is at hand. Each entry fills exactly one
    // of number and text and leaves the other null, and the code below tells a number line from a
    // text line by that null.
    double ParameterSet::*number;
    std::string ParameterSet::*text;
};

using K = ParameterKind;
using S = ParameterSet;

// The largest finite double. A range from -any to any therefore admits every finite number, while
// an infinity falls outside it and a NaN fails the comparisons in ParameterInfo::within.
constexpr double any = std::numeric_limits<double>::max();
using R = RangeCheck;

// The values of a line a calibration does not vary, and of one it does.
constexpr CalibrationRange not_calibrated = {std::numeric_limits<double>::quiet_NaN(),
                                             std::numeric_limits<double>::quiet_NaN()};
// This range is separate from the accepted one and may be narrower: a lake depth is accepted up to
// 11000 m but calibrated from 0.1 to 2000 m.
constexpr CalibrationRange calibrated(double lowest, double highest) { return {lowest, highest}; }

// name, line, kind, unit, field, label; lowest, highest, above_lowest, below_highest,
// whole_only, check, expected, expected_above; calibration.
std::vector<Slot> slot_table() {
    std::vector<Slot> table = {
        {{"step_count", 1, K::whole, "steps", "number of steps", "Number of time steps",
          -2147483648.0, 2147483647.0, false, false, false, R::in_code, "a value within 32 bits",
          nullptr, not_calibrated},
         &S::step_count,
         nullptr},
        {{"line_2", 2, K::number, "", "line 2 (not used)", "par.inf line 2", -any, any, false,
          false, false, R::always, "a finite number", nullptr, not_calibrated},
         &S::line_2,
         nullptr},
        {{"latitude", 3, K::number, "degrees", "latitude", "Latitude", -90, 90, false, false, false,
          R::always, "degrees from -90 to 90", nullptr, calibrated(-90, 90)},
         &S::latitude,
         nullptr},
        {{"wind_height", 4, K::number, "m", "wind measurement height", "Vane height [m]", 0, 1000,
          true, false, false, R::always, "a positive height in metres",
          "a height of at most 1000 m", calibrated(0.01, 1000)},
         &S::wind_height,
         nullptr},
        {{"temperature_height", 5, K::number, "m", "temperature measurement height",
          "Temp. meas. height [m]", 0, 1000, true, false, false, R::always,
          "a positive height in metres", "a height of at most 1000 m", calibrated(0.01, 1000)},
         &S::temperature_height,
         nullptr},
        {{"lake_depth", 6, K::number, "m", "lake depth", "Depth [m]", 0, 11000, true, false, false,
          R::always, "a positive depth in metres",
          "a depth of at most 11000 m (deeper than any lake)", calibrated(0.1, 2000)},
         &S::lake_depth,
         nullptr},
        {{"sediment_depth", 7, K::number, "m", "bottom sediment depth", "Bot. sed. [m]", 0, 100,
          true, false, false, R::always, "a positive depth in metres",
          "a depth of at most 100 m (the layer the seasons warm is a few metres)",
          calibrated(0.01, 100)},
         &S::sediment_depth,
         nullptr},
        {{"fetch", 8, K::number, "m", "fetch", "Fetch [m]", 0, 1e6, true, false, false, R::always,
          "a positive length in metres", "a length of at most 1000000 m (1000 km)",
          calibrated(1, 1e6)},
         &S::fetch,
         nullptr},
        {{"water_albedo", 9, K::number, "", "water albedo", "Albedo water", 0, 1, false, false,
          false, R::always, "a fraction from 0 to 1", nullptr, calibrated(0, 1)},
         &S::water_albedo,
         nullptr},
        {{"ice_albedo", 10, K::number, "", "ice albedo", "Albedo ice", 0, 1, false, false, false,
          R::always, "a fraction from 0 to 1", nullptr, calibrated(0, 1)},
         &S::ice_albedo,
         nullptr},
        {{"snow_albedo", 11, K::number, "", "snow albedo", "Albedo snow", 0, 1, false, false, false,
          R::always, "a fraction from 0 to 1", nullptr, calibrated(0, 1)},
         &S::snow_albedo,
         nullptr},
        {{"time_step_minutes", 12, K::number, "min", "time step", "Time step [min]", 0, 1440, true,
          false, false, R::always, "a positive number of minutes", "at most 1440 minutes (one day)",
          not_calibrated},
         &S::time_step_minutes,
         nullptr},
        // 0, 1 and 2 choose the water's optics; another value within the range (the front end
        // writes -1 for a text the user typed) leaves the water without bands.
        {{"transparency", 13, K::whole, "", "transparency", "Transparency", -1, 2, false, false,
          false, R::always, "a code from -1 to 2 (0, 1 or 2 choose the water's transparency)",
          nullptr, calibrated(0, 2)},
         &S::transparency,
         nullptr},
        {{"initial_profile", 14, K::switch_value, "", "initial state switch",
          "Initial temp. profile", -any, any, false, false, false, R::always,
          "a finite number (0: the lake starts mixed)", nullptr, not_calibrated},
         &S::initial_profile,
         nullptr},
        {{"initial_bottom_temp_k", 15, K::number, "K", "initial bottom temperature",
          "Initial bottom temp. [C]", 0, 373.15, true, false, false, R::initial_state,
          "a temperature in kelvin above absolute zero (0 K)",
          "a temperature of at most 373.15 K (100 C)", calibrated(250, 320)},
         &S::initial_bottom_temp_k,
         nullptr},
        {{"initial_ml_depth", 16, K::number, "m", "initial mixed layer depth",
          "Initial ML depth [m]", 0, 11000, false, false, false, R::in_code,
          "a depth from 0 to the lake depth", nullptr, calibrated(0, 2000)},
         &S::initial_ml_depth,
         nullptr},
        {{"line_17", 17, K::number, "", "line 17 (not used)", "par.inf line 17", -any, any, false,
          false, false, R::always, "a finite number", nullptr, not_calibrated},
         &S::line_17,
         nullptr},
        {{"initial_shape_factor", 18, K::number, "", "initial shape factor", "Initial shape factor",
          0.5, 0.8, false, false, false, R::initial_state, "a value from 0.5 to 0.8", nullptr,
          calibrated(0.5, 0.8)},
         &S::initial_shape_factor,
         nullptr},
        {{"sediments", 19, K::switch_value, "", "bottom sediments switch", "Bottom sediments", -any,
          any, false, false, false, R::always, "a finite number (0: no sediments)", nullptr,
          calibrated(0, 1)},
         &S::sediments,
         nullptr},
        {{"forcing_file", 20, K::text, "", "forcing file name", "Forcing file", 0, 0, false, false,
          false, R::in_code, "the name of a file, without control characters", nullptr,
          not_calibrated},
         nullptr,
         &S::forcing_file},
        {{"pause_switch", 21, K::switch_value, "", "pause switch", "par.inf line 21", 0, 0, false,
          false, false, R::none, "a text (\"1\" pauses)", nullptr, not_calibrated},
         nullptr,
         &S::pause_switch},
        {{"show_fluxes", 22, K::switch_value, "", "show flux flag", "Show Flux", 0, 0, false, false,
          false, R::none, "one character", nullptr, not_calibrated},
         nullptr,
         &S::show_fluxes},
        {{"forcing_type", 23, K::whole, "", "forcing type", "Type A / Type B", 1, 2, false, false,
          true, R::in_code, "1 (Type B) or 2 (Type A)", nullptr, not_calibrated},
         &S::forcing_type,
         nullptr},
        {{"first_julian_day", 24, K::number, "day", "Julian day of the first step",
          "Number of Julian day for first time step", 0, 367, false, true, false, R::always,
          "a day of the year from 0 to below 367", nullptr, not_calibrated},
         &S::first_julian_day,
         nullptr},
        {{"logo", 25, K::switch_value, "", "logo flag", "Screen logo at startup", 0, 0, false,
          false, false, R::none, "a text", nullptr, not_calibrated},
         nullptr,
         &S::logo},
        {{"initial_ml_temp_c", 26, K::number, "degrees C", "initial mixed layer temperature",
          "Init ML temp.  [C]", -273.15, 100, true, false, false, R::initial_state,
          "a temperature above absolute zero (-273.15 C)", "a temperature of at most 100 C",
          calibrated(-5, 45)},
         &S::initial_ml_temp_c,
         nullptr},
        {{"initial_ice_thickness", 27, K::number, "m", "initial ice thickness",
          "Initial ice depth [m]", 0, 11000, false, true, false, R::in_code,
          "a thickness from 0 to below the lake depth", nullptr, calibrated(0, 3)},
         &S::initial_ice_thickness,
         nullptr},
        {{"initial_ice_temp_c", 28, K::number, "degrees C", "initial ice temperature",
          "Init ice temp.  [C]", -273.15, 100, true, false, false, R::initial_state,
          "a temperature above absolute zero (-273.15 C)", "a temperature of at most 100 C",
          calibrated(-60, 0)},
         &S::initial_ice_temp_c,
         nullptr},
    };
    // The default values are taken from a freshly made set, so the table cannot disagree with the
    // initial values of ParameterSet. A text line has no numeric default and gets NaN.
    const ParameterSet defaults;
    for (Slot& s : table) {
        if (s.number == nullptr) s.info.read = ParameterRead::text;
        s.info.default_value =
            s.number != nullptr ? defaults.*s.number : std::numeric_limits<double>::quiet_NaN();
    }
    // This has to follow the loop, which has just marked this entry as text because it has no
    // number member.
    table[21].info.read = ParameterRead::character;  // line 22: its first character
    return table;
}

// Built at the first call and kept until the program ends, so the references that slot and
// parameter_info hand out stay valid.
const std::vector<Slot>& slots() {
    static const std::vector<Slot> table = slot_table();
    return table;
}

// Names must match exactly, including case. An unknown name throws, so callers can use the result
// without a check.
const Slot& slot(std::string_view name) {
    for (const Slot& s : slots()) {
        if (name == s.info.name) return s;
    }
    throw std::invalid_argument("unknown parameter \"" + std::string(name) + "\"");
}

// The number a text line holds, 0 when it holds none.
double text_number(const std::string& text) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
    // first.
    double v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && (*first == ' ' || *first == '\t')) ++first;
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, v);
    // Text behind the number is ignored: "1 yes" gives 1. A text without a number, or a number too
    // large for a double, gives 0.
    return r.ec == std::errc() ? v : 0;
}

// Blanks in front are kept; trimmed_both removes those as well.
std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

std::string trimmed_both(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return trimmed(text);
}

// The text of a line: lines 26 to 28 as typed while the text still reads as the value.
std::string line_text(const ParameterSet& set, const Slot& s) {
    // A text line is given back as it stands, without trimming or checking.
    if (s.text != nullptr) return set.*s.text;
    const double value = set.*s.number;
    if (s.info.line >= 26) {
        const std::string& typed = set.typed_texts[static_cast<std::size_t>(s.info.line - 26)];
        double read = 0;
        // The comparison is exact. With "4.50" typed and a value of 4.5 the typed form survives;
        // once the value is set to 5, the text still reads as 4.5, no longer matches, and the line
        // is written from the number instead. A line with further words behind the number is not a
        // whole number token, so it too is written from the value.
        if (!typed.empty() && parse_real64(typed, read) == NumberParse::ok && read == value) {
            return typed;
        }
    }
    return parameter_number_text(value);
}

}  // namespace

// Reads the values strictly in the order of the layout, as each call on the reader goes on from
// where the last one stopped. Each mark must come straight after its read, before the reader moves
// on, because value_line speaks of the latest value. The lines noted this way let lake_parameters
// point its messages at the right place in the file.
ParameterSet read_parameter_set(const std::string& path) {
    FreeFormReader in(path);
    ParameterSet s;
    // Notes the file line of the value just read for a line of the layout.
    auto mark = [&](int line) { s.lines[static_cast<std::size_t>(line - 1)] = in.value_line(); };
    auto field = [](int line) { return std::string_view(parameter_info(line).field); };
    auto number = [&](int line, double& to) {
        // Usable only for lines whose entry has a number member. That is why the loops cover 1 to
        // 19 and 26 to 28, while the lines between, which include the text lines, are read one by
        // one.
        to = in.read_number(field(line));
        mark(line);
    };
    // Lines 1 to 19 hold a number each.
    for (int line = 1; line <= 19; ++line) number(line, s.*slots()[line - 1].number);
    s.forcing_file = in.read_text(field(20));
    mark(20);
    s.pause_switch = in.read_text(field(21));
    mark(21);
    in.read_character(field(22));
    // The flag is taken from the rest of the line, not from the result of read_character. An empty
    // rest gives an empty text, since substr(0, 1) does not fail on it.
    s.show_fluxes = std::string(in.rest_of_line().substr(0, 1));
    mark(22);
    s.forcing_type = in.read_whole_number(field(23));
    mark(23);
    // Read as a 32-bit real, the precision to which lake_parameters narrows this value anyway.
    s.first_julian_day = in.read_real32(field(24));
    mark(24);
    // No value is parsed on this line: it is passed over and its text kept, less the blanks at its
    // end.
    in.skip_line(field(25));
    s.logo = trimmed(in.rest_of_line());
    mark(25);
    // Lines 26 to 28 hold a number each, kept also as typed.
    for (int line = 26; line <= 28; ++line) {
        number(line, s.*slots()[line - 1].number);
        // Taken before the next read moves the reader on. The whole line is kept, and line_text
        // later decides whether it can still stand for the value.
        s.typed_texts[static_cast<std::size_t>(line - 26)] = trimmed_both(in.current_line());
    }
    in.close();
    s.path = path;
    return s;
}

// Gives the same text that parameter_set_text writes for this line, without the line ending.
std::string parameter_text(const ParameterSet& set, std::string_view name) {
    return line_text(set, slot(name));
}

std::string parameter_set_text(const ParameterSet& set) {
    std::string text;
    for (const Slot& s : slots()) {
        text += line_text(set, s);
        text += "\r\n";
    }
    text += "\r\n";
    return text;
}

void write_parameter_set(const ParameterSet& set, const std::string& path) {
    // The text is complete before replace_file is called, so an error while building it leaves the
    // file at the path untouched.
    replace_file(path, parameter_set_text(set));
}

// A copy of the entries without their member pointers, in the same line order, made once at the
// first call.
const std::vector<ParameterInfo>& parameter_table() {
    static const std::vector<ParameterInfo> table = [] {
        std::vector<ParameterInfo> t;
        for (const Slot& s : slots()) t.push_back(s.info);
        return t;
    }();
    return table;
}

const ParameterInfo& parameter_info(std::string_view name) { return slot(name).info; }

// The enumerators carry their line numbers, so this is a lookup by position, with no search by
// name.
const ParameterInfo& parameter_info(ParameterLine line) {
    return parameter_info(line_number(line));
}

const ParameterInfo& parameter_info(int line) {
    if (line < 1 || line > 28) {
        throw std::invalid_argument("no line " + std::to_string(line) + " in par.inf");
    }
    return slots()[static_cast<std::size_t>(line - 1)].info;
}

// Judges a value by the line's own range only. Limits that depend on another value, such as a
// mixed layer no deeper than the lake, are checked in lake_parameters.
bool ParameterInfo::within(double v) const {
    if (check == RangeCheck::none || kind == ParameterKind::text) return true;
    if (!(v >= lowest && v <= highest)) return false;  // NaN too
    // The range test above includes both ends, and these two lines take an end out where the entry
    // says so. A lake depth of 0 passes the range 0 to 11000 but fails here; a first Julian day of
    // 366.5 is accepted and 367 is not.
    if (above_lowest && v == lowest) return false;
    if (below_highest && v == highest) return false;
    // For the forcing type, 1.5 lies between 1 and 2 but differs from its truncated value 1, so it
    // is refused.
    return !whole_only || v == std::trunc(v);
}

// Lines stored as text but used as switches (21, 22 and 25) are read as numbers, so a pause switch
// of "1" gives 1 and a text without a number gives 0. Only the forcing file name throws.
double get_parameter(const ParameterSet& set, std::string_view name) {
    const Slot& s = slot(name);
    if (s.number != nullptr) return set.*s.number;
    if (s.info.kind == ParameterKind::text) {
        throw std::invalid_argument("parameter \"" + std::string(name) + "\" is a text");
    }
    return text_number(set.*s.text);
}

// Checks that the value suits the kind of line, not that it lies in the line's range: a latitude
// of 95 is stored here and refused later by lake_parameters.
void set_parameter(ParameterSet& set, std::string_view name, double value) {
    const Slot& s = slot(name);
    if (s.info.kind == ParameterKind::text) {
        throw std::invalid_argument("parameter \"" + std::string(name) + "\" takes a text");
    }
    // The isfinite test is needed because an infinity equals its own truncated value and would
    // pass as whole. A step count of 2.5 throws here, before the set is changed.
    if ((s.info.kind == ParameterKind::whole || s.info.kind == ParameterKind::switch_value) &&
        !(std::isfinite(value) && value == std::trunc(value))) {
        throw std::invalid_argument("parameter \"" + std::string(name) +
                                    "\" takes a whole number, not " +
                                    general_number_text(value, 17));
    }
    if (s.number != nullptr) {
        set.*s.number = value;
    } else {
        // A switch kept as text receives the same form of number that line_text writes for a
        // number line.
        set.*s.text = parameter_number_text(value);
    }
}

// Takes the forcing file name and the three switches stored as text. The text is stored unchecked;
// lake_parameters refuses a forcing file name that is empty or holds control characters.
void set_parameter(ParameterSet& set, std::string_view name, const std::string& text) {
    const Slot& s = slot(name);
    if (s.text == nullptr) {
        throw std::invalid_argument("parameter \"" + std::string(name) + "\" takes a number");
    }
    set.*s.text = text;
}

}  // namespace quarn
