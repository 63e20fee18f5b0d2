// The ice winters and stratified periods of a run's summary with the dates of their result
// lines, for the runs that know their calendar (a lake.yaml's time section).
#pragma once

#include <string>
#include <vector>

#include "model/output/time_axis.h"
#include "model/run/result_sink.h"

namespace quarn {

// One winter or stratified period: its result lines as the summary holds them (-1 for an
// open end) and the stamps of those lines ("" for an open end). Result line s is the state at
// the start of step s, stamped with the time of step s - 1 (axis.stamp(s - 1)).
struct DatedPeriod {
    enum Kind { ice, stratified } kind = ice;
    long long start_step = -1;  // ice-on, or the first stratified line
    long long end_step = -1;    // ice-off, or the first line after the stratification
    std::string start;          // "2015-01-03T05:00:00-06:00", "" when the run starts in it
    std::string end;            // "" when the run ends in it
    double days = 0;            // its length; an open end counts from line 1 / to the run's end
    double max = 0;             // the greatest ice thickness [m] or top-minus-bottom [C]
};

// Fills summary.winters, summary.stratified and summary.time_step_s from its spells
// (ice_winters, stratified_periods), as the runs in memory and the batch do.
void group_summary(RunSummary& summary, double time_step_s);

// The winters, then the stratified periods, of a grouped summary (group_summary), dated on
// the axis.
std::vector<DatedPeriod> summary_dates(const RunSummary& summary, const TimeAxis& axis);

// "ice" or "stratified".
const char* dated_period_kind(DatedPeriod::Kind kind);

}  // namespace quarn
