// Stops of the DISPLAY passes and the points of a DRAW interval.
#include "frontend/core/ResultPasses.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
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

namespace {

// Column `column` of the rows [0, end) whose step lies in [lower, upper], into `out`.
void fill_interval_column(const ResultRows& rows, int column, double lower, double upper, int end,
                          double* out) {
    for (int i = 0; i < end; ++i) {
        const double step = rows.value(i, 0);
        if (step >= lower && step <= upper) *out++ = rows.value(i, column);
    }
}

// Rows from which the columns are filled each in a thread of its own.
constexpr int kRowsForThreads = 1 << 16;

}  // namespace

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
    std::vector<std::pair<int, double*>> fills;
    points.steps.resize(count);
    fills.emplace_back(0, points.steps.data());
    for (qsizetype k = 0; k < columns.size(); ++k) {
        points.values[k].resize(count);
        fills.emplace_back(columns[k], points.values[k].data());
    }
    if (count == 0) return points;
    if (end < kRowsForThreads) {
        for (const auto& [column, out] : fills)
            fill_interval_column(rows, column, lower, upper, end, out);
        return points;
    }
    // Each list is written by one thread only.
    std::vector<std::thread> threads;
    threads.reserve(fills.size() - 1);
    for (std::size_t f = 1; f < fills.size(); ++f)
        threads.emplace_back(fill_interval_column, std::cref(rows), fills[f].first, lower, upper,
                             end, fills[f].second);
    fill_interval_column(rows, fills[0].first, lower, upper, end, fills[0].second);
    for (std::thread& thread : threads) thread.join();
    return points;
}

QList<double> column_values(const ResultRows& rows, int column, int from, int to) {
    QList<double> out(to > from ? to - from : 0);
    double* at = out.data();
    for (int i = from; i < to; ++i) *at++ = rows.value(i, column);
    return out;
}

}  // namespace quarn
