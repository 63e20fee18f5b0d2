// "par.inf" at file level: reading, the front end's text, named access.
#include "model/parameter_set.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "model/free_form_reader.h"
#include "model/general_number_text.h"
#include "model/number_syntax.h"
#include "model/replaced_file.h"

namespace quarn {
namespace {

// Where each named line lives in the set: a number or a text.
struct Slot {
    ParameterInfo info;
    // Exactly one of the two member pointers is set in each entry; the other is null, and the
    // accessors test for that to find the storage.
    double ParameterSet::*number;
    std::string ParameterSet::*text;
};

using K = ParameterKind;
using S = ParameterSet;

// Entries stand in line order, because parameter_set_text writes them in this order. Kind and
// storage are independent: "sediments" is a switch held as a number, "pause_switch" a switch held
// as text. The static table is built at the first call and lives until the program ends, so
// references into it stay valid.
const std::vector<Slot>& slots() {
    static const std::vector<Slot> table = {
        {{"step_count", 1, K::whole, "steps"}, &S::step_count, nullptr},
        {{"line_2", 2, K::number, ""}, &S::line_2, nullptr},
        {{"latitude", 3, K::number, "degrees"}, &S::latitude, nullptr},
        {{"wind_height", 4, K::number, "m"}, &S::wind_height, nullptr},
        {{"temperature_height", 5, K::number, "m"}, &S::temperature_height, nullptr},
        {{"lake_depth", 6, K::number, "m"}, &S::lake_depth, nullptr},
        {{"sediment_depth", 7, K::number, "m"}, &S::sediment_depth, nullptr},
        {{"fetch", 8, K::number, "m"}, &S::fetch, nullptr},
        {{"water_albedo", 9, K::number, ""}, &S::water_albedo, nullptr},
        {{"ice_albedo", 10, K::number, ""}, &S::ice_albedo, nullptr},
        {{"snow_albedo", 11, K::number, ""}, &S::snow_albedo, nullptr},
        {{"time_step_minutes", 12, K::number, "min"}, &S::time_step_minutes, nullptr},
        {{"transparency", 13, K::whole, ""}, &S::transparency, nullptr},
        {{"initial_profile", 14, K::switch_value, ""}, &S::initial_profile, nullptr},
        {{"initial_bottom_temp_k", 15, K::number, "K"}, &S::initial_bottom_temp_k, nullptr},
        {{"initial_ml_depth", 16, K::number, "m"}, &S::initial_ml_depth, nullptr},
        {{"line_17", 17, K::number, ""}, &S::line_17, nullptr},
        {{"initial_shape_factor", 18, K::number, ""}, &S::initial_shape_factor, nullptr},
        {{"sediments", 19, K::switch_value, ""}, &S::sediments, nullptr},
        {{"forcing_file", 20, K::text, ""}, nullptr, &S::forcing_file},
        {{"pause_switch", 21, K::switch_value, ""}, nullptr, &S::pause_switch},
        {{"show_fluxes", 22, K::switch_value, ""}, nullptr, &S::show_fluxes},
        {{"forcing_type", 23, K::whole, ""}, &S::forcing_type, nullptr},
        {{"first_julian_day", 24, K::number, "day"}, &S::first_julian_day, nullptr},
        {{"logo", 25, K::switch_value, ""}, nullptr, &S::logo},
        {{"initial_ml_temp_c", 26, K::number, "degrees C"}, &S::initial_ml_temp_c, nullptr},
        {{"initial_ice_thickness", 27, K::number, "m"}, &S::initial_ice_thickness, nullptr},
        {{"initial_ice_temp_c", 28, K::number, "degrees C"}, &S::initial_ice_temp_c, nullptr},
    };
    return table;
}

// All access by name passes through here, so an unknown name fails the same way everywhere. The
// comparison is exact.
const Slot& slot(std::string_view name) {
    for (const Slot& s : slots()) {
        if (name == s.info.name) return s;
    }
    throw std::invalid_argument("unknown parameter \"" + std::string(name) + "\"");
}

// The number a text line holds, 0 when it holds none.
double text_number(const std::string& text) {
    double v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && (*first == ' ' || *first == '\t')) ++first;
    // std::from_chars accepts a leading minus but neither a plus sign nor blanks, so these are
    // skipped first.
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, v);
    // Text after the number is ignored: " +1 x" gives 1. An empty text or one out of range gives
    // 0.
    return r.ec == std::errc() ? v : 0;
}

// Leading blanks are kept; trimmed_both removes those as well.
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
    if (s.text != nullptr) return set.*s.text;
    const double value = set.*s.number;
    if (s.info.line >= 26) {
        const std::string& typed = set.typed_texts[static_cast<std::size_t>(s.info.line - 26)];
        double read = 0;
        // The typed text counts only while it still yields the stored value. "4.50" is written
        // back unchanged for 4.5, but once set_parameter stores 5 the old text no longer matches
        // and the number is formatted anew. This is why set_parameter need not clear typed_texts.
        if (!typed.empty() && parse_real64(typed, read) == NumberParse::ok && read == value) {
            return typed;
        }
    }
    return parameter_number_text(value);
}

}  // namespace

ParameterSet read_parameter_set(const std::string& path) {
    // The reader moves forward through the file, so the order of the reads below is the layout
    // itself; moving one would assign values to the wrong fields.
    FreeFormReader in(path);
    ParameterSet s;
    // Notes the file line of the value just read for a line of the layout.
    auto mark = [&](int line) { s.lines[static_cast<std::size_t>(line - 1)] = in.value_line(); };
    // The mark has to follow the read, since it asks the reader for the line of the latest value.
    // That line is what lake_parameters later names in its error messages.
    auto number = [&](int line, double& to, std::string_view field) {
        to = in.read_number(field);
        mark(line);
    };
    number(1, s.step_count, "number of steps");
    number(2, s.line_2, "line 2 (not used)");
    number(3, s.latitude, "latitude");
    number(4, s.wind_height, "wind measurement height");
    number(5, s.temperature_height, "temperature measurement height");
    number(6, s.lake_depth, "lake depth");
    number(7, s.sediment_depth, "bottom sediment depth");
    number(8, s.fetch, "fetch");
    number(9, s.water_albedo, "water albedo");
    number(10, s.ice_albedo, "ice albedo");
    number(11, s.snow_albedo, "snow albedo");
    number(12, s.time_step_minutes, "time step");
    number(13, s.transparency, "transparency");
    number(14, s.initial_profile, "initial state switch");
    number(15, s.initial_bottom_temp_k, "initial bottom temperature");
    number(16, s.initial_ml_depth, "initial mixed layer depth");
    number(17, s.line_17, "line 17 (not used)");
    number(18, s.initial_shape_factor, "initial shape factor");
    number(19, s.sediments, "bottom sediments switch");
    s.forcing_file = in.read_text("forcing file name");
    mark(20);
    s.pause_switch = in.read_text("pause switch");
    mark(21);
    in.read_character("show flux flag");
    // The flag is taken from the rest of the line, not from the result of read_character. substr
    // from position 0 does not throw on an empty rest; the flag is then an empty string.
    s.show_fluxes = std::string(in.rest_of_line().substr(0, 1));
    mark(22);
    s.forcing_type = in.read_whole_number("forcing type");
    mark(23);
    s.first_julian_day = in.read_real32("Julian day of the first step");
    mark(24);
    in.skip_line("logo flag");
    s.logo = trimmed(in.rest_of_line());
    mark(25);
    number(26, s.initial_ml_temp_c, "initial mixed layer temperature");
    // Taken before the next read moves the reader on. The whole line is kept, not just the number,
    // so line_text parses it again before using it.
    s.typed_texts[0] = trimmed_both(in.current_line());
    number(27, s.initial_ice_thickness, "initial ice thickness");
    s.typed_texts[1] = trimmed_both(in.current_line());
    number(28, s.initial_ice_temp_c, "initial ice temperature");
    s.typed_texts[2] = trimmed_both(in.current_line());
    in.close();
    s.path = path;
    return s;
}

// Gives exactly what parameter_set_text writes for this line, without the line end.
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
    // The full text exists before replace_file is called, so an error while building it leaves the
    // file untouched.
    replace_file(path, parameter_set_text(set));
}

const std::vector<ParameterInfo>& parameter_table() {
    // Copies the public part of each slot once, in line order, which keeps the member pointers
    // private to this source.
    static const std::vector<ParameterInfo> table = [] {
        std::vector<ParameterInfo> t;
        for (const Slot& s : slots()) t.push_back(s.info);
        return t;
    }();
    return table;
}

const ParameterInfo& parameter_info(std::string_view name) { return slot(name).info; }

double get_parameter(const ParameterSet& set, std::string_view name) {
    const Slot& s = slot(name);
    // Numbers are returned directly. Switches held as text are converted, so a pause switch of "1"
    // gives 1 and an empty one 0; only a true text such as the forcing file name is refused.
    if (s.number != nullptr) return set.*s.number;
    if (s.info.kind == ParameterKind::text) {
        throw std::invalid_argument("parameter \"" + std::string(name) + "\" is a text");
    }
    return text_number(set.*s.text);
}

void set_parameter(ParameterSet& set, std::string_view name, double value) {
    const Slot& s = slot(name);
    // The test is on the kind, not the storage, so switches held as text accept a number here.
    // Every check comes before the assignment, so a refused call leaves the set unchanged.
    if (s.info.kind == ParameterKind::text) {
        throw std::invalid_argument("parameter \"" + std::string(name) + "\" takes a text");
    }
    // isfinite is needed because an infinite value equals its own trunc. 2.5 is refused while 7
    // passes even for a switch: the range is not checked here.
    if ((s.info.kind == ParameterKind::whole || s.info.kind == ParameterKind::switch_value) &&
        !(std::isfinite(value) && value == std::trunc(value))) {
        throw std::invalid_argument("parameter \"" + std::string(name) +
                                    "\" takes a whole number, not " +
                                    general_number_text(value, 17));
    }
    if (s.number != nullptr) {
        set.*s.number = value;
    } else {
        // Stored as text in the form the file uses; get_parameter turns it back into a number.
        set.*s.text = parameter_number_text(value);
    }
}

void set_parameter(ParameterSet& set, std::string_view name, const std::string& text) {
    const Slot& s = slot(name);
    // Here the storage decides, so switches held as text can be set either way, while "sediments"
    // takes only a number. The text is stored as given, without trimming or a check of its
    // content.
    if (s.text == nullptr) {
        throw std::invalid_argument("parameter \"" + std::string(name) + "\" takes a number");
    }
    set.*s.text = text;
}

}  // namespace quarn
