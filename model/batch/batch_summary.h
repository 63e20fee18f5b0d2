// The columns of summary.csv and a run's record as a row of them.
#pragma once

#include <string>
#include <vector>

#include "model/batch/batch_run.h"
#include "model/run/ice_winters.h"

namespace quarn {

// The winters of a run (ice_winters, model/run/ice_winters.h) are the rule the scores use too.

// name, line, status, message, steps, seconds, the winters (count, then the ice-on lines,
// ice-off lines and greatest thickness of each winter as lists separated by ";"), the
// greatest ice thickness, the greatest and mean surface temperature and the mean mixed-layer
// depth; with `scores`, then every skill score by its name (all_score_names(): surface_n,
// surface_bias, ..., ice_thickness_nse); last the stratified periods (model/run/ice_winters.h:
// count, then the start lines, end lines and lengths in days of each as lists separated by
// ";"), at the end so that the columns before keep their places.
std::vector<std::string> summary_header(bool scores = false);

// The record's status: "ok", "failed", or "no_steps" for a run that went through without a
// step (a negative number of steps on line 1 of its par.inf), which has nothing to summarise.
std::string record_status(const BatchRecord& record);

// The record as a row under summary_header(): numbers in the shortest text that reads back
// to the same double; a failed run leaves the summary columns empty, a run without scores the
// score columns. Undefined scores are "nan".
std::vector<std::string> summary_fields(const BatchRecord& record, bool scores = false);

// The shortest text that reads back to the same double ("nan", "inf", "-inf" for those).
std::string number_text(double value);

}  // namespace quarn
