// Matching of observations with result rows and the skill scores over an interval.
#include "frontend/core/ObservationSkill.h"

#include <QMap>
#include <algorithm>
#include <cmath>

#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

constexpr double seconds_per_day = 86400.0;
// Result columns (0-based) used here.
constexpr int temperature_mean_column = 2;
constexpr int temperature_bottom_column = 3;
constexpr int temperature_mixed_column = 5;
constexpr int depth_mixed_layer_column = 1;
constexpr int depth_ice_column = 2;

// Row (0-based) whose step column equals `step`, or -1. Rows are in step order.
int row_of_step(const ResultRows& rows, double step) {
    int lo = 0;
    int hi = rows.row_count - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const double s = rows.value(mid, 0);
        if (s == step) return mid;
        if (s < step)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

struct ModelEvent {
    double step;
    bool ice_on;
};

QList<ModelEvent> model_ice_events(const ResultRows& depth) {
    QList<ModelEvent> events;
    for (int r = 1; r < depth.row_count; ++r) {
        const bool before = depth.value(r - 1, depth_ice_column) > 0;
        const bool now = depth.value(r, depth_ice_column) > 0;
        if (before != now) events.append({depth.value(r, 0), now});
    }
    return events;
}

}  // namespace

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
    return {};
}

bool MatchedObservations::empty() const {
    for (const auto& g : groups)
        if (!g.isEmpty()) return false;
    return ice_dates.isEmpty();
}

MatchedObservations match_observations(const Observations& observations,
                                       const RunForMatching& run) {
    MatchedObservations matched;
    matched.step_seconds = run.step_seconds;
    const ResultRows& temperature = *run.temperature;
    const ResultRows& depth = *run.depth;
    const double lake_depth = run.lake_depth_m;

    // Thermocline observations gathered per step and averaged.
    QMap<double, std::pair<double, int>> thermocline;
    for (const TemperatureObservation& o : observations.temperature) {
        const int row = row_of_step(temperature, o.step);
        if (row < 0 || row >= depth.row_count) continue;
        const double mixed_depth = depth.value(row, depth_mixed_layer_column);
        const double mixed_temp = temperature.value(row, temperature_mixed_column);
        SkillGroup group = SkillGroup::Thermocline;
        double modelled = mixed_temp;
        if (o.depth_m <= surface_layer_depth_m) {
            group = SkillGroup::Surface;
        } else if (o.depth_m >= lake_depth - bottom_layer_height_m) {
            group = SkillGroup::Bottom;
            modelled = temperature.value(row, temperature_bottom_column);
        } else if (o.depth_m <= mixed_depth) {
            group = SkillGroup::MixedLayer;
        }
        if (group != SkillGroup::Thermocline) {
            matched.groups[static_cast<int>(group)].append({o.step, o.temp_c, modelled});
            continue;
        }
        auto& sum = thermocline[o.step];
        sum.first += o.temp_c;
        sum.second += 1;
    }
    for (auto it = thermocline.cbegin(); it != thermocline.cend(); ++it) {
        const int row = row_of_step(temperature, it.key());
        const double h = depth.value(row, depth_mixed_layer_column);
        if (lake_depth - h <= 0) continue;
        // The column mean is the depth-weighted mean of the mixed layer and the thermocline.
        const double mean = temperature.value(row, temperature_mean_column);
        const double mixed = temperature.value(row, temperature_mixed_column);
        const double thermocline_mean = (mean * lake_depth - mixed * h) / (lake_depth - h);
        matched.groups[static_cast<int>(SkillGroup::Thermocline)].append(
            {it.key(), it.value().first / it.value().second, thermocline_mean});
    }

    for (const IceThicknessObservation& o : observations.ice_thickness) {
        const int row = row_of_step(depth, o.step);
        if (row < 0) continue;
        matched.groups[static_cast<int>(SkillGroup::IceThickness)].append(
            {o.step, o.total_ice_cm / 100.0, depth.value(row, depth_ice_column)});
    }

    const QList<ModelEvent> events = model_ice_events(depth);
    for (const IceEventObservation& o : observations.ice_events) {
        IceDateMatch m{o.step, o.ice_on, false, 0, 0};
        double best = 0;
        for (const ModelEvent& e : events) {
            if (e.ice_on != o.ice_on) continue;
            const double distance = std::abs(e.step - o.step);
            if (!m.matched || distance < best) {
                m.matched = true;
                m.model_step = e.step;
                best = distance;
            }
        }
        if (m.matched) m.error_days = (m.model_step - o.step) * run.step_seconds / seconds_per_day;
        matched.ice_dates.append(m);
    }
    return matched;
}

SkillSummary skill_over(const MatchedObservations& matched, double lower, double upper) {
    SkillSummary skill;
    for (int g = 0; g < skill_group_count; ++g) {
        GroupScore& score = skill.groups[g];
        double sum = 0;
        double squares = 0;
        for (const MatchedValue& v : matched.groups[g]) {
            if (v.step < lower || v.step > upper) continue;
            const double d = v.modelled - v.observed;
            sum += d;
            squares += d * d;
            ++score.n;
        }
        if (score.n > 0) {
            score.bias = sum / score.n;
            score.rmse = std::sqrt(squares / score.n);
        }
    }
    double squares = 0;
    for (const IceDateMatch& m : matched.ice_dates) {
        if (m.observed_step < lower || m.observed_step > upper) continue;
        ++skill.ice_dates_observed;
        if (!m.matched) continue;
        skill.ice_date_errors_days.append(m.error_days);
        squares += m.error_days * m.error_days;
    }
    if (!skill.ice_date_errors_days.isEmpty())
        skill.ice_dates_rmse_days = std::sqrt(squares / skill.ice_date_errors_days.size());
    return skill;
}

QString skill_text(const SkillSummary& skill, SkillTopic topic) {
    QStringList lines;
    const bool temperatures = topic != SkillTopic::Ice;
    const bool ice_topic = topic != SkillTopic::Temperature;
    for (int g = 0; g < skill_group_count; ++g) {
        const GroupScore& s = skill.groups[g];
        if (s.n == 0) continue;
        if (!(g == static_cast<int>(SkillGroup::IceThickness) ? ice_topic : temperatures))
            continue;
        // Ice thickness is matched in metres and read in centimetres.
        const bool ice = g == static_cast<int>(SkillGroup::IceThickness);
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
        const int missed = skill.ice_dates_observed - static_cast<int>(errors.size());
        QString line = QStringLiteral("Ice dates: n %1, errors [%2] days")
                           .arg(skill.ice_dates_observed)
                           .arg(errors.join(QStringLiteral(", ")));
        if (!errors.isEmpty())
            line += QStringLiteral(", RMSE %1 days").arg(FixedText(skill.ice_dates_rmse_days, 7, 1));
        if (missed > 0) line += QStringLiteral(", %1 without a model event").arg(missed);
        lines.append(line);
    }
    if (lines.isEmpty()) return QStringLiteral("No observations in the interval drawn.");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace quarn
