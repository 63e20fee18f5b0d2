// The water temperature over depth and time, reduced to a grid of cells no finer than the
// pixels that show it: each column one result line (the middle one of the lines it covers),
// each row one depth (the middle of its band), the value the model's temperature at that
// depth (modelled_temperature_c, the profile of the mixed layer and the thermocline).
#pragma once

#include <vector>

#include "model/observations/observation_files.h"
#include "model/observations/observation_matching.h"

namespace quarn {

struct TemperatureGrid {
    int columns = 0;
    int rows = 0;
    long first_line = 1;  // the interval the grid covers, result lines inclusive
    long last_line = 0;
    double lake_depth_m = 0;
    std::vector<long> column_line;  // the result line each column shows
    std::vector<double> celsius;    // row-major: celsius[row * columns + column]
    double min_c = 0;               // the range of the values
    double max_c = 0;

    double value(int column, int row) const {
        return celsius[static_cast<std::size_t>(row) * columns + column];
    }
    // Depth of the middle of row `row` (m below the top of the water).
    double row_depth(int row) const { return (row + 0.5) * lake_depth_m / rows; }
};

// The grid of lines first_line..last_line (clamped to the model's lines) over the whole
// depth, at most max_columns by max_rows cells (fewer columns when there are fewer lines).
// Empty (0 columns) when the interval holds no line or the lake has no depth.
TemperatureGrid temperature_grid(const ModelColumns& model, long first_line, long last_line,
                                 int max_columns, int max_rows);

// One line's modelled profile: the model's temperature at `points` depths evenly from the top
// of the water to the bottom, and at the mixed-layer depth itself (where the profile bends),
// by depth. Empty when the line lies outside the model or the lake has no depth.
struct TemperatureProfile {
    std::vector<double> depth_m;
    std::vector<double> celsius;
};
TemperatureProfile temperature_profile(const ModelColumns& model, long line, int points);

// The result lines that hold observed temperatures, once each, in order: the dates a profile
// can be compared on.
std::vector<long> observed_profile_lines(const std::vector<TemperatureObservation>& observed,
                                         long lines);

}  // namespace quarn
