// Depth-time temperature grid.
#include "frontend/core/TemperatureGrid.h"

#include <algorithm>
#include <limits>

namespace quarn {

TemperatureGrid temperature_grid(const ModelColumns& model, long first_line, long last_line,
                                 int max_columns, int max_rows) {
    TemperatureGrid grid;
    first_line = std::max(first_line, 1L);
    last_line = std::min(last_line, model.lines());
    // Leaving here keeps the grid at 0 columns and guards the divisions below, by grid.columns
    // and, in row_depth, by rows. The negated comparison also turns away a depth that is not a
    // number.
    if (last_line < first_line || max_columns < 1 || max_rows < 1 || !(model.lake_depth_m > 0))
        return grid;
    const long lines = last_line - first_line + 1;
    grid.columns = static_cast<int>(std::min<long>(lines, max_columns));
    grid.rows = max_rows;
    grid.first_line = first_line;
    grid.last_line = last_line;
    grid.lake_depth_m = model.lake_depth_m;
    grid.column_line.resize(static_cast<std::size_t>(grid.columns));
    for (int c = 0; c < grid.columns; ++c) {
        // Column c covers lines [first + c L / n, first + (c + 1) L / n): its middle line.
        const long from = first_line + lines * c / grid.columns;
        const long to = first_line + lines * (c + 1) / grid.columns - 1;
        grid.column_line[static_cast<std::size_t>(c)] = from + (to - from) / 2;
    }
    grid.celsius.resize(static_cast<std::size_t>(grid.columns) * grid.rows);
    // Starting from the infinities lets the first number set both ends of the range.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int r = 0; r < grid.rows; ++r) {
        const double depth = grid.row_depth(r);
        for (int c = 0; c < grid.columns; ++c) {
            const double t =
                modelled_temperature_c(model, grid.column_line[static_cast<std::size_t>(c)], depth);
            grid.celsius[static_cast<std::size_t>(r) * grid.columns + c] = t;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
    }
    grid.min_c = lo;
    grid.max_c = hi;
    return grid;
}

TemperatureProfile temperature_profile(const ModelColumns& model, long line, int points) {
    TemperatureProfile p;
    if (line < 1 || line > model.lines() || points < 2 || !(model.lake_depth_m > 0)) return p;
    const double h = model.mixed_layer_depth_m[static_cast<std::size_t>(line - 1)];
    std::vector<double> depths;
    depths.reserve(static_cast<std::size_t>(points) + 1);
    // Both ends are included, which is why at least 2 points are required: a lake of 20 m with 5
    // points gives 0, 5, 10, 15 and 20 m.
    for (int i = 0; i < points; ++i) depths.push_back(model.lake_depth_m * i / (points - 1));
    // A mixed layer that reaches the bottom or has no depth adds no point, as the even depths
    // already hold both ends. The added depth lands last, so the list is sorted afterwards.
    if (h > 0 && h < model.lake_depth_m) depths.push_back(h);
    std::sort(depths.begin(), depths.end());
    for (double z : depths) {
        p.depth_m.push_back(z);
        p.celsius.push_back(modelled_temperature_c(model, line, z));
    }
    return p;
}

std::vector<long> observed_profile_lines(const std::vector<TemperatureObservation>& observed,
                                         long lines) {
    std::vector<long> out;
    for (const TemperatureObservation& o : observed)
        if (o.step >= 1 && o.step <= lines) out.push_back(o.step);
    // unique drops only neighbouring repeats, so the sort must come first: steps 7, 3, 7 become 3,
    // 7.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace quarn
