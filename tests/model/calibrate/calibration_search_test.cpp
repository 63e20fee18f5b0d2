// The search on objectives made by hand (no lake run): the tie-break, the quantisation of the
// candidates, keyed restarts, the evaluation budget with choices, the shared best-so-far record
// under many threads, the same result on any number of threads, and log-scaled ranges.
#include "model/calibrate/calibration_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <set>
#include <sstream>

#include "calibration_test_support.h"
#include "model/calibrate/fit_analysis.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

using namespace quarn::test;

// A configuration of numeric ranges and choice lists, without files.
struct Range {
    const char* name;
    double low, high;
    // A case that leaves this out gets a linear range, so only the tests about logarithmic ranges
    // have to name it.
    bool log_scale = false;
};

// Builds the configuration in memory. Ranges are added first and choice lists after them, and the
// objectives below index their values in that order: with wind_factor and fetch as ranges and
// transparency as a choice, v[0], v[1] and v[2] are those three. Swapping the two loops would
// silently change what the objectives compute.
CalibrationConfig hand_config(
    const std::vector<Range>& ranges,
    const std::vector<std::pair<const char*, std::vector<double>>>& choices, long evaluations,
    int threads, unsigned long seed = 3) {
    CalibrationConfig c;
    for (const Range& r : ranges) {
        ParameterSpace p;
        p.info = find_calibratable(r.name);
        p.low = r.low;
        p.high = r.high;
        p.log_scale = r.log_scale;
        c.parameters.push_back(p);
    }
    for (const auto& [name, list] : choices) {
        ParameterSpace p;
        p.info = find_calibratable(name);
        p.is_choice = true;
        p.choices = list;
        c.parameters.push_back(p);
    }
    // HandEvaluator computes the objective itself, so this entry has no part in the numbers the
    // hand objectives return. The name must be one parse_score_name knows, because the result is
    // dereferenced unchecked.
    c.objective.push_back({*parse_score_name("surface_rmse"), 1, 0});
    c.evaluations = evaluations;
    c.threads = threads;
    c.seed = seed;
    return c;
}

using Objective = std::function<double(const std::vector<double>&)>;

// Takes the place of a lake run: the objective is a plain function of the candidate's values. Each
// evaluator holds its own copy of the function, but whatever that function captures by reference
// is shared between threads, so an objective must not modify its captures.
class HandEvaluator final : public CandidateEvaluator {
public:
    explicit HandEvaluator(Objective f) : f_(std::move(f)) {}
    Evaluation evaluate(long index, const std::vector<double>& values) override {
        Evaluation e;
        // The index has to travel with the result, since ties between equal objectives are settled
        // by it.
        e.index = index;
        e.values = values;
        e.objective = f_(values);
        return e;
    }

private:
    Objective f_;
};

struct HandSearch {
    SearchOutcome outcome;
    std::string log;
    std::vector<long> progress_done;  // the counts the progress was told, in order
};

// Keeps the counts in the order they arrive. The vector has no lock, so this relies on the search
// making its progress calls one at a time; overlapping calls would be a data race here.
class RecordedProgress final : public SearchProgress {
public:
    void evaluated(long done, long, double) override { done_.push_back(done); }
    std::vector<long> done_;
};

// Runs one whole search on f and gathers what it left. The log text and the progress counts are
// copied out only after run_search has returned, when nothing is being added to them.
HandSearch hand_search(const CalibrationConfig& config, const Objective& f) {
    const std::string folder = fresh_folder("hand_search");
    const EvaluationLog log(config, ObservationSet{}, ModelColumns{});
    std::ostringstream out;
    RecordedProgress progress;
    HandSearch s;
    s.outcome = run_search(
        config, [&] { return std::unique_ptr<CandidateEvaluator>(new HandEvaluator(f)); }, log, out,
        folder + "/part-", &progress, nullptr);
    s.log = out.str();
    s.progress_done = progress.done_;
    return s;
}

TEST(CalibrationSearch, OfEqualObjectivesTheLowestIndexIsBest) {
    const CalibrationConfig c = hand_config({{"wind_factor", 0.5, 1.5}}, {}, 200, 4);
    const HandSearch s = hand_search(c, [](const std::vector<double>&) { return 1.0; });
    // With a constant objective every candidate ties, so the winner must not depend on which of
    // the four threads finishes first. Indices count from 1.
    EXPECT_EQ(s.outcome.best.index, 1);
    Evaluation a, b;
    a.objective = b.objective = 2;
    a.index = 5;
    b.index = 9;
    EXPECT_TRUE(better_evaluation(a, b));
    EXPECT_FALSE(better_evaluation(b, a));
    // The objective comes before the index: b now wins with 1 against 2 although its index 9 is
    // the higher one.
    b.objective = 1;
    EXPECT_TRUE(better_evaluation(b, a));
}

TEST(CalibrationSearch, CandidatesCarrySixSignificantDigits) {
    EXPECT_EQ(quantised(0.123456789), 0.123457);
    // Significant digits, not decimals: a number above a million is rounded in its tens.
    EXPECT_EQ(quantised(1234567.0), 1234570.0);
    // A minimum between the 4-digit steps (0.7123 and 0.7124 lie 4.6e-5 and 5.4e-5 away): the
    // search gets far closer with six digits.
    const double target = 0.7123456;
    const CalibrationConfig c = hand_config({{"water_albedo", 0, 1}}, {}, 1000, 4);
    const HandSearch s =
        hand_search(c, [&](const std::vector<double>& v) { return std::fabs(v[0] - target); });
    // The bound is tighter than the 4.6e-5 to the nearest 4-digit step, so a coarser rounding
    // fails. The nearest 6-digit value, 0.712346, is only 4e-7 away.
    EXPECT_LT(std::fabs(s.outcome.best.values[0] - target), 2e-5);
    for (const EvaluationRecord& r : s.outcome.records) {
        // Rounding an already rounded value changes nothing, so exact equality shows that the
        // recorded value was quantised.
        EXPECT_EQ(r.values[0], quantised(r.values[0]));
    }
}

TEST(CalibrationSearch, RestartsDrawTheirPointsFromTheSeed) {
    const std::vector<double> centre = {0.5, 0.5, 0.5};
    // The point follows from the arguments alone: the same seed and index repeat it, and changing
    // either one moves it.
    EXPECT_EQ(restart_point(1, 40, centre, 0.1), restart_point(1, 40, centre, 0.1));
    EXPECT_NE(restart_point(1, 40, centre, 0.1), restart_point(2, 40, centre, 0.1));
    EXPECT_NE(restart_point(1, 40, centre, 0.1), restart_point(1, 41, centre, 0.1));
    for (double v : restart_point(5, 7, centre, 0.1)) {
        EXPECT_GE(v, 0.4);
        EXPECT_LE(v, 0.6);
    }
    // Centres on the edges of the unit range: 0 - 0.5 and 1 + 0.5 would lie outside it, so the
    // point has to be kept within 0 to 1.
    EXPECT_EQ(restart_point(5, 7, {0.0, 1.0}, 0.5)[0] >= 0, true);
    EXPECT_LE(restart_point(5, 7, {0.0, 1.0}, 0.5)[1], 1.0);
}

// A refinement that has converged on the minimum at 0.5 starts again from a point the seed
// and the evaluation index decide: some evaluations of every search lie exactly there.
TEST(CalibrationSearch, RefinementsRestartFromPointsOfTheirSeed) {
    for (unsigned long seed : {1ul, 2ul, 3ul}) {
        SCOPED_TRACE(seed);
        CalibrationConfig c = hand_config({{"water_albedo", 0, 1}}, {}, 1000, 3, seed);
        c.local_starts = 2;
        const HandSearch s =
            hand_search(c, [](const std::vector<double>& v) { return std::fabs(v[0] - 0.5); });
        // The restart points below are recomputed around 0.5, so the counts mean something only if
        // the search reached exactly that value.
        ASSERT_EQ(s.outcome.best.values[0], 0.5);
        const SearchSpace space(c);
        long from_seed = 0, from_other_seed = 0;
        for (const EvaluationRecord& r : s.outcome.records) {
            if (r.design) continue;
            auto at = [&](unsigned long key) {
                // Recomputes where a restart at this evaluation index would lie. On a linear range
                // from 0 to 1 the unit centre 0.5 is also the value 0.5.
                const double v = space.values(restart_point(key, r.index, {0.5}, 0.1), 0)[0];
                // The tolerance covers the rounding to six digits, at most 5e-7 for values between
                // 0.4 and 0.6.
                return std::fabs(r.values[0] - v) < 2e-6;
            };
            from_seed += at(seed);
            // The control: points of a wrong seed may match by chance, but hardly more than once.
            from_other_seed += at(seed + 10);
        }
        EXPECT_GE(from_seed, 3);
        EXPECT_LE(from_other_seed, 1);
    }
}

TEST(CalibrationSearch, ChoicesShareTheBudgetRatherThanMultiplyIt) {
    struct Case {
        std::vector<Range> ranges;
        std::vector<std::pair<const char*, std::vector<double>>> choices;
        long evaluations;
    };
    // Three transparencies times two sediment settings make six combinations, which the cases set
    // against budgets from 7 to 2000.
    const std::vector<std::pair<const char*, std::vector<double>>> six = {
        {"transparency", {0, 1, 2}}, {"sediments", {1, 0}}};
    const Case cases[] = {
        {{{"wind_factor", 0.6, 1.5}, {"fetch", 200, 10000}}, six, 2000},
        {{{"wind_factor", 0.6, 1.5}, {"fetch", 200, 10000}}, six, 300},
        {{{"wind_factor", 0.6, 1.5}}, six, 60},
        {{{"wind_factor", 0.6, 1.5}}, six, 7},
        {{}, six, 50},
        {{{"wind_factor", 0.6, 1.5}, {"shortwave_factor", 0.8, 1.2}}, {}, 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.evaluations);
        const CalibrationConfig c = hand_config(k.ranges, k.choices, k.evaluations, 3);
        const SearchPlan plan = search_plan(c);
        EXPECT_LE(plan.planned(), k.evaluations);
        // Refinements use up whatever the design leaves of the budget. A plan without them may
        // stay below it: with no range at all, six combinations are all there is to try for a
        // budget of 50.
        if (plan.refinements() > 0) {
            EXPECT_EQ(plan.planned(), k.evaluations);
        }
        const HandSearch s = hand_search(c, [](const std::vector<double>& v) {
            double sum = 0;
            for (double x : v) sum += x;
            return sum;
        });
        EXPECT_EQ(s.outcome.evaluations, plan.planned());
        EXPECT_EQ(static_cast<long>(s.outcome.records.size()), plan.planned());
    }
}

TEST(CalibrationSearch, ManyThreadsKeepOneBestRecordAndOneCount) {
    // A cheap objective, so that the threads meet at the shared record all the time.
    const CalibrationConfig c =
        hand_config({{"wind_factor", 0.5, 1.5}, {"shortwave_factor", 0.5, 1.5}}, {}, 20000, 12);
    const HandSearch s = hand_search(c, [](const std::vector<double>& v) {
        return std::fabs(v[0] - 1.1) + std::fabs(v[1] - 0.9);
    });
    ASSERT_EQ(s.outcome.evaluations, 20000);
    ASSERT_EQ(s.outcome.records.size(), 20000u);
    std::vector<long> expected(20000);
    for (long i = 0; i < 20000; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
    // The counts must run 1, 2, 3 and so on to 20000, with none skipped, repeated or told out of
    // order, although twelve threads finish evaluations.
    EXPECT_EQ(s.progress_done, expected);
    const EvaluationRecord* lowest = &s.outcome.records[0];
    std::set<long> indices;
    for (const EvaluationRecord& r : s.outcome.records) {
        indices.insert(r.index);
        // A plain scan as the reference for the shared record. The strict comparison keeps the
        // first of equal objectives, which is the lowest index when the records are in index
        // order.
        if (r.objective < lowest->objective) lowest = &r;
    }
    EXPECT_EQ(indices.size(), 20000u);
    EXPECT_EQ(s.outcome.best.index, lowest->index);
    EXPECT_EQ(s.outcome.best.values, lowest->values);
}

TEST(CalibrationSearch, TheSameEvaluationsOnOneAndOnManyThreads) {
    const std::vector<std::pair<const char*, std::vector<double>>> choices = {
        {"transparency", {0, 1, 2}}};
    // The cosine passes through about eleven periods over the fetch range (its argument goes from
    // 0.7 to 70), so there are many local minima in which searches could part ways.
    auto f = [](const std::vector<double>& v) {
        return std::pow(v[0] - 1.2, 2) + std::cos(7 * v[1] / 1000) + 0.1 * v[2];
    };
    const std::vector<Range> ranges = {{"wind_factor", 0.5, 1.5}, {"fetch", 100, 10000, true}};
    const HandSearch one = hand_search(hand_config(ranges, choices, 800, 1), f);
    const HandSearch many = hand_search(hand_config(ranges, choices, 800, 9), f);
    // The whole text is compared, so the order of the log lines must not depend on the threads
    // either.
    EXPECT_EQ(one.log, many.log);
    EXPECT_EQ(one.outcome.best.index, many.outcome.best.index);
    EXPECT_EQ(one.outcome.best.values, many.outcome.best.values);
    // Another seed, another search.
    const HandSearch other = hand_search(hand_config(ranges, choices, 800, 9, 4), f);
    EXPECT_NE(one.log, other.log);
}

TEST(CalibrationSearch, ALogRangeIsSampledEvenlyInTheLogarithm) {
    // fetch over [10, 100000]: a quarter of the design lies below 100 on a log scale, a
    // thousandth on a linear one.
    for (bool log_scale : {true, false}) {
        const CalibrationConfig c = hand_config({{"fetch", 10, 100000, log_scale}}, {}, 400, 2);
        const HandSearch s = hand_search(c, [](const std::vector<double>& v) { return v[0]; });
        long design = 0, below = 0;
        for (const EvaluationRecord& r : s.outcome.records) {
            // Refinements crowd towards the lower bound, where this objective is smallest, and
            // would distort the share.
            if (!r.design) continue;
            ++design;
            below += r.values[0] < 100;
            EXPECT_GE(r.values[0], 10);
            EXPECT_LE(r.values[0], 100000);
        }
        if (log_scale) {
            EXPECT_NEAR(static_cast<double>(below) / design, 0.25, 0.02);
        } else {
            // The linear share is 90 / 99990, so even 400 design points would put only about 0.36
            // of a point below 100.
            EXPECT_LE(below, 1);
        }
        // The refinements find the lower bound either way.
        EXPECT_LT(s.outcome.best.values[0], 10.5);
    }
    // The space keeps a reference to its configuration, which must outlive it.
    const CalibrationConfig log_config = hand_config({{"fetch", 10, 100000, true}}, {}, 10, 1);
    const SearchSpace space(log_config);
    // The range spans four decades: 1000 is two above 10, hence 0.5, and a quarter of the way is
    // one decade, hence 100.
    EXPECT_NEAR(space.unit_of_value(0, 1000), 0.5, 1e-12);
    EXPECT_NEAR(space.values({0.25}, 0)[0], 100, 1e-9);
}

TEST(CalibrationSearch, TheConfigurationReadsALogRange) {
    const std::string folder = fresh_folder("log_config");
    make_run_folder(folder, 1, 10);
    write_text(folder + "/obs.csv", "step,depth_m,temp_C\n1,0,4\n");
    auto config = [&](const std::string& parameters) {
        write_text(folder + "/c.yaml",
                   "run: lake\nobservations:\n  temperature: obs.csv\nobjective:\n  surface_rmse: "
                   "1\nparameters:\n" +
                       parameters);
        return read_calibration_config(folder + "/c.yaml");
    };
    const CalibrationConfig c = config("  fetch: [200, 10000, log]\n  wind_factor: [0.6, 1.5]\n");
    EXPECT_TRUE(c.parameters[0].log_scale);
    EXPECT_EQ(c.parameters[0].low, 200);
    EXPECT_EQ(c.parameters[0].high, 10000);
    EXPECT_FALSE(c.parameters[1].log_scale);
    // Three numbers stay a list of choices.
    EXPECT_TRUE(config("  fetch: [200, 1000, 10000]\n").parameters[0].is_choice);
    try {
        // The logarithm of 0 is not finite, so a logarithmic range cannot start there.
        config("  air_temperature_offset: [0, 2, log]\n");
        ADD_FAILURE() << "a log range from 0";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("c.yaml:7: parameters: air_temperature_offset: "
                                             "expected a low bound > 0 for a log scale"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace quarn
