// Observations matched with a run's result rows, and the skill of the run over an interval
// of steps: n, bias and RMSE per group, ice-date errors in days. The matching rules and the
// scores are the observation library's, as the calibration uses them.
#pragma once

#include <QList>
#include <QString>
#include <array>

#include "frontend/core/ResultFileReader.h"
#include "model/observations/observation_files.h"
#include "model/observations/observation_matching.h"

namespace quarn {

// Groups of temperature observations by depth, and the ice thickness.
enum class SkillGroup { Surface, MixedLayer, Bottom, Thermocline, IceThickness };
constexpr int skill_group_count = 5;
QString skill_group_name(SkillGroup group);

struct MatchedValue {
    double step;
    double observed;  // °C (temperatures), m (ice thickness)
    double modelled;
};

struct IceDateMatch {
    double observed_step;
    bool ice_on;
    double model_step;  // the model's date of that kind in the same winter (or the run's
                        // edge when it has none)
    double error_days;  // model - observed, in days
};

struct MatchedObservations {
    std::array<QList<MatchedValue>, skill_group_count> groups;
    QList<IceDateMatch> ice_dates;
    double step_seconds = 0;

    const QList<MatchedValue>& group(SkillGroup g) const { return groups[static_cast<int>(g)]; }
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

// The model's columns of the result rows (row r is line r + 1): mixed-layer, bottom and
// thermocline temperatures, mixed-layer depth, ice thickness, as the matching reads them.
ModelColumns model_columns(const RunForMatching& run);

// Matches every observation whose step is a result line of the run (result row r is line
// r + 1), by the library's rules: surface (depth <= 1 m) and mixed layer (deeper, within the
// mixed layer) against the mixed-layer temperature, bottom (within 1 m of the lake depth)
// against the bottom temperature, an observed profile's mean below the mixed layer against
// the thermocline's mean, ice thickness in metres, ice dates against the model's date in
// the same winter.
MatchedObservations match_run_observations(const ObservationSet& observations,
                                           const RunForMatching& run);

struct GroupScore {
    int n = 0;
    double bias = 0;  // mean of modelled - observed
    double rmse = 0;
};

struct SkillSummary {
    std::array<GroupScore, skill_group_count> groups;
    int ice_dates_observed = 0;
    QList<double> ice_date_errors_days;  // model - observed, in order of the observed dates
    double ice_dates_rmse_days = 0;
};

// Scores of the matched observations whose (observed) step lies in [lower, upper].
SkillSummary skill_over(const MatchedObservations& matched, double lower, double upper);

// Which part of the skill a read-out shows: all of it (summary charts), the temperature
// groups (temperature charts) or the ice (depth charts).
enum class SkillTopic { All, Temperature, Ice };

// The read-out's last line: it scores the result files as written (two decimals), which
// quarn-calibrate, scoring the run in memory, does not round.
QString skill_source_note();

// The read-out under the charts: one line per group with observations, then the ice dates.
QString skill_text(const SkillSummary& skill, SkillTopic topic = SkillTopic::All);

}  // namespace quarn
