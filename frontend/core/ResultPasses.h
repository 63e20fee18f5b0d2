// Decisions of the DISPLAY passes and of DRAW over result rows already read: where a pass
// stops and why, and which points an interval of steps selects.
#pragma once

#include <QList>

#include "frontend/core/ResultFileReader.h"

namespace quarn {

// Why the temperature/depth pass ends at a row. The row's parts done before the stop stay done:
// a temperature reading error leaves the row untouched; temperature bad data comes after the
// temperature table row; a depth reading error after the temperature row and its points;
// depth bad data after the depth table row as well.
enum class PassStop {
    None,
    TemperatureReadingError,
    TemperatureBadData,
    DepthReadingError,
    DepthBadData,
    FluxReadingError,
    FluxBadData,
};

struct PassStopAt {
    int row = 0;  // 0-based data row where the pass stops (or the end of the range)
    PassStop why = PassStop::None;
};

// Number of rows the temperature/depth pass visits: it runs while "Temperature.txt" has
// characters left, so the depth file's length does not matter.
inline int temperature_depth_rows(const ResultRows& temperature) {
    return temperature.rows_started();
}

// First row in [from, to) at which the temperature/depth pass stops, or {to, None}.
// A depth row beyond the depth file reads as zeros.
PassStopAt find_temperature_depth_stop(const ResultRows& temperature, const ResultRows& depth,
                                       int from, int to);

// First row in [from, to) at which the flux pass stops, or {to, None}. The "SWnet" column
// counts for bad data only when its series is drawn.
PassStopAt find_flux_stop(const ResultRows& flux, bool with_sw_net, int from, int to);

// True when a row's numbers (columns first..last, 0-based, inclusive, plus the step in
// column 0) can all be drawn: a chart cannot take an infinite value.
bool row_is_plottable(const ResultRows& rows, int row, int last_column);

// Points of an interval of steps: every row before row_limit whose step (column 0) lies in
// [lower, upper], with the values of the chosen columns (0-based), in file order. A negative
// row_limit means every row read.
struct IntervalPoints {
    QList<double> steps;
    QList<QList<double>> values;  // one list per chosen column
};
IntervalPoints collect_interval(const ResultRows& rows, double lower, double upper,
                                const QList<int>& columns, int row_limit = -1);

// One column (0-based) of rows [from, to) as a list; rows beyond the rows read give 0.
QList<double> column_values(const ResultRows& rows, int column, int from, int to);

}  // namespace quarn
