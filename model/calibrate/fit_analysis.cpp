// Behavioural sets, rank correlations, convergence, the temperature band and the warnings.
#include "model/calibrate/fit_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

#include "model/calibrate/evaluation_log.h"

namespace quarn {
namespace {

// Summarises a calibration once its evaluations are scored, and holds on to the temperatures of
// the best runs while the search is still going. Worker threads offer runs to BestRunTemperatures,
// which guards its entries with one mutex; afterwards add_kept merges the requested ones into a
// TemperatureBand and hands back those it does not hold. analyse_fit works from the evaluation
// records alone, and fit_warnings compares the best evaluation with the uncalibrated one. An
// undefined figure is NaN and a failed evaluation has an infinite objective, so both are filtered
// out before sorting or averaging.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// Ranks from 1, ties their mean rank.
std::vector<double> ranks(const std::vector<double>& v) {
    // Sorts positions instead of values, so each rank can be written back to the place its value
    // came from. The values must not be NaN, for which < gives no valid order.
    std::vector<std::size_t> order(v.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    // Each pass takes one run of equal values, positions i to j of the sorted order. For {5, 2, 5}
    // the 2 gets rank 1, and the two fives at positions 1 and 2 both get 0.5 * 3 + 1 = 2.5. The
    // order std::sort leaves ties in therefore does not matter.
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        const double mean_rank = 0.5 * static_cast<double>(i + j) + 1;
        for (std::size_t k = i; k <= j; ++k) r[order[k]] = mean_rank;
        i = j + 1;
    }
    return r;
}

// An empty low marks a band without a set yet, so the first one is copied as both limits. Later
// sets widen only the lines both have; lines beyond a shorter set keep their limits.
void widen(std::vector<double>& low, std::vector<double>& high, const std::vector<double>& v) {
    if (low.empty()) {
        low = v;
        high = v;
        return;
    }
    const std::size_t n = std::min(low.size(), v.size());
    for (std::size_t i = 0; i < n; ++i) {
        low[i] = std::min(low[i], v[i]);
        high[i] = std::max(high[i], v[i]);
    }
}

// A number for a message: six significant digits at most.
std::string number_text(double v) { return csv_number_text(v, 6); }

// A score for a message: as the tables print it.
std::string score_text(double v, ScoreGroup g) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", g == ScoreGroup::ice_thickness ? 3 : 2, v);
    return text;
}

// The unit brings its own leading blank because it is appended straight to the number. Groups not
// listed fall to degrees, so a new group in another unit needs its own case.
const char* plain_unit(ScoreGroup g) {
    switch (g) {
        case ScoreGroup::ice_days:
        case ScoreGroup::ice_on_days:
        case ScoreGroup::ice_off_days:
            return " days";
        case ScoreGroup::ice_thickness:
            return " m";
        default:
            return " C";
    }
}

}  // namespace

void TemperatureBand::add(const ModelColumns& run) {
    add(run.mixed_layer_temp_c, run.bottom_temp_c);
}

void TemperatureBand::add(const std::vector<double>& surface, const std::vector<double>& bottom) {
    widen(surface_low, surface_high, surface);
    widen(bottom_low, bottom_high, bottom);
    ++sets;
}

void BestRunTemperatures::offer(const Evaluation& e, const ModelColumns& run) {
    // Turned away before the lock is taken, so failed runs do not hold up other threads. The
    // capacity test also protects the front() below, which needs at least one entry.
    if (capacity_ == 0 || !e.failure.empty() || !std::isfinite(e.objective)) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    Kept* slot = nullptr;
    if (kept_.size() < capacity_) {
        slot = &kept_.emplace_back();
    } else {
        // Linear search for the entry that the others beat. With capacity 2 and entries of
        // objective 1.0 (index 3) and 1.2 (index 5), an offer of 1.2 with index 4 replaces index
        // 5, since the lower index wins a tie; this tie rule keeps the outcome independent of
        // arrival order.
        Kept* worst = &kept_.front();
        for (Kept& k : kept_) {
            if (better_result(worst->objective, worst->index, k.objective, k.index)) worst = &k;
        }
        if (!better_result(e.objective, e.index, worst->objective, worst->index)) return;
        slot = worst;
    }
    // Assigned, so a replaced entry reuses its memory.
    slot->objective = e.objective;
    slot->index = e.index;
    // The columns are copied because the run's own are overwritten by the evaluator's next run.
    slot->surface.assign(run.mixed_layer_temp_c.begin(), run.mixed_layer_temp_c.end());
    slot->bottom.assign(run.bottom_temp_c.begin(), run.bottom_temp_c.end());
}

std::vector<EvaluationRecord> BestRunTemperatures::add_kept(
    const std::vector<EvaluationRecord>& sets, TemperatureBand& band) const {
    // Entries are matched by evaluation index, and the lock is held throughout because a
    // concurrent offer could replace an entry while it is being read.
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<EvaluationRecord> missing;
    for (const EvaluationRecord& r : sets) {
        const auto k = std::find_if(kept_.begin(), kept_.end(),
                                    [&](const Kept& kept) { return kept.index == r.index; });
        if (k == kept_.end()) {
            missing.push_back(r);
        } else {
            band.add(k->surface, k->bottom);
        }
    }
    return missing;
}

double rank_correlation(const std::vector<double>& a, const std::vector<double>& b) {
    // The longer column is cut to the length of the shorter, so values pair up by position.
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 3) return nan_value;
    const std::vector<double> ra = ranks(std::vector<double>(a.begin(), a.begin() + n));
    const std::vector<double> rb = ranks(std::vector<double>(b.begin(), b.begin() + n));
    // Ranks average (n + 1) / 2 with or without ties, so the mean needs no summing. For {1, 2, 3}
    // against {10, 30, 20} the ranks are 1, 2, 3 and 1, 3, 2, the mean is 2, sab is 1, saa and sbb
    // are 2, and the result is 0.5.
    const double mean = 0.5 * static_cast<double>(n + 1);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (ra[i] - mean) * (rb[i] - mean);
        saa += (ra[i] - mean) * (ra[i] - mean);
        sbb += (rb[i] - mean) * (rb[i] - mean);
    }
    // In a constant column every rank equals the mean exactly, so the sum is a true zero and would
    // otherwise be divided by.
    if (saa == 0 || sbb == 0) return nan_value;
    return sab / std::sqrt(saa * sbb);
}

FitAnalysis analyse_fit(const CalibrationConfig& config,
                        const std::vector<EvaluationRecord>& records, double best_objective) {
    FitAnalysis f;
    const SearchSpace space(config);
    const std::size_t count = config.parameters.size();
    f.parameters.resize(count);
    // The absolute value keeps the limit on the worse side of a negative best: 2.0 gives 2.1, and
    // -0.8 gives -0.76.
    f.behavioural_limit = best_objective + behavioural_share * std::fabs(best_objective);

    // Convergence, in index order.
    double best_so_far = std::numeric_limits<double>::infinity();
    for (const EvaluationRecord& r : records) {
        if (r.objective < best_so_far) {
            best_so_far = r.objective;
            f.convergence_index.push_back(static_cast<double>(r.index));
            f.convergence_best.push_back(best_so_far);
        }
    }
    // Carries the curve on to the last evaluation. Objectives inf, 3, 4, 2, 5 at indices 1 to 5
    // give the points (2, 3), (4, 2) and (5, 2). A finite best means a point was stored, so back()
    // has something to read.
    if (!records.empty() && std::isfinite(best_so_far) &&
        f.convergence_index.back() != static_cast<double>(records.back().index)) {
        f.convergence_index.push_back(static_cast<double>(records.back().index));
        f.convergence_best.push_back(best_so_far);
    }

    // The behavioural sets and each parameter's range over them.
    std::vector<const EvaluationRecord*> kept;
    // Pointers into records, which stays unchanged here. The finite test is needed as well as the
    // limit, which is itself infinite when no evaluation succeeded.
    for (const EvaluationRecord& r : records) {
        if (std::isfinite(r.objective) && r.objective <= f.behavioural_limit) kept.push_back(&r);
    }
    // Counts every behavioural set; only the copied list below is capped, and the spreads still
    // use all of them.
    f.behavioural_count = static_cast<long>(kept.size());
    std::sort(kept.begin(), kept.end(), [](const EvaluationRecord* a, const EvaluationRecord* b) {
        return better_result(a->objective, a->index, b->objective, b->index);
    });
    for (std::size_t k = 0; k < kept.size() && static_cast<long>(k) < band_sets_max; ++k) {
        f.behavioural.push_back(*kept[k]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        ParameterSpread& s = f.parameters[i];
        const ParameterSpace& p = config.parameters[i];
        s.low = nan_value;
        s.high = nan_value;
        s.share = nan_value;
        for (const EvaluationRecord* r : kept) {
            const double v = r->values[i];
            // NaN stands for "no value yet", so the first set fills both ends, and they stay NaN
            // when nothing was kept.
            if (std::isnan(s.low) || v < s.low) s.low = v;
            if (std::isnan(s.high) || v > s.high) s.high = v;
            if (p.is_choice &&
                std::find(s.choices_seen.begin(), s.choices_seen.end(), v) == s.choices_seen.end())
                s.choices_seen.push_back(v);
        }
        std::sort(s.choices_seen.begin(), s.choices_seen.end());
        // Measured between positions in the searched range, so it follows the parameter's scale; a
        // choice has no such distance and keeps NaN.
        if (!p.is_choice && !kept.empty()) {
            s.share = space.unit_of_value(i, s.high) - space.unit_of_value(i, s.low);
        }
    }

    // Rank correlation with the objective over the design's finite evaluations.
    std::vector<double> objective;
    std::vector<std::vector<double>> columns(count);
    for (const EvaluationRecord& r : records) {
        // The objective and all columns grow together or not at all, which keeps them paired by
        // position.
        if (!r.design || !std::isfinite(r.objective)) continue;
        objective.push_back(r.objective);
        for (std::size_t i = 0; i < count; ++i) columns[i].push_back(r.values[i]);
    }
    std::vector<std::size_t> ranked;
    for (std::size_t i = 0; i < count; ++i) {
        f.parameters[i].rank_correlation = rank_correlation(columns[i], objective);
        // A NaN would break the ordering of the sort below; a parameter left out keeps
        // sensitivity_rank 0.
        if (!std::isnan(f.parameters[i].rank_correlation)) ranked.push_back(i);
    }
    // Strength counts, not sign: -0.9 comes before 0.6. Equal strengths stay in configuration
    // order.
    std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
        return std::fabs(f.parameters[a].rank_correlation) >
               std::fabs(f.parameters[b].rank_correlation);
    });
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        f.parameters[ranked[k]].sensitivity_rank = static_cast<int>(k + 1);
    }
    return f;
}

std::vector<std::string> fit_warnings(const CalibrationConfig& config,
                                      const std::vector<ScoreGroup>& groups,
                                      const Evaluation& uncalibrated, const Evaluation& best) {
    std::vector<std::string> w;
    if (config.has_validation) {
        for (ScoreGroup g : groups) {
            const Scores& before = uncalibrated.validation[g];
            const Scores& after = best.validation[g];
            // Written as a negated "greater", so a NaN RMSE also ends in no warning.
            if (before.n == 0 || after.n == 0 || !(after.rmse > before.rmse)) continue;
            w.push_back(std::string(score_group_name(g)) +
                        ": the validation-period RMSE is worse after the calibration than before "
                        "it (" +
                        score_text(before.rmse, g) + " -> " + score_text(after.rmse, g) +
                        plain_unit(g) +
                        "): the fit does not carry over to the other period; weight more groups "
                        "in the objective or suspect the model");
        }
    }
    const SearchSpace space(config);
    for (std::size_t i = 0; i < config.parameters.size(); ++i) {
        const ParameterSpace& p = config.parameters[i];
        if (p.is_choice) continue;
        // Position in the searched range, 0 at the lower bound and 1 at the upper. On a linear
        // range from 10 to 20, a best value of 10.1 gives 0.01 and warns about the lower bound,
        // while 19.9 gives 0.99 and warns about the upper.
        const double u = space.unit_of_value(i, best.values[i]);
        const char* side = nullptr;
        double bound = 0;
        if (u <= bound_warning_share) {
            side = "lower";
            bound = p.low;
        } else if (u >= 1 - bound_warning_share) {
            side = "upper";
            bound = p.high;
        }
        if (side == nullptr) continue;
        w.push_back(std::string(p.info->name) + " ended at its " + side + " bound " +
                    number_text(bound) +
                    ": the fit is pushing a limit; widen the bound or suspect the model");
    }
    return w;
}

}  // namespace quarn
