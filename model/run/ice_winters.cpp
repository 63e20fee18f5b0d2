// Ice spells grouped into winters, stratified spells into periods.
#include "model/run/ice_winters.h"

#include <algorithm>

#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

// Merges spells of ice or stratification into longer stretches in one pass over the run order:
// short complete spells are dropped, and each one left either extends the last stretch kept or
// starts a new one. ice_spells makes such a list from a thickness column and marks an end that the
// column does not show with -1. The grouping functions take a step that is not positive as such an
// open end.
constexpr double seconds_per_day = 86400;

// Days between two result lines.
double days_between(long long from, long long to, double time_step_s) {
    return static_cast<double>(to - from) * time_step_s / seconds_per_day;
}

}  // namespace

std::vector<IceSeason> ice_winters(const std::vector<IceSeason>& spells, double time_step_s) {
    std::vector<IceSeason> winters;
    for (const IceSeason& spell : spells) {
        const bool complete = spell.on_step > 0 && spell.off_step > 0;
        // Dropped before the gap test, so a skin of ice between two spells does not shorten the
        // open water counted between them.
        if (complete &&
            days_between(spell.on_step, spell.off_step, time_step_s) < ice_episode_min_days)
            continue;
        if (!winters.empty()) {
            IceSeason& w = winters.back();
            if (w.off_step > 0 &&
                days_between(w.off_step, spell.on_step, time_step_s) < ice_winter_gap_days) {
                // An open end is copied too, so a winter stays open when the run ends in its last
                // spell.
                w.off_step = spell.off_step;
                w.max_ice_thickness_m = std::max(w.max_ice_thickness_m, spell.max_ice_thickness_m);
                continue;
            }
        }
        winters.push_back(spell);
    }
    return winters;
}

std::vector<IceSeason> ice_spells(const std::vector<double>& ice_thickness_m) {
    std::vector<IceSeason> spells;
    bool previous = false;
    const auto lines = static_cast<long long>(ice_thickness_m.size());
    for (long long s = 1; s <= lines; ++s) {
        const double thickness = ice_thickness_m[static_cast<std::size_t>(s - 1)];
        const bool ice = thickness >= physics::ice_presence_min;
        if (ice && !previous) spells.push_back({s == 1 ? -1 : s, -1, 0});
        if (!ice && previous) spells.back().off_step = s;
        if (ice) {
            spells.back().max_ice_thickness_m =
                std::max(spells.back().max_ice_thickness_m, thickness);
        }
        previous = ice;
    }
    return spells;
}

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
                p.end_step = spell.end_step;
                p.max_difference_c = std::max(p.max_difference_c, spell.max_difference_c);
                continue;
            }
        }
        periods.push_back(spell);
    }
    for (StratifiedPeriod& p : periods) {
        const long long from = p.start_step > 0 ? p.start_step : 1;
        // An end is the first line after the period, hence lines + 1: start 241 in 480 hourly
        // lines gives 240 hours, 10 days.
        const long long to = p.end_step > 0 ? p.end_step : lines + 1;
        p.days = days_between(from, to, time_step_s);
    }
    return periods;
}

}  // namespace quarn
