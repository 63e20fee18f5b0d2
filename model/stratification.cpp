// Stratified spells grouped into periods.
#include "model/stratification.h"

#include <algorithm>

namespace quarn {
namespace {

// Turns stratified spells into periods in one pass: short complete spells are dropped, and a spell
// close behind the last period is joined to it. Lengths are computed afterwards, when both ends
// are settled. Spells must come in time order, as each is compared only with the last period kept.
constexpr double seconds_per_day = 86400;

double days_between(long long from, long long to, double time_step_s) {
    return static_cast<double>(to - from) * time_step_s / seconds_per_day;
}

}  // namespace

std::vector<StratifiedPeriod> stratified_periods(const std::vector<StratifiedPeriod>& spells,
                                                 double time_step_s, long long lines) {
    std::vector<StratifiedPeriod> periods;
    for (const StratifiedPeriod& spell : spells) {
        const bool complete = spell.start_step > 0 && spell.end_step > 0;
        if (complete &&
            days_between(spell.start_step, spell.end_step, time_step_s) < stratified_spell_min_days)
            continue;
        if (!periods.empty()) {
            StratifiedPeriod& p = periods.back();
            if (p.end_step > 0 &&
                days_between(p.end_step, spell.start_step, time_step_s) < stratified_gap_days) {
                // An open end (0 or less) carries over, and the period then takes in no further
                // spell.
                p.end_step = spell.end_step;
                p.max_difference_c = std::max(p.max_difference_c, spell.max_difference_c);
                continue;
            }
        }
        periods.push_back(spell);
    }
    for (StratifiedPeriod& p : periods) {
        // Open ends fall back on the limits of the run: with 48 lines of 3600 s, steps 1 to 49
        // give 2 days.
        const long long from = p.start_step > 0 ? p.start_step : 1;
        const long long to = p.end_step > 0 ? p.end_step : lines + 1;
        p.days = days_between(from, to, time_step_s);
    }
    return periods;
}

}  // namespace quarn
