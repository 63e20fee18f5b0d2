// Running column statistics of the checker.
#include "model/check/column_statistics.h"

#include <limits>

namespace quarn {

// Keeps a running minimum, maximum and sum per column, so no record has to be stored, and works
// out the means only in summaries(). The extremes start at plus and minus infinity so that the
// first ordinary value replaces both.
ColumnStatistics::ColumnStatistics(int forcing_type)
    : forcing_type_(forcing_type),
      columns_(static_cast<std::size_t>(forcing_column_count(forcing_type)),
               Column{std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()}) {}

void ColumnStatistics::add(const ForcingColumns& record) {
    ++records_;
    for (std::size_t k = 0; k < columns_.size(); ++k) {
        Column& c = columns_[k];
        // A NaN fails both comparisons and leaves the extremes alone, but it makes the sum, and
        // with it the mean, NaN.
        const double v = record.values[k];
        if (v < c.minimum) c.minimum = v;
        if (v > c.maximum) c.maximum = v;
        c.sum += v;
    }
}

std::vector<ColumnSummary> ColumnStatistics::summaries() const {
    std::vector<ColumnSummary> out;
    // Without records the mean would divide by zero and the extremes would still be infinite.
    if (records_ == 0) return out;
    for (std::size_t k = 0; k < columns_.size(); ++k) {
        const Column& c = columns_[k];
        out.push_back({forcing_column_name(forcing_type_, static_cast<int>(k)), c.minimum,
                       c.sum / static_cast<double>(records_), c.maximum});
    }
    return out;
}

}  // namespace quarn
