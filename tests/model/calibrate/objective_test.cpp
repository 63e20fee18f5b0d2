// What an evaluation scores: the objective's weights, undefined scores without weight, each
// period's own observations, and the same scores as a batch row of the same set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "calibration_test_support.h"
#include "model/batch/batch_run.h"
#include "model/calibrate/lake_evaluation.h"

namespace quarn {
namespace {

using namespace quarn::test;

// These tests check how scores become one objective value and whether two ways of running the same
// lake agree. The first two work on hand-made score tables, so their expected sums need no model
// run. The other two write a folder of inputs and observations, load it into a base, evaluate it
// uncalibrated and then read that run's columns back from the evaluator. An undefined score is
// NaN, which is unequal even to itself, so scores are compared by their bits.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// All groups start with no pair and NaN scores, so those not filled below, such as profile, stay
// undefined. The values run from the number of pairs through bias and rmse to nse in last place.
// The ice days have two pairs and still a NaN nse: one undefined score in a group that has data.
ScoreTable table_with(double surface_rmse, double bottom_bias, double ice_rmse) {
    ScoreTable t;
    for (Scores& s : t.groups) s = {0, nan_value, nan_value, nan_value, nan_value};
    t.groups[static_cast<int>(ScoreGroup::surface)] = {10, 0.5, surface_rmse, 1, 0.9};
    t.groups[static_cast<int>(ScoreGroup::bottom)] = {10, bottom_bias, 2, 1, 0.9};
    t.groups[static_cast<int>(ScoreGroup::ice_days)] = {2, 3, ice_rmse, 3, nan_value};
    return t;
}

// Each name must be one that parse_score_name accepts, because its result is dereferenced without
// a check.
CalibrationConfig objective_of(std::vector<std::pair<std::string, double>> weights) {
    CalibrationConfig c;
    for (const auto& [name, weight] : weights)
        c.objective.push_back({*parse_score_name(name), weight});
    return c;
}

// Bias counts by its size and nse by its distance from 1, so lower is better in each term: 3 + 1 +
// 0.5 + 0.1 = 4.6.
TEST(Objective, WeightedSumOfTheTerms) {
    const ScoreTable t = table_with(1.5, -2, 10);
    // 2 x 1.5 + 0.5 x |-2| + 0.05 x 10 + 1 x (1 - 0.9)
    EXPECT_DOUBLE_EQ(objective_value(objective_of({{"surface_rmse", 2},
                                                   {"bottom_bias", 0.5},
                                                   {"ice_days_rmse", 0.05},
                                                   {"surface_nse", 1}}),
                                     t),
                     2 * 1.5 + 0.5 * 2 + 0.05 * 10 + (1 - 0.9));
    // A weight changes the ranking of two sets.
    const ScoreTable a = table_with(1.0, 0, 20), b = table_with(1.5, 0, 2);
    // With these weights a scores 10 x 1 + 0.1 x 20 = 12 and b 15.2; with equal weights a scores
    // 21 and b 3.5, so the order turns round.
    const CalibrationConfig surface_heavy =
        objective_of({{"surface_rmse", 10}, {"ice_days_rmse", 0.1}});
    const CalibrationConfig ice_heavy = objective_of({{"surface_rmse", 1}, {"ice_days_rmse", 1}});
    EXPECT_LT(objective_value(surface_heavy, a), objective_value(surface_heavy, b));
    EXPECT_GT(objective_value(ice_heavy, a), objective_value(ice_heavy, b));
}

// A term of weight 0 has to be left out rather than multiplied, since 0 x NaN is NaN. Infinity
// ranks a set behind every finite one, where NaN would have no rank at all.
TEST(Objective, UndefinedScoresCountOnlyWithAWeight) {
    const ScoreTable t = table_with(1.5, 1, 4);
    // profile_rmse has no pair (NaN): harmless at weight 0, infinite with a weight.
    EXPECT_DOUBLE_EQ(objective_value(objective_of({{"surface_rmse", 1}, {"profile_rmse", 0}}), t),
                     1.5);
    EXPECT_EQ(objective_value(objective_of({{"surface_rmse", 1}, {"profile_rmse", 0.1}}), t),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(objective_value(objective_of({{"ice_days_nse", 1}}), t),
              std::numeric_limits<double>::infinity());
}

// The sample year with profiles at eight depths every 120 lines (made-up temperatures: the
// scores only need to be compared), ice dates and thicknesses.
std::string scored_folder(const std::string& name) {
    const std::string folder = fresh_folder(name);
    make_run_folder(folder, 1, 17520);
    std::string profiles = "step,depth_m,temp_C\n";
    char line[80];
    for (long s = 1; s <= 17520; s += 120) {
        const double season = std::sin(2 * 3.14159265 * (s - 6000) / 17520.0);
        for (double z : {0.0, 1.0, 3.0, 6.0, 10.0, 15.0, 20.0, 21.0}) {
            const double t = 4 + std::max(0.0, 16 * season) * std::exp(-z / 7) + 0.01 * z;
            std::snprintf(line, sizeof line, "%ld,%g,%.3f\n", s, z, t);
            profiles += line;
        }
    }
    write_text(folder + "/obs_profiles.csv", profiles);
    write_text(folder + "/obs_ice.csv", "step,event\n6800,ice_off\n16500,ice_on\n");
    write_text(folder + "/obs_thickness.csv", "step,total_ice_cm\n100,30\n3000,45\n17000,8\n");
    return folder;
}

// The single term of weight 1 makes the objective equal to the profile rmse, which the period test
// relies on. The periods keep their defaults unless a test sets them.
CalibrationConfig whole_run_config(const std::string& folder) {
    CalibrationConfig c;
    c.config_path = folder + "/calibrate.yaml";
    c.run_folder = folder + "/lake";
    c.temperature_path = folder + "/obs_profiles.csv";
    c.ice_path = folder + "/obs_ice.csv";
    c.ice_thickness_path = folder + "/obs_thickness.csv";
    c.objective.push_back({*parse_score_name("profile_rmse"), 1});
    return c;
}

// Unlike ==, this takes two NaNs with the same bits as equal, and 0 and -0 as different.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Objective, BatchRowAndCalibrationGiveTheSameScoresBitForBit) {
    const std::string folder = scored_folder("batch_and_calibration");
    const CalibrationConfig config = whole_run_config(folder);
    const CalibrationBase base = load_calibration_base(config);
    LakeEvaluator evaluator(base, config);
    const Evaluation e = evaluator.evaluate_uncalibrated();
    ASSERT_TRUE(e.failure.empty()) << e.failure;

    RunRow row;
    row.name = "same";
    row.par_path = folder + "/lake/par.inf";
    row.obs_temperature = config.temperature_path;
    row.obs_ice = config.ice_path;
    row.obs_ice_thickness = config.ice_thickness_path;
    const BatchRecord record = run_batch_row(row);
    ASSERT_TRUE(record.ok) << record.message;
    ASSERT_TRUE(record.scored);

    // Scores undefined on both sides would also match bit for bit, so each group must first show
    // that it has pairs.
    for (ScoreGroup g : {ScoreGroup::surface, ScoreGroup::bottom, ScoreGroup::thermocline_mean,
                         ScoreGroup::profile, ScoreGroup::thermocline_depth, ScoreGroup::ice_days,
                         ScoreGroup::ice_thickness})
        EXPECT_GT(e.calibration[g].n, 0) << score_group_name(g);
    for (const ScoreName& name : all_score_names()) {
        EXPECT_TRUE(same_bits(score_value(e.calibration, name), score_value(record.scores, name)))
            << score_name_text(name) << ": " << score_value(e.calibration, name) << " and "
            << score_value(record.scores, name);
    }
    // The batch row's winters are the ones the ice dates are scored against.
    std::vector<IceSeason> from_columns = ice_winters(
        ice_spells(evaluator.columns().ice_thickness_m), evaluator.columns().time_step_s);
    ASSERT_EQ(record.winters.size(), from_columns.size());
    for (std::size_t k = 0; k < from_columns.size(); ++k) {
        EXPECT_EQ(record.winters[k].on_step, from_columns[k].on_step);
        EXPECT_EQ(record.winters[k].off_step, from_columns[k].off_step);
    }
}

TEST(Objective, EachPeriodIsScoredOnItsOwnObservations) {
    const std::string folder = scored_folder("periods");
    CalibrationConfig config = whole_run_config(folder);
    config.calibration = {1, 9000};
    config.validation = {9001, 17520};
    config.has_validation = true;
    const CalibrationBase base = load_calibration_base(config);
    LakeEvaluator evaluator(base, config);
    const Evaluation e = evaluator.evaluate_uncalibrated();
    ASSERT_TRUE(e.failure.empty()) << e.failure;
    // Profiles on lines 1, 121, ..., 8881 (75) and 9001, ..., 17401 (71), eight depths each.
    EXPECT_EQ(e.calibration[ScoreGroup::profile].n, 75 * 8);
    EXPECT_EQ(e.validation[ScoreGroup::profile].n, 71 * 8);
    for (const auto& [period, scores] : {std::pair{config.calibration, e.calibration},
                                         std::pair{config.validation, e.validation}}) {
        // Matching the same run's columns again, limited to one period, gives the expected scores
        // without going through the evaluator's own scoring.
        const ScoreTable expected =
            score_matches(match_observations(base.observations, evaluator.columns(), period));
        for (const ScoreName& name : all_score_names())
            EXPECT_TRUE(same_bits(score_value(scores, name), score_value(expected, name)))
                << score_name_text(name) << " from " << period.first;
    }
    // If the two periods had equal errors, swapped tables could go unnoticed.
    EXPECT_NE(e.calibration[ScoreGroup::profile].rmse, e.validation[ScoreGroup::profile].rmse);
    EXPECT_EQ(e.objective, e.calibration[ScoreGroup::profile].rmse);
}

}  // namespace
}  // namespace quarn
