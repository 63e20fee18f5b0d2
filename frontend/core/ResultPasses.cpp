// Stops of the DISPLAY passes and the points of a DRAW interval.
#include "frontend/core/ResultPasses.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarn {

bool row_is_plottable(const ResultRows& rows, int row, int last_column) {
    for (int c = 0; c <= last_column; ++c)
        if (!std::isfinite(rows.value(row, c))) return false;
    return true;
}

PassStopAt find_temperature_depth_stop(const ResultRows& temperature, const ResultRows& depth,
                                       int from, int to) {
    for (int i = from; i < to; ++i) {
        if (i == temperature.failure.row) return {i, PassStop::TemperatureReadingError};
        if (!row_is_plottable(temperature, i, temperature.numbers_per_row - 1))
            return {i, PassStop::TemperatureBadData};
        if (i == depth.failure.row) return {i, PassStop::DepthReadingError};
        if (!row_is_plottable(depth, i, depth.numbers_per_row - 1))
            return {i, PassStop::DepthBadData};
    }
    return {to, PassStop::None};
}

PassStopAt find_flux_stop(const ResultRows& flux, bool with_sw_net, int from, int to) {
    const int last_drawn = with_sw_net ? flux.numbers_per_row - 1 : flux.numbers_per_row - 2;
    for (int i = from; i < to; ++i) {
        if (i == flux.failure.row) return {i, PassStop::FluxReadingError};
        if (!row_is_plottable(flux, i, last_drawn)) return {i, PassStop::FluxBadData};
    }
    return {to, PassStop::None};
}

IntervalPoints collect_interval(const ResultRows& rows, double lower, double upper,
                                const QList<int>& columns, int row_limit) {
    IntervalPoints points;
    points.values.resize(columns.size());
    const int end = row_limit < 0 ? rows.row_count : std::min(row_limit, rows.row_count);
    // The lists are sized first and then filled in place, so that a million points are
    // neither copied as the lists grow nor appended one check at a time.
    qsizetype count = 0;
    for (int i = 0; i < end; ++i) {
        const double step = rows.value(i, 0);
        if (step >= lower && step <= upper) ++count;
    }
    points.steps.resize(count);
    double* steps = points.steps.data();
    std::vector<double*> values(static_cast<std::size_t>(columns.size()));
    for (qsizetype k = 0; k < columns.size(); ++k) {
        points.values[k].resize(count);
        values[k] = points.values[k].data();
    }
    qsizetype at = 0;
    for (int i = 0; i < end && at < count; ++i) {
        const double step = rows.value(i, 0);
        if (step < lower || step > upper) continue;
        steps[at] = step;
        for (std::size_t k = 0; k < values.size(); ++k) values[k][at] = rows.value(i, columns[k]);
        ++at;
    }
    return points;
}

QList<double> column_values(const ResultRows& rows, int column, int from, int to) {
    QList<double> out(to > from ? to - from : 0);
    double* at = out.data();
    for (int i = from; i < to; ++i) *at++ = rows.value(i, column);
    return out;
}

}  // namespace quarn
