// Latin hypercube, rounds of local refinements and the threads that run them.
#include "model/calibrate/calibration_search.h"

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlopt.hpp>
#include <set>

#include "model/calibrate/fit_analysis.h"
#include "model/calibrate/latin_hypercube.h"
#include "model/support/input_error.h"
#include "model/support/output_guard.h"
#include "model/support/thread_pool.h"

namespace quarn {
namespace {

// The refinements stop when a step changes every scaled value by less than this (about the
// six significant digits a candidate keeps).
constexpr double local_x_tolerance = 1e-6;
// First step of a refinement of the first round, as a share of each range.
constexpr double local_initial_step = 0.1;
// How far a restart within a refinement starts from its best point so far, as a share of
// each range.
constexpr double restart_spread = 0.1;
// Refinements run in this many rounds: the first from distinct basins of the design, the
// second from the best few points of the design and the first round.
constexpr int refinement_rounds = 2;
// The least evaluations a refinement is planned with, per numeric parameter plus one.
constexpr long refinement_least_per_dimension = 6;
// Two starting points of one choice combination are distinct basins when their scaled
// values lie further apart than this (root mean square over the numeric parameters).
constexpr double basin_separation = 0.15;
// The second round starts its refinements from this many distinct best points (at least
// one): one refinement from each point itself, the others from keyed random points near it.
constexpr int second_round_centres_per_starts = 4;  // one centre for every four refinements
constexpr double second_round_spread = 0.05;
// Keys that tell the second round's numbers apart from the restarts' numbers.
constexpr std::uint64_t second_round_stream = 0x524F554E44ull;

// At most a given number of evaluations at once, however many refinements run side by side.
// A free slot goes to the waiting refinement that has made the fewest evaluations (of equal
// ones the lower number), so the refinements of a round keep pace with each other and end
// together instead of one of them running on alone at the end. Which refinement waits
// changes only when its evaluations run, never what they are.
class EvaluationSlots {
public:
    explicit EvaluationSlots(int count) : free_(count) {}
    void acquire(long made, int number) {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::pair<long, int> me{made, number};
        waiting_.insert(me);
        freed_.wait(lock, [&] { return free_ > 0 && *waiting_.begin() == me; });
        waiting_.erase(waiting_.begin());
        --free_;
        // Another slot may be free for the next in line.
        if (free_ > 0 && !waiting_.empty()) freed_.notify_all();
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++free_;
        }
        freed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    int free_;
    std::set<std::pair<long, int>> waiting_;  // evaluations made and number of each waiter
};

class SlotHeld {
public:
    SlotHeld(EvaluationSlots& slots, long made, int number) : slots_(slots) {
        slots_.acquire(made, number);
    }
    ~SlotHeld() { slots_.release(); }
    SlotHeld(const SlotHeld&) = delete;
    SlotHeld& operator=(const SlotHeld&) = delete;

private:
    EvaluationSlots& slots_;
};

// What the threads share: counters, the best so far, every evaluation's record, the progress
// display. Every change is made under one lock.
class SearchState {
public:
    SearchState(long planned, SearchProgress* progress, const std::atomic<bool>* stop)
        : planned_(planned), progress_(progress), stop_(stop) {}
    bool stopping() const { return stop_ != nullptr && stop_->load(); }
    void record(const Evaluation& e, bool design) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        if (!have_best_ || better_evaluation(e, best_)) {
            best_ = e;
            have_best_ = true;
        }
        records_.push_back({e.index, e.objective, e.values, design});
        if (progress_ != nullptr) progress_->evaluated(done_, planned_, best_.objective);
    }
    // Read only while no evaluation runs.
    long done() const { return done_; }
    bool have_best() const { return have_best_; }
    const Evaluation& best() const { return best_; }
    std::vector<EvaluationRecord>& records() { return records_; }

private:
    std::mutex mutex_;
    long planned_;
    long done_ = 0;
    Evaluation best_;
    bool have_best_ = false;
    std::vector<EvaluationRecord> records_;
    SearchProgress* progress_;
    const std::atomic<bool>* stop_;
};

bool better_record(const EvaluationRecord& a, const EvaluationRecord& b) {
    return better_result(a.objective, a.index, b.objective, b.index);
}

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

// The best `count` finite records of which no two of one choice combination lie closer than
// the basin separation; when there are fewer such, the list is filled up with the next best.
std::vector<EvaluationRecord> distinct_best(std::vector<EvaluationRecord> pool, std::size_t count,
                                            const SearchSpace& space) {
    pool.erase(
        std::remove_if(pool.begin(), pool.end(),
                       [](const EvaluationRecord& r) { return !std::isfinite(r.objective); }),
        pool.end());
    std::sort(pool.begin(), pool.end(), better_record);
    std::vector<EvaluationRecord> chosen;
    std::vector<std::vector<double>> chosen_unit;
    std::vector<long> chosen_combination;
    std::vector<bool> taken(pool.size(), false);
    const double d = std::max(1, space.numeric_count());
    for (std::size_t i = 0; i < pool.size() && chosen.size() < count; ++i) {
        const std::vector<double> u = space.unit_of(pool[i].values);
        const long c = space.combination_of(pool[i].values);
        bool distinct = true;
        for (std::size_t k = 0; k < chosen.size() && distinct; ++k) {
            if (chosen_combination[k] != c) continue;
            double sum = 0;
            for (std::size_t j = 0; j < u.size(); ++j) {
                sum += (u[j] - chosen_unit[k][j]) * (u[j] - chosen_unit[k][j]);
            }
            distinct = std::sqrt(sum / d) > basin_separation;
        }
        if (!distinct) continue;
        chosen.push_back(pool[i]);
        chosen_unit.push_back(u);
        chosen_combination.push_back(c);
        taken[i] = true;
    }
    for (std::size_t i = 0; i < pool.size() && chosen.size() < count; ++i) {
        if (!taken[i]) chosen.push_back(pool[i]);
    }
    return chosen;
}

// One local refinement: the objective NLopt minimises over the scaled numeric parameters.
struct Refinement {
    const SearchSpace* space;
    CandidateEvaluator* evaluator;
    SearchState* state;
    EvaluationSlots* slots;
    const EvaluationLog* log;
    std::ostream* part;
    long combination;
    long first_index;
    long budget;
    int number;
    long made = 0;
    std::vector<double> best_x;  // the best point of this refinement so far
    double best_objective = std::numeric_limits<double>::infinity();
};

double refinement_objective(unsigned, const double* x, double*, void* data) {
    auto& r = *static_cast<Refinement*>(data);
    if (r.state->stopping() || r.made >= r.budget) throw nlopt::forced_stop();
    const int d = r.space->numeric_count();
    const std::vector<double> unit(x, x + d);
    Evaluation e;
    {
        // A stop asked while this refinement waited for its turn starts no further run.
        const SlotHeld slot(*r.slots, r.made, r.number);
        if (r.state->stopping()) throw nlopt::forced_stop();
        e = r.evaluator->evaluate(r.first_index + r.made, r.space->values(unit, r.combination));
    }
    ++r.made;
    *r.part << r.log->line(e, "local", r.number);
    if (e.objective < r.best_objective) {
        r.best_objective = e.objective;
        r.best_x = unit;
    }
    r.state->record(e, false);
    // NLopt needs a finite value; a failed run counts as very bad.
    return std::isfinite(e.objective) ? e.objective : std::numeric_limits<double>::max() / 4;
}

// Rounds of NLopt until the refinement's budget is spent: the first from `x` with the given
// first step, each later one from the best point so far moved by a step keyed by the seed and
// the evaluation index, so a round that converged early does not leave the budget unused.
void refine(Refinement& r, std::vector<double> x, double first_step, unsigned long seed) {
    const unsigned d = static_cast<unsigned>(r.space->numeric_count());
    for (int round = 0; r.made < r.budget && !r.state->stopping(); ++round) {
        nlopt::opt opt(d >= 2 ? nlopt::LN_BOBYQA : nlopt::LN_NELDERMEAD, d);
        opt.set_lower_bounds(std::vector<double>(d, 0.0));
        opt.set_upper_bounds(std::vector<double>(d, 1.0));
        opt.set_min_objective(refinement_objective, &r);
        opt.set_xtol_abs(local_x_tolerance);
        opt.set_maxeval(static_cast<int>(r.budget - r.made));
        if (round > 0) {
            x = restart_point(seed, r.first_index + r.made, r.best_x, restart_spread);
        }
        opt.set_initial_step(round == 0 ? first_step : restart_spread / 2);
        const long made_before = r.made;
        double value = 0;
        try {
            opt.optimize(x, value);
        } catch (const std::runtime_error&) {
            // Stopped (the budget, Ctrl-C) or NLopt gave up: the evaluations made stand.
        }
        if (r.made == made_before) break;
    }
}

class LakeCandidateEvaluator final : public CandidateEvaluator {
public:
    LakeCandidateEvaluator(const CalibrationBase& base, const CalibrationConfig& config,
                           BestRunTemperatures* kept)
        : evaluator_(base, config), kept_(kept) {}
    Evaluation evaluate(long index, const std::vector<double>& values) override {
        Evaluation e = evaluator_.evaluate(index, values);
        if (kept_ != nullptr) kept_->offer(e, evaluator_.columns());
        return e;
    }

private:
    LakeEvaluator evaluator_;
    BestRunTemperatures* kept_;
};

}  // namespace

std::vector<double> restart_point(unsigned long seed, long index, std::vector<double> centre,
                                  double spread) {
    for (std::size_t i = 0; i < centre.size(); ++i) {
        const double u = keyed_uniform(seed, static_cast<std::uint64_t>(index), i);
        centre[i] = std::clamp(centre[i] + spread * (2 * u - 1), 0.0, 1.0);
    }
    return centre;
}

bool better_result(double objective_a, long index_a, double objective_b, long index_b) {
    if (objective_a != objective_b) return objective_a < objective_b;
    return index_a < index_b;
}

bool better_evaluation(const Evaluation& a, const Evaluation& b) {
    return better_result(a.objective, a.index, b.objective, b.index);
}

SearchSpace::SearchSpace(const CalibrationConfig& config) : config_(config) {
    for (std::size_t i = 0; i < config.parameters.size(); ++i) {
        (config.parameters[i].is_choice ? choice_ : numeric_).push_back(i);
    }
}

long SearchSpace::combinations() const {
    long c = 1;
    for (std::size_t i : choice_) c *= static_cast<long>(config_.parameters[i].choices.size());
    return c;
}

std::vector<double> SearchSpace::values(const std::vector<double>& unit, long combination) const {
    std::vector<double> v(config_.parameters.size());
    for (std::size_t k = 0; k < numeric_.size(); ++k) {
        const ParameterSpace& p = config_.parameters[numeric_[k]];
        const double u = std::clamp(unit[k], 0.0, 1.0);
        const double raw =
            p.log_scale ? p.low * std::pow(p.high / p.low, u) : p.low + u * (p.high - p.low);
        v[numeric_[k]] = std::clamp(quantised(raw), p.low, p.high);
    }
    for (std::size_t i : choice_) {
        const auto& c = config_.parameters[i].choices;
        const long n = static_cast<long>(c.size());
        v[i] = c[static_cast<std::size_t>(combination % n)];
        combination /= n;
    }
    return v;
}

double SearchSpace::unit_of_value(std::size_t parameter, double value) const {
    const ParameterSpace& p = config_.parameters[parameter];
    if (p.log_scale) return std::log(value / p.low) / std::log(p.high / p.low);
    return (value - p.low) / (p.high - p.low);
}

std::vector<double> SearchSpace::unit_of(const std::vector<double>& values) const {
    std::vector<double> u;
    for (std::size_t i : numeric_) u.push_back(std::clamp(unit_of_value(i, values[i]), 0.0, 1.0));
    return u;
}

long SearchSpace::combination_of(const std::vector<double>& values) const {
    long combination = 0, radix = 1;
    for (std::size_t i : choice_) {
        const auto& c = config_.parameters[i].choices;
        const long at = static_cast<long>(std::find(c.begin(), c.end(), values[i]) - c.begin());
        combination += at * radix;
        radix *= static_cast<long>(c.size());
    }
    return combination;
}

int thread_count(int threads) { return threads > 0 ? threads : all_cores(); }

SearchPlan search_plan(const CalibrationConfig& config) {
    const SearchSpace space(config);
    SearchPlan plan;
    plan.combinations = space.combinations();
    const long local =
        static_cast<long>(static_cast<double>(config.evaluations) * config.local_share);
    // A refinement needs room for NLopt's first model of the objective and some steps: fewer
    // refinements side by side when the budget is small, then a single round.
    const long least = refinement_least_per_dimension * (space.numeric_count() + 1);
    if (space.numeric_count() > 0 && config.local_starts > 0) {
        plan.rounds = refinement_rounds;
        plan.local_starts =
            static_cast<int>(std::min<long>(config.local_starts, local / (plan.rounds * least)));
        if (plan.local_starts == 0) {
            plan.rounds = 1;
            plan.local_starts =
                static_cast<int>(std::min<long>(config.local_starts, local / least));
        }
        if (plan.local_starts == 0) plan.rounds = 0;
    }
    if (plan.refinements() > 0) plan.local_budget = local / plan.refinements();
    const long design = config.evaluations - plan.refinements() * plan.local_budget;
    plan.design_points = std::max<long>(1, design / plan.combinations);
    if (space.numeric_count() == 0) plan.design_points = 1;
    if (plan.refinements() > 0) {
        const long left = std::max<long>(0, design - plan.design_points * plan.combinations);
        plan.local_budget += left / plan.refinements();
        plan.local_extra = left % plan.refinements();
    }
    return plan;
}

SearchOutcome run_search(const CalibrationConfig& config, const EvaluatorMaker& make_evaluator,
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
    // One evaluator a thread, made at its first point and reused for the rest.
    std::vector<std::unique_ptr<CandidateEvaluator>> design_evaluators(
        static_cast<std::size_t>(threads));
    run_on_worker_threads(
        design_count, threads,
        [&](long item, int worker) {
            std::unique_ptr<CandidateEvaluator>& ev =
                design_evaluators[static_cast<std::size_t>(worker)];
            if (!ev) ev = make_evaluator();
            const long combination = item / plan.design_points;
            const long point = item % plan.design_points;
            const Evaluation e = ev->evaluate(
                1 + item, space.values(design[static_cast<std::size_t>(point)], combination));
            writer.put(e.index, log.line(e, "design", -1));
            state.record(e, true);
        },
        stop);

    // The refinements, round by round; within a round side by side, each its own block of
    // indices, at most `threads` evaluations at once.
    std::vector<std::string> parts;
    EvaluationSlots slots(threads);
    const std::size_t starts = static_cast<std::size_t>(plan.local_starts);
    for (int round = 0; round < plan.rounds && !state.stopping(); ++round) {
        std::vector<EvaluationRecord> from;
        std::vector<EvaluationRecord> design_records;
        if (round == 0) {
            for (const EvaluationRecord& r : state.records()) {
                if (r.design) design_records.push_back(r);
            }
            from = distinct_best(design_records, starts, space);
        } else {
            const std::size_t centres =
                std::max<std::size_t>(1, starts / second_round_centres_per_starts);
            from = distinct_best(state.records(), centres, space);
        }
        if (from.empty()) break;
        const int first = round * plan.local_starts;
        for (std::size_t k = 0; k < starts; ++k)
            parts.push_back(part_prefix + std::to_string(first + k));
        run_on_threads(
            plan.local_starts, plan.local_starts,
            [&](long k) {
                const int number = first + static_cast<int>(k);
                const std::string& part_path = parts[static_cast<std::size_t>(number)];
                const std::unique_ptr<CandidateEvaluator> ev = make_evaluator();
                GuardedOutput part(part_path, "the calibration's temporary file");
                const EvaluationRecord& centre = from[static_cast<std::size_t>(k) % from.size()];
                const std::size_t copy = static_cast<std::size_t>(k) / from.size();
                Refinement r{&space,
                             ev.get(),
                             &state,
                             &slots,
                             &log,
                             &part,
                             space.combination_of(centre.values),
                             plan.first_index_of(number),
                             plan.budget_of(number),
                             number,
                             0,
                             space.unit_of(centre.values),
                             centre.objective};
                std::vector<double> x = r.best_x;
                double step = local_initial_step;
                if (round > 0) {
                    step = restart_spread / 2;
                    if (copy > 0) {
                        // A keyed point near the centre, not yet evaluated.
                        x = restart_point(config.seed ^ second_round_stream, r.first_index, x,
                                          second_round_spread);
                        r.best_x = x;
                        r.best_objective = std::numeric_limits<double>::infinity();
                    }
                }
                refine(r, x, step, config.seed);
                if (!part.close()) throw InputError({part_path, 0}, "cannot write the file");
            },
            stop);
    }
    // A refinement that a stop kept from starting has no file; one may have no line.
    for (const std::string& p : parts) {
        std::ifstream in(p, std::ios::binary);
        if (in && in.peek() != std::ifstream::traits_type::eof()) log_out << in.rdbuf();
        in.close();
        std::remove(p.c_str());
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
    outcome.records = std::move(state.records());
    std::sort(
        outcome.records.begin(), outcome.records.end(),
        [](const EvaluationRecord& a, const EvaluationRecord& b) { return a.index < b.index; });
    return outcome;
}

SearchOutcome run_search(const CalibrationBase& base, const CalibrationConfig& config,
                         const EvaluationLog& log, std::ostream& log_out,
                         const std::string& part_prefix, SearchProgress* progress,
                         const std::atomic<bool>* stop, BestRunTemperatures* kept) {
    const EvaluatorMaker make = [&] {
        return std::unique_ptr<CandidateEvaluator>(new LakeCandidateEvaluator(base, config, kept));
    };
    return run_search(config, make, log, log_out, part_prefix, progress, stop);
}

}  // namespace quarn
