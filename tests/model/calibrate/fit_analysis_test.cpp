// What the report draws from the evaluations, on small hand-made cases: rank correlations,
// the behavioural sets and each parameter's spread over them, the convergence points, the
// band's envelope, and the warnings of validation scores and bounds.
#include "model/calibrate/fit_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/calibrate/calibration_report.h"

namespace quarn {
namespace {

TEST(FitAnalysis, RankCorrelationByHand) {
    struct Case {
        std::vector<double> a, b;
        double expected;  // NaN: undefined
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}, 1},
        {{1, 2, 3, 4, 5}, {9, 7, 5, 3, 1}, -1},
        // Ranks differ by -1, 1, -1, 1, 0: 1 - 6 x 4 / (5 x 24).
        {{1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}, 0.8},
        // Monotone but not linear: ranks only.
        {{1, 2, 3, 4}, {1, 8, 27, 1000}, 1},
        // Ties take their mean rank: ranks of b are 1.5, 1.5, 3, 4.
        {{1, 2, 3, 4}, {5, 5, 6, 7}, 4.5 / std::sqrt(5 * 4.5)},
        {{1, 2, 3}, {4, 4, 4}, NAN},
        {{1, 2}, {1, 2}, NAN},
    };
    for (const Case& c : cases) {
        const double r = rank_correlation(c.a, c.b);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(r));
        } else {
            EXPECT_NEAR(r, c.expected, 1e-12);
        }
    }
}

CalibrationConfig two_parameters() {
    CalibrationConfig c;
    ParameterSpace wind;
    wind.info = find_calibratable("wind_factor");
    wind.low = 0.5;
    wind.high = 1.5;
    ParameterSpace sediments;
    sediments.info = find_calibratable("sediments");
    sediments.is_choice = true;
    sediments.choices = {1, 0};
    c.parameters = {wind, sediments};
    c.has_validation = true;
    return c;
}

TEST(FitAnalysis, BehaviouralSetsSpreadAndConvergence) {
    const CalibrationConfig c = two_parameters();
    // Index, objective, values, design. Best 2.0: behavioural up to 2.1.
    const std::vector<EvaluationRecord> records = {
        {1, 5.0, {0.5, 1}, true},   {2, 3.0, {0.7, 1}, true},      {3, 2.1, {0.9, 0}, true},
        {4, 4.0, {0.6, 1}, true},   {5, INFINITY, {1.5, 0}, true}, {6, 2.0, {1.0, 0}, false},
        {7, 2.05, {1.3, 1}, false}, {8, 2.2, {1.4, 0}, false},
    };
    const FitAnalysis f = analyse_fit(c, records, 2.0);
    EXPECT_DOUBLE_EQ(f.behavioural_limit, 2.1);
    EXPECT_EQ(f.behavioural_count, 3);
    ASSERT_EQ(f.behavioural.size(), 3u);
    EXPECT_EQ(f.behavioural[0].index, 6);
    EXPECT_EQ(f.behavioural[1].index, 7);
    EXPECT_EQ(f.behavioural[2].index, 3);
    EXPECT_DOUBLE_EQ(f.parameters[0].low, 0.9);
    EXPECT_DOUBLE_EQ(f.parameters[0].high, 1.3);
    EXPECT_NEAR(f.parameters[0].share, 0.4, 1e-12);
    EXPECT_EQ(f.parameters[1].choices_seen, (std::vector<double>{0, 1}));
    // Over the design's four finite points the objective falls as the wind factor rises; the
    // sediment switch goes with it less closely.
    EXPECT_NEAR(f.parameters[0].rank_correlation, -1, 1e-12);
    EXPECT_EQ(f.parameters[0].sensitivity_rank, 1);
    EXPECT_EQ(f.parameters[1].sensitivity_rank, 2);
    EXPECT_EQ(f.convergence_index, (std::vector<double>{1, 2, 3, 6, 8}));
    EXPECT_EQ(f.convergence_best, (std::vector<double>{5.0, 3.0, 2.1, 2.0, 2.0}));
}

TEST(FitAnalysis, TheBandKeepsTheEnvelopeOfItsRuns) {
    TemperatureBand band;
    ModelColumns a, b;
    a.mixed_layer_temp_c = {1, 5, 3};
    a.bottom_temp_c = {4, 4, 4};
    b.mixed_layer_temp_c = {2, 4, 6};
    b.bottom_temp_c = {3, 5, 4};
    band.add(a);
    band.add(b);
    EXPECT_EQ(band.sets, 2);
    EXPECT_EQ(band.surface_low, (std::vector<double>{1, 4, 3}));
    EXPECT_EQ(band.surface_high, (std::vector<double>{2, 5, 6}));
    EXPECT_EQ(band.bottom_low, (std::vector<double>{3, 4, 4}));
    EXPECT_EQ(band.bottom_high, (std::vector<double>{4, 5, 4}));
}

// The search keeps the runs of its best evaluations so the band needs no second run: whatever
// order they come in, the same ones are kept (ties by index), failed ones never, and a set
// that is not kept is handed back to be run again.
TEST(FitAnalysis, TheBestRunsKeptDoNotDependOnTheOrderTheyCameIn) {
    struct Offered {
        long index;
        double objective;
        bool failed;
    };
    const std::vector<Offered> offered = {
        {1, 5.0, false}, {2, 2.0, false},      {3, 1.0, true},  {4, 3.0, false},
        {5, 2.0, false}, {6, INFINITY, false}, {7, 4.0, false}, {8, 2.5, false},
    };
    auto run_of = [](long index) {
        ModelColumns m;
        m.mixed_layer_temp_c = {double(index), 10.0 - double(index)};
        m.bottom_temp_c = {4.0 + 0.1 * double(index), 4.0};
        return m;
    };
    std::vector<std::size_t> order(offered.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    for (int arrangement = 0; arrangement < 3; ++arrangement) {
        if (arrangement == 1) std::reverse(order.begin(), order.end());
        if (arrangement == 2) order = {4, 0, 7, 2, 6, 1, 5, 3};
        BestRunTemperatures kept(3);
        for (std::size_t k : order) {
            Evaluation e;
            e.index = offered[k].index;
            e.objective = offered[k].objective;
            if (offered[k].failed) e.failure = "stopped";
            kept.offer(e, run_of(e.index));
        }
        // The best three are 2 and 5 (2.0, the lower index first) and 8 (2.5); 4 is not kept.
        TemperatureBand band;
        const std::vector<EvaluationRecord> missing = kept.add_kept(
            {{2, 2.0, {}, false}, {5, 2.0, {}, false}, {8, 2.5, {}, false}, {4, 3.0, {}, false}},
            band);
        ASSERT_EQ(missing.size(), 1u) << "arrangement " << arrangement;
        EXPECT_EQ(missing[0].index, 4);
        TemperatureBand expected;
        for (long i : {2, 5, 8}) expected.add(run_of(i));
        EXPECT_EQ(band.sets, 3);
        EXPECT_EQ(band.surface_low, expected.surface_low);
        EXPECT_EQ(band.surface_high, expected.surface_high);
        EXPECT_EQ(band.bottom_low, expected.bottom_low);
        EXPECT_EQ(band.bottom_high, expected.bottom_high);
    }
}
TEST(FitAnalysis, WarningsOfValidationScoresAndBounds) {
    const CalibrationConfig c = two_parameters();
    auto evaluation = [](double wind, double surface_rmse, double bottom_rmse) {
        Evaluation e;
        e.values = {wind, 1};
        ScoreTable t;
        t.groups[static_cast<int>(ScoreGroup::surface)] = {10, 0, surface_rmse, 0, 0};
        t.groups[static_cast<int>(ScoreGroup::bottom)] = {10, 0, bottom_rmse, 0, 0};
        e.validation = t;
        return e;
    };
    const std::vector<ScoreGroup> groups = {ScoreGroup::surface, ScoreGroup::bottom};
    const Evaluation before = evaluation(1, 1.52, 5.2);
    struct Case {
        double wind, surface, bottom;
        std::vector<std::string> expected;
    };
    const std::string worse =
        ": the fit does not carry over to the other period; weight more groups in the objective "
        "or suspect the model";
    const std::string pushing =
        ": the fit is pushing a limit; widen the bound or suspect the model";
    const Case cases[] = {
        {1.1, 1.4, 4.0, {}},
        // 1.479 lies 2.1 % of the range from the upper bound: no warning; 1.481 1.9 %.
        {1.479, 1.52, 5.2, {}},
        {1.481,
         1.6,
         5.2,
         {"surface: the validation-period RMSE is worse after the calibration than before it "
          "(1.52 -> 1.60 C)" +
              worse,
          "wind_factor ended at its upper bound 1.5" + pushing}},
        {0.51,
         1.0,
         6.2,
         {"bottom: the validation-period RMSE is worse after the calibration than before it "
          "(5.20 -> 6.20 C)" +
              worse,
          "wind_factor ended at its lower bound 0.5" + pushing}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.wind);
        EXPECT_EQ(fit_warnings(c, groups, before, evaluation(k.wind, k.surface, k.bottom)),
                  k.expected);
    }
    // Without a validation period only the bounds are checked.
    CalibrationConfig no_validation = c;
    no_validation.has_validation = false;
    EXPECT_EQ(fit_warnings(no_validation, groups, before, evaluation(1, 9, 9)),
              std::vector<std::string>{});
}

// The report's profiles: steps with two depths or more in the period and the run; up to four
// all, else the nearest to four evenly spaced steps from the first to the last, the earlier
// on a tie, each once.
TEST(ReportProfiles, FourSpreadOverThePeriod) {
    struct Case {
        std::vector<std::pair<long, double>> rows;  // step, depth
        StepRange period;
        long lines;
        std::vector<long> expected;
    };
    auto profiles_at = [](std::vector<long> steps) {
        std::vector<std::pair<long, double>> rows;
        for (long s : steps) rows.insert(rows.end(), {{s, 0.0}, {s, 5.0}});
        return rows;
    };
    const Case cases[] = {
        // A lone observation and two at one depth are no profile; steps in order.
        {{{30, 1}, {20, 0}, {20, 4}, {10, 2}, {10, 2}}, {1, 100}, 100, {20}},
        {profiles_at({40, 10, 30, 20}), {1, 100}, 100, {10, 20, 30, 40}},
        // Targets 100, 200, 300, 400: nearest 100, 190 (the earlier of 190 and 210), 310, 400.
        {profiles_at({100, 110, 190, 210, 310, 400}), {1, 1000}, 1000, {100, 190, 310, 400}},
        // Crowded at the start: a step nearest to two targets is drawn once.
        {profiles_at({100, 101, 102, 103, 104, 400}), {1, 1000}, 1000, {100, 104, 400}},
        // Only the period's, only the run's.
        {profiles_at({5, 50, 60, 900}), {10, 1000}, 800, {50, 60}},
    };
    for (const Case& c : cases) {
        TemperatureObservations obs;
        for (const auto& [step, depth] : c.rows) obs.rows.push_back({step, depth, 10.0, 0});
        EXPECT_EQ(report_profile_steps(obs, c.period, c.lines), c.expected);
    }
}

}  // namespace
}  // namespace quarn
