// Scores of small hand-computed cases and the names objectives use.
#include "model/observations/skill_scores.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarn {
namespace {

TEST(SkillScores, HandComputedCases) {
    struct Case {
        std::vector<MatchedPair> pairs;
        long n;
        double bias, rmse, mae, nse;  // NaN where undefined
    };
    const double nan = std::nan("");
    const Case cases[] = {
        // differences 1, 0, 2: bias 1, RMSE sqrt(5/3), MAE 1; observed spread 2: NSE -1.5
        {{{1, 1, 2}, {2, 2, 2}, {3, 3, 5}}, 3, 1, std::sqrt(5.0 / 3), 1, -1.5},
        // differences -2 and 2: no bias, RMSE 2; spread 8: NSE 1 - 8/8 = 0
        {{{1, 0, -2}, {2, 4, 6}}, 2, 0, 2, 2, 0},
        // a perfect model: NSE 1
        {{{1, 1, 1}, {2, 3, 3}}, 2, 0, 0, 0, 1},
        // one pair: NSE undefined
        {{{1, 5, 3}}, 1, -2, 2, 2, nan},
        // observed values that do not vary: NSE undefined
        {{{1, 5, 4}, {2, 5, 7}}, 2, 0.5, std::sqrt(2.5), 1.5, nan},
        // nothing to compare: every score undefined but n
        {{}, 0, nan, nan, nan, nan},
    };
    auto expect = [](double got, double want, int i, const char* what) {
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << "case " << i << " " << what << " = " << got;
        } else {
            EXPECT_NEAR(got, want, 1e-12) << "case " << i << " " << what;
        }
    };
    int i = 0;
    for (const Case& c : cases) {
        const Scores s = compute_scores(c.pairs);
        EXPECT_EQ(s.n, c.n) << "case " << i;
        expect(s.bias, c.bias, i, "bias");
        expect(s.rmse, c.rmse, i, "rmse");
        expect(s.mae, c.mae, i, "mae");
        expect(s.nse, c.nse, i, "nse");
        ++i;
    }
}

TEST(SkillScores, NamesParseAndObjectiveTerms) {
    const auto name = parse_score_name("ice_days_rmse");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->group, ScoreGroup::ice_days);
    EXPECT_EQ(name->kind, ScoreKind::rmse);
    EXPECT_FALSE(parse_score_name("surface_rsme").has_value());
    EXPECT_FALSE(parse_score_name("ice_rmse").has_value());
    // "ice_on_days_bias" must not be taken for a group "ice_on" and a kind "days_bias".
    const auto on = parse_score_name("ice_on_days_bias");
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->group, ScoreGroup::ice_on_days);
    for (const ScoreName& n : all_score_names()) {
        const auto back = parse_score_name(score_name_text(n));
        ASSERT_TRUE(back.has_value()) << score_name_text(n);
        EXPECT_EQ(back->group, n.group);
        EXPECT_EQ(back->kind, n.kind);
    }

    Matches m;
    m[ScoreGroup::bottom] = {{1, 4, 2}, {2, 6, 5}};  // bias -1.5, spread 2, sum sq 5: NSE -1.5
    const ScoreTable t = score_matches(m);
    EXPECT_DOUBLE_EQ(score_value(t, {ScoreGroup::bottom, ScoreKind::bias}), -1.5);
    EXPECT_DOUBLE_EQ(objective_term(t, {ScoreGroup::bottom, ScoreKind::bias}), 1.5);
    EXPECT_DOUBLE_EQ(objective_term(t, {ScoreGroup::bottom, ScoreKind::nse}), 2.5);
    EXPECT_EQ(score_value(t, {ScoreGroup::surface, ScoreKind::n}), 0);
    EXPECT_TRUE(std::isnan(objective_term(t, {ScoreGroup::surface, ScoreKind::rmse})));
}

}  // namespace
}  // namespace quarn
