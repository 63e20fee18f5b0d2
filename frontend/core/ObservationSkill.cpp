// Matching of observations with result rows and the skill scores over an interval.
#include "frontend/core/ObservationSkill.h"

#include <algorithm>
#include <cmath>

#include "frontend/core/NumberText.h"
#include "model/observations/observation_matching.h"
#include "model/observations/skill_scores.h"

namespace quarn {
namespace {

constexpr double seconds_per_day = 86400.0;
// Result columns (0-based) used here.
constexpr int temperature_mean_column = 2;
constexpr int temperature_bottom_column = 3;
constexpr int temperature_mixed_column = 5;
// These index the rows of the depth results, the three above those of the temperature results: 2
// is the ice thickness here but the column mean there.
constexpr int depth_mixed_layer_column = 1;
constexpr int depth_ice_column = 2;

// The library's groups behind each of ours.
constexpr ScoreGroup library_group[skill_group_count] = {
    ScoreGroup::surface, ScoreGroup::mixed_layer, ScoreGroup::bottom, ScoreGroup::thermocline_mean,
    ScoreGroup::ice_thickness};

// With no pairs the score stays at its zeros and whatever the library gives for an empty set is
// not copied. A zero bias or RMSE therefore means something only when n is above 0.
GroupScore score_of(const std::vector<MatchedPair>& pairs) {
    GroupScore score;
    const Scores s = compute_scores(pairs);
    score.n = static_cast<int>(s.n);
    if (score.n > 0) {
        score.bias = s.bias;
        score.rmse = s.rmse;
    }
    return score;
}

}  // namespace

// Both row pointers of the run must be set, as they are dereferenced without a check.
ModelColumns model_columns(const RunForMatching& run) {
    const ResultRows& t = *run.temperature;
    const ResultRows& d = *run.depth;
    // The shorter table sets the number of lines, so no row is read past the end of either: 100
    // temperature rows and 98 depth rows give 98 lines.
    const int lines = std::min(t.row_count, d.row_count);
    ModelColumns m;
    m.lake_depth_m = run.lake_depth_m;
    m.time_step_s = run.step_seconds;
    // The five columns get one value each per pass of the loop below and so keep equal lengths;
    // index r in each belongs to the same result line.
    for (auto* column : {&m.mixed_layer_temp_c, &m.bottom_temp_c, &m.thermocline_mean_c,
                         &m.mixed_layer_depth_m, &m.ice_thickness_m})
        column->reserve(static_cast<size_t>(lines));
    for (int r = 0; r < lines; ++r) {
        const double ml_temp = t.value(r, temperature_mixed_column);
        const double ml_depth = d.value(r, depth_mixed_layer_column);
        m.mixed_layer_temp_c.push_back(ml_temp);
        m.bottom_temp_c.push_back(t.value(r, temperature_bottom_column));
        // The result rows have no thermocline mean. It is worked out from the mean of the whole
        // column, the mixed layer's temperature and depth, and the lake depth.
        m.thermocline_mean_c.push_back(thermocline_mean_from_column_mean(
            t.value(r, temperature_mean_column), ml_temp, ml_depth, run.lake_depth_m));
        m.mixed_layer_depth_m.push_back(ml_depth);
        m.ice_thickness_m.push_back(d.value(r, depth_ice_column));
    }
    return m;
}

QString skill_group_name(SkillGroup group) {
    switch (group) {
        case SkillGroup::Surface:
            return QStringLiteral("Surface");
        case SkillGroup::MixedLayer:
            return QStringLiteral("Mixed layer");
        case SkillGroup::Bottom:
            return QStringLiteral("Bottom");
        case SkillGroup::Thermocline:
            return QStringLiteral("Thermocline mean");
        case SkillGroup::IceThickness:
            return QStringLiteral("Ice thickness");
    }
    // Reached only by a value outside the enumeration, which gets an empty name.
    return {};
}

bool MatchedObservations::empty() const {
    for (const auto& g : groups)
        if (!g.isEmpty()) return false;
    return ice_dates.isEmpty();
}

// The library does all the matching in one call; the rest sorts its pairs into this front end's
// groups and turns the ice dates from days into steps.
MatchedObservations match_run_observations(const ObservationSet& observations,
                                           const RunForMatching& run) {
    MatchedObservations matched;
    matched.step_seconds = run.step_seconds;
    const Matches m = match_observations(observations, model_columns(run));
    // The index g serves both as the SkillGroup value and as the place in library_group, so the
    // two must keep the same order and length.
    for (int g = 0; g < skill_group_count; ++g)
        for (const MatchedPair& p : m[library_group[g]])
            matched.groups[g].append({static_cast<double>(p.step), p.observed, p.modelled});
    // Ice dates come as days from line 1; the markers want steps.
    const double steps_per_day = run.step_seconds > 0 ? seconds_per_day / run.step_seconds : 0;
    for (const auto& [group, on] :
         {std::pair{ScoreGroup::ice_on_days, true}, std::pair{ScoreGroup::ice_off_days, false}})
        for (const MatchedPair& p : m[group])
            matched.ice_dates.append({static_cast<double>(p.step), on,
                                      1.0 + p.modelled * steps_per_day, p.modelled - p.observed});
    // The loop above appends all ice-on dates before the ice-off dates; sorting mixes them into
    // the order in which they were observed, which skill_over() keeps for its list of errors.
    std::sort(matched.ice_dates.begin(), matched.ice_dates.end(),
              [](const IceDateMatch& a, const IceDateMatch& b) {
                  return a.observed_step < b.observed_step;
              });
    return matched;
}

// Both bounds belong to the interval. The scores are computed afresh from the pairs inside it, so
// the matching need not be run again when the interval changes.
SkillSummary skill_over(const MatchedObservations& matched, double lower, double upper) {
    SkillSummary skill;
    for (int g = 0; g < skill_group_count; ++g) {
        std::vector<MatchedPair> pairs;
        for (const MatchedValue& v : matched.groups[g])
            if (v.step >= lower && v.step <= upper)
                pairs.push_back({static_cast<long>(v.step), v.observed, v.modelled});
        skill.groups[g] = score_of(pairs);
    }
    std::vector<MatchedPair> dates;
    for (const IceDateMatch& m : matched.ice_dates) {
        // The observed step alone decides. An ice date observed at step 100 and modelled at 130
        // counts in the interval 90 to 110, with its full error.
        if (m.observed_step < lower || m.observed_step > upper) continue;
        ++skill.ice_dates_observed;
        skill.ice_date_errors_days.append(m.error_days);
        // Storing the error as the modelled value against an observed 0 makes the library's RMSE
        // that of the errors themselves: 3 and -4 days give the root of (9 + 16) / 2, about 3.5
        // days.
        dates.push_back({static_cast<long>(m.observed_step), 0.0, m.error_days});
    }
    skill.ice_dates_rmse_days = score_of(dates).rmse;
    return skill;
}

QString skill_source_note() {
    return QStringLiteral(
        "Scored from the rounded result files (quarn-calibrate scores the unrounded run).");
}

QString skill_text(const SkillSummary& skill, SkillTopic topic) {
    QStringList lines;
    const bool temperatures = topic != SkillTopic::Ice;
    const bool ice_topic = topic != SkillTopic::Temperature;
    for (int g = 0; g < skill_group_count; ++g) {
        const GroupScore& s = skill.groups[g];
        // A group without observations holds zeros, which would read as a perfect score.
        if (s.n == 0) continue;
        if (!(g == static_cast<int>(SkillGroup::IceThickness) ? ice_topic : temperatures)) continue;
        // Ice thickness is matched in metres and read in centimetres.
        const bool ice = g == static_cast<int>(SkillGroup::IceThickness);
        // The factor applies to bias and RMSE alike: a bias of 0.034 m is shown as 3.4 cm.
        const double scale = ice ? 100.0 : 1.0;
        const int decimals = ice ? 1 : 2;
        lines.append(QStringLiteral("%1: n %2, bias %3 %5, RMSE %4 %5")
                         .arg(skill_group_name(static_cast<SkillGroup>(g)))
                         .arg(s.n)
                         .arg(FixedText(s.bias * scale, 7, decimals),
                              FixedText(s.rmse * scale, 7, decimals),
                              ice ? QStringLiteral("cm") : QStringLiteral("C")));
    }
    if (ice_topic && skill.ice_dates_observed > 0) {
        QStringList errors;
        for (double e : skill.ice_date_errors_days) errors.append(FixedText(e, 7, 1));
        QString line = QStringLiteral("Ice dates: n %1, errors [%2] days")
                           .arg(skill.ice_dates_observed)
                           .arg(errors.join(QStringLiteral(", ")));
        if (!errors.isEmpty())
            line +=
                QStringLiteral(", RMSE %1 days").arg(FixedText(skill.ice_dates_rmse_days, 7, 1));
        lines.append(line);
    }
    // Tested before the source note is added, since with the note in the list it could not be
    // empty.
    if (lines.isEmpty()) return QStringLiteral("No observations in the interval drawn.");
    // The window reads the result files, whose mixed-layer depth has two decimals: an
    // observation at that depth may fall on the other side of it than in quarn-calibrate.
    lines.append(skill_source_note());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace quarn
