// The search of a calibration: a Latin hypercube over the numeric parameters for every
// combination of the choices, then rounds of bounded local refinements (NLopt) side by side:
// the first round from distinct basins of the design, the second from the best few points
// found so far. Runs on threads; the result depends on the seed only, never on the number of
// threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/evaluation_log.h"
#include "model/calibrate/lake_evaluation.h"

namespace quarn {

// Told after every evaluation, from the thread that made it, one call at a time.
class SearchProgress {
public:
    virtual ~SearchProgress() = default;
    virtual void evaluated(long done, long planned, double best_objective) = 0;
};

// How the evaluations are split: `design_points` points of the hypercube for each of the
// `combinations` of the choices, then `rounds` rounds of `local_starts` refinements each, of at
// most `local_budget` evaluations, the first `local_extra` refinements (counted over all
// rounds, round by round) one more, so that the plan uses all the evaluations asked for when
// there are refinements. Refinement k (from 0) is start k % local_starts of round
// k / local_starts.
struct SearchPlan {
    long design_points = 0;
    long combinations = 1;
    int local_starts = 0;
    int rounds = 0;
    long local_budget = 0;
    long local_extra = 0;
    int refinements() const { return local_starts * rounds; }
    long budget_of(int refinement) const {
        return local_budget + (refinement < local_extra ? 1 : 0);
    }
    // The first evaluation index of a refinement (the design takes 1 .. design count).
    long first_index_of(int refinement) const {
        return 1 + design_points * combinations + refinement * local_budget +
               std::min<long>(refinement, local_extra);
    }
    long planned() const {
        return design_points * combinations + refinements() * local_budget + local_extra;
    }
};

SearchPlan search_plan(const CalibrationConfig& config);

// What the report needs of every evaluation, kept small (no scores).
struct EvaluationRecord {
    long index = 0;
    double objective = 0;
    std::vector<double> values;
    bool design = false;  // a point of the Latin hypercube
};

struct SearchOutcome {
    Evaluation best;       // the lowest objective; of equal ones the lowest index
    long evaluations = 0;  // made
    long planned = 0;
    bool stopped = false;                   // the stop flag ended the search early
    std::vector<EvaluationRecord> records;  // every evaluation made, in index order
};

// Evaluates candidates one after another, on one thread at a time.
class CandidateEvaluator {
public:
    virtual ~CandidateEvaluator() = default;
    virtual Evaluation evaluate(long index, const std::vector<double>& values) = 0;
};
// Makes an evaluator for each thread of the search; called from several threads at once.
using EvaluatorMaker = std::function<std::unique_ptr<CandidateEvaluator>()>;

// Runs the search. Every evaluation's line goes to `log_out` (in index order; the design
// first, then each refinement in order; the refinements' lines pass through files
// `part_prefix` + refinement number, removed afterwards). `stop` is read before every
// evaluation. At most thread_count(config.threads) evaluations run at once.
SearchOutcome run_search(const CalibrationConfig& config, const EvaluatorMaker& make_evaluator,
                         const EvaluationLog& log, std::ostream& log_out,
                         const std::string& part_prefix, SearchProgress* progress,
                         const std::atomic<bool>* stop);

class BestRunTemperatures;

// The same with the lake run in memory for every candidate; each run is offered to `kept`
// when it is not null.
SearchOutcome run_search(const CalibrationBase& base, const CalibrationConfig& config,
                         const EvaluationLog& log, std::ostream& log_out,
                         const std::string& part_prefix, SearchProgress* progress,
                         const std::atomic<bool>* stop, BestRunTemperatures* kept = nullptr);

// The number of threads `threads` of the configuration stands for (0: all cores).
int thread_count(int threads);

// A restart's point: each scaled value of `centre` moved by up to `spread` either way, by
// numbers keyed by the seed, the first evaluation index of the restart and the dimension;
// clamped to [0, 1].
std::vector<double> restart_point(unsigned long seed, long index, std::vector<double> centre,
                                  double spread);

// The better of two evaluations: the lower objective; of equal ones the lower index.
bool better_result(double objective_a, long index_a, double objective_b, long index_b);
bool better_evaluation(const Evaluation& a, const Evaluation& b);

// Maps between a search point (the numeric parameters scaled to [0, 1], on a log scale for
// the parameters so bounded) with a choice combination, and the values of the configured
// parameters (each quantised as a file holds it).
class SearchSpace {
public:
    explicit SearchSpace(const CalibrationConfig& config);
    int numeric_count() const { return static_cast<int>(numeric_.size()); }
    long combinations() const;
    std::vector<double> values(const std::vector<double>& unit, long combination) const;
    // The scaled position of one numeric parameter's value (index into the configuration).
    double unit_of_value(std::size_t parameter, double value) const;
    std::vector<double> unit_of(const std::vector<double>& values) const;
    long combination_of(const std::vector<double>& values) const;

private:
    const CalibrationConfig& config_;
    std::vector<std::size_t> numeric_, choice_;
};

}  // namespace quarn
