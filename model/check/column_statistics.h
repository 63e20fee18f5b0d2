// Minimum, mean and maximum of every column over the records of a forcing file.
#pragma once

#include <vector>

#include "model/check/forcing_check.h"
#include "model/formats/forcing_file.h"

namespace quarn {

class ColumnStatistics {
public:
    explicit ColumnStatistics(int forcing_type);

    void add(const ForcingColumns& record);
    // One summary per column, named as the forcing type names its columns; empty when no
    // record was added.
    std::vector<ColumnSummary> summaries() const;

private:
    struct Column {
        double minimum;
        double maximum;
        double sum = 0;
    };
    int forcing_type_;
    long records_ = 0;
    std::vector<Column> columns_;
};

}  // namespace quarn
