// Ice spells grouped into winters.
#include "model/ice_winters.h"

#include <algorithm>

#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

// Turns a thickness column into ice spells and groups spells into winters. Result lines count from
// 1, and ice_spells writes -1 for an ice-on or ice-off that the column does not show, which
// ice_winters recognises by testing for values above 0. Spells must come in run order, because
// each is compared only with the last winter kept.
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
        if (complete &&
            days_between(spell.on_step, spell.off_step, time_step_s) < ice_episode_min_days)
            continue;
        if (!winters.empty()) {
            IceSeason& w = winters.back();
            if (w.off_step > 0 &&
                days_between(w.off_step, spell.on_step, time_step_s) < ice_winter_gap_days) {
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

}  // namespace quarn
