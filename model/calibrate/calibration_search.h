// The search of a calibration: a Latin hypercube over the numeric parameters for every
// combination of the choices, then bounded local refinements (NLopt) from the best points.
// Runs on threads; the result depends on the seed only, never on the number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>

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
// `combinations` of the choices, then `local_starts` refinements of at most `local_budget`
// evaluations each, the first `local_extra` of them one more (so that the plan uses all the
// evaluations asked for when there are refinements).
struct SearchPlan {
    long design_points = 0;
    long combinations = 1;
    int local_starts = 0;
    long local_budget = 0;
    long local_extra = 0;
    long budget_of(int start) const { return local_budget + (start < local_extra ? 1 : 0); }
    // The first evaluation index of a refinement (the design takes 1 .. design count).
    long first_index_of(int start) const {
        return 1 + design_points * combinations + start * local_budget +
               std::min<long>(start, local_extra);
    }
    long planned() const {
        return design_points * combinations + local_starts * local_budget + local_extra;
    }
};

SearchPlan search_plan(const CalibrationConfig& config);

struct SearchOutcome {
    Evaluation best;       // the lowest objective; of equal ones the lowest index
    long evaluations = 0;  // made
    long planned = 0;
    bool stopped = false;  // the stop flag ended the search early
};

// Runs the search. Every evaluation's line goes to `log_out` (in index order; the design
// first, then each refinement in start order; the refinements' lines pass through files
// `part_prefix` + start number, removed afterwards). `stop` is read before every evaluation.
SearchOutcome run_search(const CalibrationBase& base, const CalibrationConfig& config,
                         const EvaluationLog& log, std::ostream& log_out,
                         const std::string& part_prefix, SearchProgress* progress,
                         const std::atomic<bool>* stop);

// The number of threads `threads` of the configuration stands for (0: all cores).
int thread_count(int threads);

}  // namespace quarn
