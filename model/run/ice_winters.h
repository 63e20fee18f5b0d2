// The winters and the stratified periods of a run: the one rule by which summaries, scores and
// scripts group ice, and the one by which they find the summer's stratification.
#pragma once

#include <vector>

#include "model/run/result_sink.h"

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

// A result line is stratified when the water at the top (the mixed layer's temperature, the
// temperature at depth 0) is at least stratification_min_difference_k warmer than the water
// at the bottom. A spell of stratified lines (as SummarySink records them) that lasts less
// than stratified_spell_min_days is a warm afternoon, not a stratified period; spells with
// less than stratified_gap_days between them are one period (a storm that mixes the lake for
// some days does not end the summer), from the first one's start to the last one's end, with
// their greatest difference. A spell the run starts or ends in always counts.
constexpr double stratification_min_difference_k = 1;
constexpr double stratified_spell_min_days = 1;
constexpr double stratified_gap_days = 30;

// The stratified periods of a run's spells (in run order), `time_step_s` seconds a result line,
// `lines` result lines in the run (for the length of a period the run ends in).
std::vector<StratifiedPeriod> stratified_periods(const std::vector<StratifiedPeriod>& spells,
                                                 double time_step_s, long long lines);

}  // namespace quarn
