// What a calibration's evaluations say about the fit beyond its best set: the warnings that a
// fit is not to be believed, the behavioural sets and the spread of each parameter over them,
// each parameter's rank correlation with the objective over the design, the convergence of the
// search, and the band of the behavioural sets' surface and bottom temperatures.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/calibration_search.h"
#include "model/calibrate/lake_evaluation.h"

namespace quarn {

// The behavioural sets: every evaluation whose objective lies within this share of the best
// one (objective <= best x 1.05).
constexpr double behavioural_share = 0.05;
// The band holds at most this many behavioural sets, the best ones.
constexpr long band_sets_max = 100;
// A parameter that ends within this share of its searched range from a bound gets a warning.
constexpr double bound_warning_share = 0.02;

struct ParameterSpread {
    double low = 0, high = 0;  // over the behavioural sets; NaN when there is none
    double share = 0;          // (high - low) as a share of the searched range (log scale if so)
    std::vector<double> choices_seen;  // of a choice: the values the behavioural sets take
    double rank_correlation = 0;       // Spearman's, with the objective over the design; NaN
    int sensitivity_rank = 0;          // 1: the largest |rank correlation|; 0: not ranked
};

// The min/max per result line of the behavioural sets' surface (mixed-layer) and bottom
// temperatures; memory does not grow with the number of sets.
struct TemperatureBand {
    long sets = 0;
    std::vector<double> surface_low, surface_high, bottom_low, bottom_high;
    void add(const ModelColumns& run);
    void add(const std::vector<double>& surface, const std::vector<double>& bottom);
};

// The surface and bottom temperatures of the best `capacity` evaluations so far (the lowest
// objectives, of equal ones the lowest indices), kept while the search runs so that the band
// of the behavioural sets needs no second run of them. Evaluations may be offered from
// several threads at once; what is kept at the end does not depend on their order.
class BestRunTemperatures {
public:
    explicit BestRunTemperatures(std::size_t capacity) : capacity_(capacity) {}
    // Keeps the run's columns when the evaluation is among the best so far; a failed or
    // unscored evaluation is never kept.
    void offer(const Evaluation& e, const ModelColumns& run);
    // Adds every kept one of `sets` to `band`; returns those of `sets` that are not kept.
    std::vector<EvaluationRecord> add_kept(const std::vector<EvaluationRecord>& sets,
                                           TemperatureBand& band) const;

private:
    struct Kept {
        double objective = 0;
        long index = 0;
        std::vector<double> surface, bottom;
    };
    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::vector<Kept> kept_;  // in no order; the worst is found by a look at each
};

struct FitAnalysis {
    double behavioural_limit = 0;  // the largest behavioural objective
    long behavioural_count = 0;
    std::vector<EvaluationRecord> behavioural;  // best first, at most band_sets_max
    std::vector<ParameterSpread> parameters;    // one per configured parameter
    // The best objective so far against the evaluation index: the indices where it falls, and
    // the last index.
    std::vector<double> convergence_index, convergence_best;
};

// `records` in index order, as the search returns them.
FitAnalysis analyse_fit(const CalibrationConfig& config,
                        const std::vector<EvaluationRecord>& records, double best_objective);

// Spearman's rank correlation (ties take their mean rank); NaN for fewer than three pairs or a
// constant column.
double rank_correlation(const std::vector<double>& a, const std::vector<double>& b);

// One line per warning, for the console and the page: every group whose validation-period RMSE
// is higher after the calibration than before it, and every numeric parameter whose best value
// lies within bound_warning_share of its range from a bound.
std::vector<std::string> fit_warnings(const CalibrationConfig& config,
                                      const std::vector<ScoreGroup>& groups,
                                      const Evaluation& uncalibrated, const Evaluation& best);

}  // namespace quarn
