// The winters of a run: the one rule by which summaries, scores and scripts group ice.
#pragma once

#include <vector>

#include "model/result_sink.h"

namespace quarn {

// A spell of ice (an IceSeason as SummarySink records them: first line with ice, first line
// without ice after it) that lasts less than ice_episode_min_days is a skin of ice on a cold
// night and no ice cover; spells with less than ice_winter_gap_days of open water between them
// are one winter, from the first one's ice-on to the last one's ice-off, with their greatest
// thickness. A spell the run starts or ends in always counts.
constexpr double ice_winter_gap_days = 90;
constexpr double ice_episode_min_days = 1;

// The winters of a run's ice spells (in run order), `time_step_s` seconds a result line.
std::vector<IceSeason> ice_winters(const std::vector<IceSeason>& spells, double time_step_s);

// The spells of ice of a thickness column (index s - 1 holds line s): ice is present on a line
// when its thickness is at least physics::ice_presence_min, as in the lake physics.
std::vector<IceSeason> ice_spells(const std::vector<double>& ice_thickness_m);

}  // namespace quarn
