// Latin hypercube, local refinement and the threads that run them.
#include "model/calibrate/calibration_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlopt.hpp>

#include "model/batch/thread_pool.h"
#include "model/calibrate/latin_hypercube.h"
#include "model/input_error.h"

namespace quarn {
namespace {

// The refinements stop when a step changes every scaled value by less than this.
constexpr double local_x_tolerance = 1e-4;
// First step of a refinement, as a share of each range.
constexpr double local_initial_step = 0.1;
// How far a later round starts from the best point so far, as a share of each range.
constexpr double restart_spread = 0.1;

bool better(const Evaluation& a, const Evaluation& b) {
    if (a.objective != b.objective) return a.objective < b.objective;
    return a.index < b.index;
}

// Maps between a search point and the values of the configured parameters.
class SearchSpace {
public:
    explicit SearchSpace(const CalibrationConfig& config) : config_(config) {
        for (std::size_t i = 0; i < config.parameters.size(); ++i) {
            (config.parameters[i].is_choice ? choice_ : numeric_).push_back(i);
        }
    }
    int numeric_count() const { return static_cast<int>(numeric_.size()); }
    long combinations() const {
        long c = 1;
        for (std::size_t i : choice_) c *= static_cast<long>(config_.parameters[i].choices.size());
        return c;
    }
    // The values of the point `unit` (numeric parameters scaled to [0, 1]) and choice combination.
    std::vector<double> values(const std::vector<double>& unit, long combination) const {
        std::vector<double> v(config_.parameters.size());
        for (std::size_t k = 0; k < numeric_.size(); ++k) {
            const ParameterSpace& p = config_.parameters[numeric_[k]];
            const double u = std::clamp(unit[k], 0.0, 1.0);
            v[numeric_[k]] = std::clamp(quantised(p.low + u * (p.high - p.low)), p.low, p.high);
        }
        for (std::size_t i : choice_) {
            const auto& c = config_.parameters[i].choices;
            const long n = static_cast<long>(c.size());
            v[i] = c[static_cast<std::size_t>(combination % n)];
            combination /= n;
        }
        return v;
    }
    std::vector<double> unit_of(const std::vector<double>& values) const {
        std::vector<double> u;
        for (std::size_t i : numeric_) {
            const ParameterSpace& p = config_.parameters[i];
            u.push_back((values[i] - p.low) / (p.high - p.low));
        }
        return u;
    }
    long combination_of(const std::vector<double>& values) const {
        long combination = 0, radix = 1;
        for (std::size_t i : choice_) {
            const auto& c = config_.parameters[i].choices;
            const long at = static_cast<long>(std::find(c.begin(), c.end(), values[i]) - c.begin());
            combination += at * radix;
            radix *= static_cast<long>(c.size());
        }
        return combination;
    }

private:
    const CalibrationConfig& config_;
    std::vector<std::size_t> numeric_, choice_;
};

// What the threads share: counters, the best so far, the progress display.
class SearchState {
public:
    SearchState(long planned, SearchProgress* progress, const std::atomic<bool>* stop)
        : planned_(planned), progress_(progress), stop_(stop) {}
    bool stopping() const { return stop_ != nullptr && stop_->load(); }
    void record(const Evaluation& e) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        if (!have_best_ || better(e, best_)) {
            best_ = e;
            have_best_ = true;
        }
        if (progress_ != nullptr) progress_->evaluated(done_, planned_, best_.objective);
    }
    long done() const { return done_; }
    bool have_best() const { return have_best_; }
    const Evaluation& best() const { return best_; }

private:
    std::mutex mutex_;
    long planned_;
    long done_ = 0;
    Evaluation best_;
    bool have_best_ = false;
    SearchProgress* progress_;
    const std::atomic<bool>* stop_;
};

// Writes the design's lines in index order, whatever order they finish in.
class OrderedWriter {
public:
    OrderedWriter(std::ostream& out, long first) : out_(out), next_(first) {}
    void put(long index, std::string line) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace(index, std::move(line));
        while (!pending_.empty() && pending_.begin()->first == next_) {
            out_ << pending_.begin()->second;
            pending_.erase(pending_.begin());
            ++next_;
        }
    }

private:
    std::mutex mutex_;
    std::ostream& out_;
    long next_;
    std::map<long, std::string> pending_;
};

// The best few design evaluations, kept as they come: the starting points of the refinements.
class BestFew {
public:
    explicit BestFew(int count) : count_(static_cast<std::size_t>(count)) {}
    void offer(const Evaluation& e) {
        if (count_ == 0 || !std::isfinite(e.objective)) return;
        std::lock_guard<std::mutex> lock(mutex_);
        kept_.push_back(e);
        std::sort(kept_.begin(), kept_.end(), better);
        if (kept_.size() > count_) kept_.pop_back();
    }
    const std::vector<Evaluation>& kept() const { return kept_; }

private:
    std::mutex mutex_;
    std::size_t count_;
    std::vector<Evaluation> kept_;
};

// One local refinement: the objective NLopt minimises over the scaled numeric parameters.
struct Refinement {
    const SearchSpace* space;
    LakeEvaluator* evaluator;
    SearchState* state;
    const EvaluationLog* log;
    std::ofstream* part;
    long combination;
    long first_index;
    long budget;
    int start;
    long made = 0;
    std::vector<double> best_x;  // the best point of this refinement so far
    double best_objective = std::numeric_limits<double>::infinity();
};

double refinement_objective(unsigned, const double* x, double*, void* data) {
    auto& r = *static_cast<Refinement*>(data);
    if (r.state->stopping() || r.made >= r.budget) throw nlopt::forced_stop();
    const int d = r.space->numeric_count();
    const std::vector<double> unit(x, x + d);
    const Evaluation e =
        r.evaluator->evaluate(r.first_index + r.made, r.space->values(unit, r.combination));
    ++r.made;
    *r.part << r.log->line(e, "local", r.start);
    if (e.objective < r.best_objective) {
        r.best_objective = e.objective;
        r.best_x = unit;
    }
    r.state->record(e);
    // NLopt needs a finite value; a failed run counts as very bad.
    return std::isfinite(e.objective) ? e.objective : std::numeric_limits<double>::max() / 4;
}

}  // namespace

int thread_count(int threads) { return threads > 0 ? threads : all_cores(); }

SearchPlan search_plan(const CalibrationConfig& config) {
    const SearchSpace space(config);
    SearchPlan plan;
    plan.combinations = space.combinations();
    if (space.numeric_count() > 0 && config.local_starts > 0) {
        plan.local_starts = config.local_starts;
        plan.local_budget = static_cast<long>(static_cast<double>(config.evaluations) *
                                              config.local_share / config.local_starts);
        if (plan.local_budget < 2L * space.numeric_count() + 2) plan.local_starts = 0;
    }
    if (plan.local_starts == 0) plan.local_budget = 0;
    const long design = config.evaluations - plan.local_starts * plan.local_budget;
    plan.design_points = std::max<long>(1, design / plan.combinations);
    if (space.numeric_count() == 0) plan.design_points = 1;
    if (plan.local_starts > 0) {
        const long left = std::max<long>(0, design - plan.design_points * plan.combinations);
        plan.local_budget += left / plan.local_starts;
        plan.local_extra = left % plan.local_starts;
    }
    return plan;
}

SearchOutcome run_search(const CalibrationBase& base, const CalibrationConfig& config,
                         const EvaluationLog& log, std::ostream& log_out,
                         const std::string& part_prefix, SearchProgress* progress,
                         const std::atomic<bool>* stop) {
    const SearchSpace space(config);
    const SearchPlan plan = search_plan(config);
    const int threads = thread_count(config.threads);
    SearchState state(plan.planned(), progress, stop);

    // The design: point p of the hypercube with combination c is evaluation 1 + c * P + p.
    const auto design = latin_hypercube(config.seed, space.numeric_count(), plan.design_points);
    const long design_count = plan.design_points * plan.combinations;
    OrderedWriter writer(log_out, 1);
    BestFew starts(plan.local_starts);
    run_on_threads(
        design_count, threads,
        [&](long item) {
            LakeEvaluator ev(base, config);
            const long combination = item / plan.design_points;
            const long point = item % plan.design_points;
            const Evaluation e = ev.evaluate(
                1 + item, space.values(design[static_cast<std::size_t>(point)], combination));
            writer.put(e.index, log.line(e, "design", -1));
            starts.offer(e);
            state.record(e);
        },
        stop);

    // The refinements, one per starting point, side by side; each its own block of indices.
    const std::vector<Evaluation> start_points = starts.kept();
    std::vector<std::string> parts;
    if (!state.stopping()) {
        for (std::size_t k = 0; k < start_points.size(); ++k) {
            parts.push_back(part_prefix + std::to_string(k));
        }
        run_on_threads(
            static_cast<long>(start_points.size()), threads,
            [&](long k) {
                LakeEvaluator ev(base, config);
                std::ofstream part(parts[static_cast<std::size_t>(k)], std::ios::binary);
                if (!part)
                    throw InputError({parts[static_cast<std::size_t>(k)], 0},
                                     "cannot write the file");
                const Evaluation& from = start_points[static_cast<std::size_t>(k)];
                Refinement r{&space,
                             &ev,
                             &state,
                             &log,
                             &part,
                             space.combination_of(from.values),
                             plan.first_index_of(static_cast<int>(k)),
                             plan.budget_of(static_cast<int>(k)),
                             static_cast<int>(k),
                             0,
                             {},
                             std::numeric_limits<double>::infinity()};
                const unsigned d = static_cast<unsigned>(space.numeric_count());
                r.best_x = space.unit_of(from.values);
                r.best_objective = from.objective;
                // Rounds of NLopt until the budget is spent: the first from the starting point,
                // each later one from the best point so far moved by a keyed random step, so a
                // round that converged early does not leave the budget unused.
                for (int round = 0; r.made < r.budget && !state.stopping(); ++round) {
                    nlopt::opt opt(d >= 2 ? nlopt::LN_BOBYQA : nlopt::LN_NELDERMEAD, d);
                    opt.set_lower_bounds(std::vector<double>(d, 0.0));
                    opt.set_upper_bounds(std::vector<double>(d, 1.0));
                    opt.set_min_objective(refinement_objective, &r);
                    opt.set_xtol_abs(local_x_tolerance);
                    opt.set_maxeval(static_cast<int>(r.budget - r.made));
                    std::vector<double> x = r.best_x;
                    if (round > 0) {
                        for (unsigned i = 0; i < d; ++i) {
                            const double u = keyed_uniform(
                                config.seed, static_cast<std::uint64_t>(r.first_index + r.made), i);
                            x[i] = std::clamp(x[i] + restart_spread * (2 * u - 1), 0.0, 1.0);
                        }
                    }
                    opt.set_initial_step(round == 0 ? local_initial_step : restart_spread / 2);
                    const long made_before = r.made;
                    double value = 0;
                    try {
                        opt.optimize(x, value);
                    } catch (const std::runtime_error&) {
                        // Stopped (the budget, Ctrl-C) or NLopt gave up: the evaluations made
                        // stand.
                    }
                    if (r.made == made_before) break;
                }
                if (!part)
                    throw InputError({parts[static_cast<std::size_t>(k)], 0},
                                     "cannot write the file");
            },
            stop);
        // A refinement that a stop kept from starting has no file; one may have no line.
        for (const std::string& p : parts) {
            std::ifstream in(p, std::ios::binary);
            if (in && in.peek() != std::ifstream::traits_type::eof()) log_out << in.rdbuf();
            in.close();
            std::remove(p.c_str());
        }
    }
    log_out.flush();

    SearchOutcome outcome;
    if (state.have_best()) {
        outcome.best = state.best();
    } else {
        outcome.best.index = -1;
        outcome.best.objective = std::numeric_limits<double>::infinity();
    }
    outcome.evaluations = state.done();
    outcome.planned = plan.planned();
    outcome.stopped = state.stopping();
    return outcome;
}

}  // namespace quarn
