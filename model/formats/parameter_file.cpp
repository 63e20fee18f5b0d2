// The line-by-line layout of "par.inf" and the fields derived from it.
#include "model/formats/parameter_file.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "model/formats/number_syntax.h"
#include "model/physics/optical_parameters.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Longest time step for which Type A radiation can be laid over the day: 6 hours.
constexpr double longest_type_a_time_step = 21600;  // s

std::string plain_number_text(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.15g", v);
    return s;
}

std::string number_text(double v) { return quoted_text(plain_number_text(v)); }

}  // namespace

LakeParameters read_parameter_file(const std::string& path) {
    return lake_parameters(read_parameter_set(path), path);
}

LakeParameters lake_parameters(const ParameterSet& set, const std::string& path) {
    using P = ParameterLine;
    LakeParameters p;

    p.latitude = set.latitude;
    p.wind_height = set.wind_height;
    p.temperature_height = set.temperature_height;
    p.lake_depth = set.lake_depth;
    p.sediment_edge_depth = set.sediment_depth;
    p.fetch = set.fetch;
    p.water_albedo = set.water_albedo;
    p.ice_albedo = set.ice_albedo;
    p.snow_albedo = set.snow_albedo;
    p.time_step = set.time_step_minutes * 60;
    p.transparency_code = set.transparency;
    p.initial_state_switch = set.initial_profile;
    p.initial_bottom_temp = set.initial_bottom_temp_k;
    p.initial_ml_depth = set.initial_ml_depth;
    p.initial_shape_factor = set.initial_shape_factor;
    p.sediments_on = set.sediments != 0;
    p.forcing_file_name = set.forcing_file;
    p.pause_switch = set.pause_switch == "1";
    // A whole number within 32 bits when read from a file (set_parameter keeps it whole);
    // anything else counts as the invalid type 0.
    const double type = set.forcing_type;
    p.forcing_type =
        type >= INT_MIN && type <= INT_MAX && type == std::trunc(type) ? static_cast<int>(type) : 0;
    p.first_julian_day = static_cast<float>(set.first_julian_day);
    p.initial_ml_temp = set.initial_ml_temp_c + 273.15;
    p.initial_ice_thickness = set.initial_ice_thickness;
    p.initial_ice_temp = set.initial_ice_temp_c + 273.15;

    // The place of a message: the file line that held the value of a line of the layout.
    auto place = [&](int nominal_line) { return InputPlace{path, set.line_of(nominal_line)}; };

    const double whole_steps = std::trunc(set.step_count);
    if (!(whole_steps >= INT_MIN && whole_steps <= INT_MAX)) {
        const ParameterInfo& steps = parameter_info(P::step_count);
        throw InputError(place(steps.line), steps.field, steps.expected,
                         number_text(set.step_count));
    }
    p.step_count = static_cast<int>(whole_steps);

    if (p.forcing_type != forcing_type_b && p.forcing_type != forcing_type_a) {
        const ParameterInfo& type_line = parameter_info(P::forcing_type);
        throw InputError(place(type_line.line), type_line.field, type_line.expected,
                         quoted_text(std::to_string(p.forcing_type)));
    }
    // Every line with a range of its own, in line order, from the one table of the layout:
    // the sun's position is undefined beyond the poles, the surface exchange divides by the
    // logarithm of the measurement heights and by the fetch, an albedo is a fraction, and
    // no lake is deeper, no weather station higher, no sediment layer thicker than the range
    // allows. The initial state's values count only when the run starts from them.
    const bool initial_from_file = set.initial_profile != 0;
    for (const ParameterInfo& info : parameter_table()) {
        if (info.check != RangeCheck::always &&
            !(info.check == RangeCheck::initial_state && initial_from_file)) {
            continue;
        }
        const double v = get_parameter(set, info.name);
        if (info.within(v)) continue;
        const bool above = v > info.highest || (info.below_highest && v == info.highest);
        throw InputError(
            place(info.line), info.field,
            above && info.expected_above != nullptr ? info.expected_above : info.expected,
            number_text(v));
    }
    if (p.forcing_type == forcing_type_a && p.time_step > longest_type_a_time_step) {
        throw InputError(
            place(line_number(P::time_step_minutes)), parameter_info(P::time_step_minutes).field,
            "at most 360 minutes (6 hours) with Type A forcing", number_text(p.time_step / 60));
    }
    // A mixed layer read from the file must lie within the water column.
    if (p.initial_state_switch != 0 &&
        !(p.initial_ml_depth >= 0 && p.initial_ml_depth <= p.lake_depth)) {
        throw InputError(
            place(line_number(P::initial_ml_depth)), parameter_info(P::initial_ml_depth).field,
            "a depth from 0 to the lake depth of " + plain_number_text(p.lake_depth) + " m",
            number_text(p.initial_ml_depth));
    }
    if (p.initial_state_switch != 0) {
        if (!(p.initial_ice_thickness >= 0 && p.initial_ice_thickness < p.lake_depth)) {
            throw InputError(place(line_number(P::initial_ice_thickness)),
                             parameter_info(P::initial_ice_thickness).field,
                             "a thickness from 0 to below the lake depth of " +
                                 plain_number_text(p.lake_depth) + " m",
                             number_text(p.initial_ice_thickness));
        }
    }
    const ParameterInfo& name_line = parameter_info(P::forcing_file);
    if (p.forcing_file_name.empty()) {
        throw InputError(place(name_line.line), name_line.field, "the name of a file",
                         "an empty line");
    }
    // No file name holds control characters; a NUL would cut the name short at the opening.
    for (const char c : p.forcing_file_name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            throw InputError(place(name_line.line), name_line.field, name_line.expected,
                             quoted_text(p.forcing_file_name));
        }
    }
    p.forcing_file_line = set.line_of(name_line.line);

    // Derived fields.
    p.coriolis_parameter = 1.458e-4 * std::sin(p.latitude * 3.1415927 / 180);
    p.water_optics = water_optics_for_code(p.transparency_code);
    if (p.initial_state_switch == 0) p.initial_ml_depth = p.lake_depth;
    p.sediment_edge_temp = 277.13;
    return p;
}

}  // namespace quarn
