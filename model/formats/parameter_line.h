// The 28 lines of "par.inf" by the names of parameter_table() (parameter_set.h).
#pragma once

namespace quarn {

// A line of "par.inf"; the value is its 1-based line number. The names are those of the
// table's entries, so code names a line as the user's guide and the Python package do.
enum class ParameterLine : int {
    step_count = 1,
    line_2,
    latitude,
    wind_height,
    temperature_height,
    lake_depth,
    sediment_depth,
    fetch,
    water_albedo,
    ice_albedo,
    snow_albedo,
    time_step_minutes,
    transparency,
    initial_profile,
    initial_bottom_temp_k,
    initial_ml_depth,
    line_17,
    initial_shape_factor,
    sediments,
    forcing_file,
    pause_switch,
    show_fluxes,
    forcing_type,
    first_julian_day,
    logo,
    initial_ml_temp_c,
    initial_ice_thickness,
    initial_ice_temp_c,
};

// The 1-based line number of a line.
constexpr int line_number(ParameterLine line) { return static_cast<int>(line); }

}  // namespace quarn
