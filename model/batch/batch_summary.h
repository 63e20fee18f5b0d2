// The columns of summary.csv and a run's record as a row of them.
#pragma once

#include <string>
#include <vector>

#include "model/batch/batch_run.h"

namespace quarn {

// name, line, status, message, steps, seconds, the ice seasons (count, then the ice-on
// lines, ice-off lines and greatest thickness of each season as lists separated by ";"),
// the greatest ice thickness, the greatest and mean surface temperature and the mean
// mixed-layer depth.
const std::vector<std::string>& summary_header();

// The record as a row under summary_header(): numbers in the shortest text that reads back
// to the same double; a failed run leaves the summary columns empty.
std::vector<std::string> summary_fields(const BatchRecord& record);

// The shortest text that reads back to the same double ("nan", "inf", "-inf" for those).
std::string number_text(double value);

}  // namespace quarn
