// Summaries by date.
#include "model/output/summary_dates.h"

#include "model/run/ice_winters.h"

namespace quarn {
namespace {

std::string line_stamp(const TimeAxis& axis, long long line) {
    return line > 0 ? axis.stamp(line - 1) : std::string();
}

}  // namespace

// Has to run before summary_dates, which reads the two lists filled here, and after s.steps is
// final, since that count goes into the stratified periods.
void group_summary(RunSummary& s, double time_step_s) {
    s.winters = ice_winters(s.seasons, time_step_s);
    s.stratified = stratified_periods(s.stratified_spells, time_step_s, s.steps);
    s.time_step_s = time_step_s;
}

std::vector<DatedPeriod> summary_dates(const RunSummary& s, const TimeAxis& axis) {
    std::vector<DatedPeriod> out;
    // Only the winters are measured with the axis step; stratified periods bring their days from
    // group_summary's time_step_s, so both steps must be equal for the lengths to agree.
    const double step_days = static_cast<double>(axis.step) / 86400;
    for (const IceSeason& w : s.winters) {
        DatedPeriod p;
        p.kind = DatedPeriod::ice;
        p.start_step = w.on_step;
        p.end_step = w.off_step;
        const long long first = w.on_step > 0 ? w.on_step : 1;
        const long long last = w.off_step > 0 ? w.off_step : s.steps + 1;
        p.days = static_cast<double>(last - first) * step_days;
        p.max = w.max_ice_thickness_m;
        out.push_back(p);
    }
    for (const StratifiedPeriod& w : s.stratified) {
        DatedPeriod p;
        p.kind = DatedPeriod::stratified;
        p.start_step = w.start_step;
        p.end_step = w.end_step;
        p.days = w.days;
        p.max = w.max_difference_c;
        out.push_back(p);
    }
    for (DatedPeriod& p : out) {
        p.start = line_stamp(axis, p.start_step);
        p.end = line_stamp(axis, p.end_step);
    }
    return out;
}

const char* dated_period_kind(DatedPeriod::Kind kind) {
    return kind == DatedPeriod::ice ? "ice" : "stratified";
}

}  // namespace quarn
