// Observations matched with a run's result rows, and the skill of the run over an interval
// of steps: n, bias and RMSE per group, ice-date errors in days.
#pragma once

#include <QList>
#include <QString>
#include <array>

#include "frontend/core/ObservationFiles.h"
#include "frontend/core/ResultFileReader.h"

namespace quarn {

// Groups of temperature observations by depth, and the ice thickness.
enum class SkillGroup { Surface, MixedLayer, Bottom, Thermocline, IceThickness };
constexpr int skill_group_count = 5;
QString skill_group_name(SkillGroup group);

// Depth from the surface within which an observation counts as a surface one, and distance
// above the lake bottom within which it counts as a bottom one [m].
constexpr double surface_layer_depth_m = 1.0;
constexpr double bottom_layer_height_m = 1.0;

struct MatchedValue {
    double step;
    double observed;  // °C (temperatures), m (ice thickness)
    double modelled;
};

struct IceDateMatch {
    double observed_step;
    bool ice_on;
    bool matched;        // the run has an event of the same kind
    double model_step;   // nearest model event of that kind (when matched)
    double error_days;   // (model - observed) in days (when matched)
};

struct MatchedObservations {
    std::array<QList<MatchedValue>, skill_group_count> groups;
    QList<IceDateMatch> ice_dates;
    double step_seconds = 0;

    const QList<MatchedValue>& group(SkillGroup g) const {
        return groups[static_cast<int>(g)];
    }
    bool empty() const;
};

// What the matching needs of the run: the result rows of "Temperature.txt" (7 numbers a row)
// and "Depth.txt" (5 numbers a row), the lake depth [m] and the time step [s].
struct RunForMatching {
    const ResultRows* temperature = nullptr;
    const ResultRows* depth = nullptr;
    double lake_depth_m = 0;
    double step_seconds = 0;
};

// Matches every observation whose step is a result line of the run. Temperatures: surface
// (depth <= 1 m) and mixed layer (deeper, within the mixed layer) against the mixed-layer
// temperature, bottom (within 1 m of the lake depth) against the bottom temperature, and the
// mean of a step's observations below the mixed layer against the thermocline's mean
// temperature (from the column mean and the mixed layer). Ice thickness observations are
// compared in metres with the ice column; ice events with the nearest model event of the
// same kind (ice present: ice thickness above 0).
MatchedObservations match_observations(const Observations& observations,
                                       const RunForMatching& run);

struct GroupScore {
    int n = 0;
    double bias = 0;  // mean of modelled - observed
    double rmse = 0;
};

struct SkillSummary {
    std::array<GroupScore, skill_group_count> groups;
    int ice_dates_observed = 0;
    QList<double> ice_date_errors_days;  // matched events, in order of their observed step
    double ice_dates_rmse_days = 0;
};

// Scores of the matched observations whose (observed) step lies in [lower, upper].
SkillSummary skill_over(const MatchedObservations& matched, double lower, double upper);

// Which part of the skill a read-out shows: all of it (summary charts), the temperature
// groups (temperature charts) or the ice (depth charts).
enum class SkillTopic { All, Temperature, Ice };

// The read-out under the charts: one line per group with observations, then the ice dates.
QString skill_text(const SkillSummary& skill, SkillTopic topic = SkillTopic::All);

}  // namespace quarn
