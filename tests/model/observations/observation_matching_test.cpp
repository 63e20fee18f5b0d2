// Which modelled value every observation meets: groups, profile means, ice winters and dates.
#include "model/observations/observation_matching.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/observations/skill_scores.h"

namespace quarn {
namespace {

// A 10 m lake over four lines of one day each: line 2 stratified (mixed layer 3 m),
// line 3 mixed to the bottom.
ModelColumns four_lines() {
    ModelColumns m;
    m.mixed_layer_temp_c = {4, 20, 9, 5};
    m.bottom_temp_c = {4, 8, 9, 4.5};
    m.thermocline_mean_c = {4, 13, 9, 4.8};
    m.mixed_layer_depth_m = {10, 3, 10, 2};
    m.shape_factor = {0.5, 0.5, 0.5, 0.8};
    m.ice_thickness_m = {0, 0, 0, 0};
    m.lake_depth_m = 10;
    m.time_step_s = 86400;
    return m;
}

TemperatureObservation at(long step, double depth, double temp) { return {step, depth, temp, 0}; }

TEST(ObservationMatching, GroupsByDepthAndMixedLayer) {
    ObservationSet obs;
    obs.temperature.rows = {
        at(2, 0, 19),     // surface
        at(2, 1, 18.5),   // surface: 1 m is still surface
        at(2, 2.5, 18),   // mixed layer (above 3 m)
        at(2, 5, 12),     // thermocline: no point group
        at(2, 9.5, 8.5),  // bottom
        at(3, 9.2, 9.5),  // mixed to the bottom: both mixed layer and bottom
        at(5, 0, 3),      // after the last line: ignored
    };
    const Matches m = match_observations(obs, four_lines());
    ASSERT_EQ(m[ScoreGroup::surface].size(), 2u);
    EXPECT_EQ(m[ScoreGroup::surface][1].observed, 18.5);
    EXPECT_EQ(m[ScoreGroup::surface][1].modelled, 20);
    ASSERT_EQ(m[ScoreGroup::mixed_layer].size(), 2u);
    EXPECT_EQ(m[ScoreGroup::mixed_layer][0].observed, 18);
    EXPECT_EQ(m[ScoreGroup::mixed_layer][1].modelled, 9);
    ASSERT_EQ(m[ScoreGroup::bottom].size(), 2u);
    EXPECT_EQ(m[ScoreGroup::bottom][0].modelled, 8);
    EXPECT_EQ(m[ScoreGroup::bottom][1].step, 3);

    // The period keeps only line 3.
    const Matches p = match_observations(obs, four_lines(), {3, 3});
    EXPECT_TRUE(p[ScoreGroup::surface].empty());
    EXPECT_EQ(p[ScoreGroup::bottom].size(), 1u);
}

TEST(ObservationMatching, ThermoclineMeanByTrapezoids) {
    ObservationSet obs;
    // Out of depth order and with two values at 6 m (11 and 13, mean 12): on line 2 the
    // profile at 3 m interpolates to 18; (18 + 12) / 2 * 3 + (12 + 8) / 2 * 4 = 85 over 7 m.
    obs.temperature.rows = {at(2, 6, 11), at(2, 0, 20), at(2, 10, 8), at(2, 2, 20), at(2, 6, 13),
                            // Line 4: no observation above the 2 m mixed-layer base.
                            at(4, 3, 6), at(4, 9.5, 4),
                            // Line 1 is mixed to the bottom: no thermocline.
                            at(1, 0, 4), at(1, 9.5, 4),
                            // Line 3 is mixed to the bottom as well.
                            at(3, 0, 9), at(3, 9.5, 9)};
    const Matches m = match_observations(obs, four_lines());
    ASSERT_EQ(m[ScoreGroup::thermocline_mean].size(), 1u);
    EXPECT_EQ(m[ScoreGroup::thermocline_mean][0].step, 2);
    EXPECT_NEAR(m[ScoreGroup::thermocline_mean][0].observed, 85.0 / 7, 1e-12);
    EXPECT_EQ(m[ScoreGroup::thermocline_mean][0].modelled, 13);

    // A profile that stops short of the bottom band is held constant below its deepest point
    // only when that point is within 1 m of the bottom: (0..8.9 m) does not span.
    ObservationSet shallow;
    shallow.temperature.rows = {at(2, 0, 20), at(2, 8.9, 8)};
    EXPECT_TRUE(match_observations(shallow, four_lines())[ScoreGroup::thermocline_mean].empty());
}

TEST(ObservationMatching, ThermoclineMeanFormulas) {
    EXPECT_DOUBLE_EQ(thermocline_mean_temp(20, 8, 0.5), 14);
    // A 10 m column, 3 m at 20 and 7 m at 13 average 15.1.
    EXPECT_NEAR(thermocline_mean_from_column_mean(15.1, 20, 3, 10), 13, 1e-12);
    EXPECT_EQ(thermocline_mean_from_column_mean(7, 9, 10, 10), 9);
}

TEST(ObservationMatching, IceWintersMergeShortOpenSpells) {
    // Days: ice on lines 3-4, open on 5, ice 6 (one winter), open 100 days, ice again to the end.
    std::vector<double> ice(110, 0.0);
    ice[2] = ice[3] = 0.1;
    ice[5] = 0.05;
    ice[107] = ice[108] = ice[109] = 0.2;
    const auto winters = model_ice_winters(ice, 86400);
    ASSERT_EQ(winters.size(), 2u);
    EXPECT_EQ(winters[0].on_line, 3);
    EXPECT_EQ(winters[0].off_line, 7);
    EXPECT_EQ(winters[1].on_line, 108);
    EXPECT_EQ(winters[1].off_line, -1);

    // Hourly lines: a 5-hour skin of ice before the freeze and one after the thaw are no ice
    // cover; the winter runs from line 40 to line 100.
    std::vector<double> hourly(200, 0.0);
    for (int i = 9; i < 14; ++i) hourly[i] = 0.001;     // lines 10-14
    for (int i = 39; i < 99; ++i) hourly[i] = 0.3;      // lines 40-99
    for (int i = 119; i < 124; ++i) hourly[i] = 0.001;  // lines 120-124
    const auto skins = model_ice_winters(hourly, 3600);
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0].on_line, 40);
    EXPECT_EQ(skins[0].off_line, 100);

    // A run that starts under ice.
    const auto under = model_ice_winters({0.3, 0.2, 0, 0}, 86400);
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0].on_line, -1);
    EXPECT_EQ(under[0].off_line, 3);
}

TEST(ObservationMatching, IceDatesAgainstTheWinterTheyBelongTo) {
    ModelColumns m;
    const std::size_t lines = 48;  // 6-hour steps: 12 days
    m.mixed_layer_temp_c.assign(lines, 0);
    m.bottom_temp_c = m.thermocline_mean_c = m.mixed_layer_depth_m = m.mixed_layer_temp_c;
    m.shape_factor.assign(lines, 0.5);
    m.ice_thickness_m.assign(lines, 0);
    for (std::size_t i = 8; i < 20; ++i) m.ice_thickness_m[i] = 0.2;  // lines 9..20
    m.lake_depth_m = 10;
    m.time_step_s = 6 * 3600;
    ObservationSet obs;
    obs.ice.events = {{5, IceEventKind::ice_on, 2}, {29, IceEventKind::ice_off, 3}};
    obs.ice_thickness.rows = {{12, 0.25, 2}};
    const Matches got = match_observations(obs, m);
    ASSERT_EQ(got[ScoreGroup::ice_days].size(), 2u);
    // Observed ice-on line 5 = day 1; the model's line 9 = day 2.
    EXPECT_DOUBLE_EQ(got[ScoreGroup::ice_on_days][0].observed, 1);
    EXPECT_DOUBLE_EQ(got[ScoreGroup::ice_on_days][0].modelled, 2);
    // Observed ice-off line 29 = day 7; the model's first open line 21 = day 5.
    EXPECT_DOUBLE_EQ(got[ScoreGroup::ice_off_days][0].observed, 7);
    EXPECT_DOUBLE_EQ(got[ScoreGroup::ice_off_days][0].modelled, 5);
    ASSERT_EQ(got[ScoreGroup::ice_thickness].size(), 1u);
    EXPECT_EQ(got[ScoreGroup::ice_thickness][0].modelled, 0.2);

    // A lake that never freezes meets both dates after the end of the run (line 49, day 12).
    m.ice_thickness_m.assign(lines, 0);
    const Matches open = match_observations(obs, m);
    EXPECT_DOUBLE_EQ(open[ScoreGroup::ice_on_days][0].modelled, 12);
    EXPECT_DOUBLE_EQ(open[ScoreGroup::ice_off_days][0].modelled, 12);
}

// A lake of `depth` m over `lines` lines of one day, the same state on every line.
ModelColumns steady_lines(std::size_t lines, double depth, double ml_temp, double bottom_temp,
                          double shape, double ml_depth) {
    ModelColumns m;
    m.mixed_layer_temp_c.assign(lines, ml_temp);
    m.bottom_temp_c.assign(lines, bottom_temp);
    m.thermocline_mean_c.assign(lines, thermocline_mean_temp(ml_temp, bottom_temp, shape));
    m.mixed_layer_depth_m.assign(lines, ml_depth);
    m.shape_factor.assign(lines, shape);
    m.ice_thickness_m.assign(lines, 0);
    m.lake_depth_m = depth;
    m.time_step_s = 86400;
    return m;
}

TEST(ObservationMatching, BoundaryDepthsAndTheLastLine) {
    // four_lines(): 10 m deep, line 2 mixed to 3 m, line 4 (the last) mixed to 2 m.
    struct Case {
        TemperatureObservation o;
        ScoreGroup group;
        bool matched;
        const char* what;
    };
    const Case cases[] = {
        {at(2, 3, 19), ScoreGroup::mixed_layer, true, "exactly at the mixed-layer depth"},
        {at(2, 3.01, 19), ScoreGroup::mixed_layer, false, "just below the mixed layer"},
        {at(2, 9, 8), ScoreGroup::bottom, true, "exactly 1 m above the bottom"},
        {at(2, 8.99, 8), ScoreGroup::bottom, false, "just above the bottom band"},
        {at(4, 0.5, 5), ScoreGroup::surface, true, "on the run's last line"},
        {at(4, 9.5, 5), ScoreGroup::bottom, true, "on the run's last line, at the bottom"},
        {at(4, 5, 5), ScoreGroup::profile, true, "on the run's last line, in the profile"},
        {at(5, 0.5, 5), ScoreGroup::surface, false, "after the run's last line"},
    };
    for (const Case& c : cases) {
        ObservationSet obs;
        obs.temperature.rows = {c.o};
        const Matches m = match_observations(obs, four_lines());
        EXPECT_EQ(m[c.group].size(), c.matched ? 1u : 0u) << c.what;
    }
}

TEST(ObservationMatching, ProfileGroupComparesEveryObservationAtItsDepth) {
    // Line 2: mixed layer 20 C to 3 m, bottom 8 C at 10 m, C = 0.5 (Phi = 3 z^2 - 2 z^3):
    // 6.5 m is zeta = 0.5, 14 C. Line 4: 5 C to 2 m, 4.5 C at the bottom, C = 0.8
    // (Phi = 1 - (1 - z)^4): 6 m is zeta = 0.5, 5 - 0.5 * 15/16.
    ObservationSet obs;
    obs.temperature.rows = {
        at(2, 0, 19), at(2, 3, 21), at(2, 6.5, 13), at(2, 10, 8),
        at(4, 6, 4),  at(3, 4, 9),  at(7, 1, 30)};  // after the run: not compared
    const Matches m = match_observations(obs, four_lines());
    const std::vector<MatchedPair>& p = m[ScoreGroup::profile];
    ASSERT_EQ(p.size(), 6u);
    const double expected[] = {20, 20, 14, 8, 5 - 0.5 * 15.0 / 16, 9};
    for (std::size_t k = 0; k < p.size(); ++k) {
        EXPECT_NEAR(p[k].modelled, expected[k], 1e-12) << k;
        EXPECT_EQ(p[k].observed, obs.temperature.rows[k].temp_c) << k;
    }
    // Columns without the shape factor (read back from result files) take it from the
    // thermocline mean: line 2's 14 C is C = 0.5.
    ModelColumns without = four_lines();
    without.shape_factor.clear();
    without.thermocline_mean_c[1] = 14;
    EXPECT_NEAR(match_observations(obs, without)[ScoreGroup::profile][2].modelled, 14, 1e-12);
    // Whole-profile RMSE: errors 1, -1, 1, 0, 4.53125 - 4, 0.
    const double e = 5 - 0.5 * 15.0 / 16 - 4;
    EXPECT_NEAR(compute_scores(p).rmse, std::sqrt((3 + e * e) / 6), 1e-12);
}

TEST(ObservationMatching, ThermoclineDepthAtTheSteepestFall) {
    ObservationSet obs;
    obs.temperature.rows = {
        // Line 2 (model mixed layer 3 m): falls of 0.25, 2.25, 1.5, 0.5 C/m; steepest 2-4 m.
        at(2, 0, 20), at(2, 2, 19.5), at(2, 4, 15), at(2, 8, 9), at(2, 10, 8),
        // Line 3: 0.5 C from top to bottom: no thermocline to compare.
        at(3, 0, 9), at(3, 9, 8.5),
        // Line 4 (model 2 m): exactly 1 C top to bottom; two equal falls, the upper one wins.
        at(4, 0, 5.5), at(4, 1, 5.5), at(4, 2, 5), at(4, 3, 4.5), at(4, 8, 4.5)};
    const Matches m = match_observations(obs, four_lines());
    const std::vector<MatchedPair>& d = m[ScoreGroup::thermocline_depth];
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].step, 2);
    EXPECT_EQ(d[0].observed, 3);
    EXPECT_EQ(d[0].modelled, 3);
    EXPECT_EQ(d[1].step, 4);
    EXPECT_EQ(d[1].observed, 1.5);
    EXPECT_EQ(d[1].modelled, 2);

    // Warmer below (under ice), and a single point: none.
    ObservationSet other;
    other.temperature.rows = {at(1, 0, 0.5), at(1, 9, 3.9), at(2, 5, 30)};
    EXPECT_TRUE(match_observations(other, four_lines())[ScoreGroup::thermocline_depth].empty());
}

TEST(ObservationMatching, SinglePointProfileHasNoThermoclineMean) {
    // A 10 m lake mixed to 9.5 m: one observation at 9.2 m lies both in the mixed layer and in
    // the bottom band, but one point is no profile to average.
    const ModelColumns m = steady_lines(3, 10, 12, 10, 0.5, 9.5);
    ObservationSet one;
    one.temperature.rows = {at(2, 9.2, 11)};
    EXPECT_TRUE(match_observations(one, m)[ScoreGroup::thermocline_mean].empty());
    ObservationSet two;
    two.temperature.rows = {at(2, 9.2, 11), at(2, 9.8, 10)};
    const Matches matched = match_observations(two, m);
    ASSERT_EQ(matched[ScoreGroup::thermocline_mean].size(), 1u);
    // From 9.5 m to 10 m: 10.5 at 9.5 m, 10 from 9.8 m: (10.5 + 10) / 2 * 0.3 + 10 * 0.2.
    EXPECT_NEAR(matched[ScoreGroup::thermocline_mean][0].observed,
                ((10.5 + 10) / 2 * 0.3 + 10 * 0.2) / 0.5, 1e-12);
}

TEST(ObservationMatching, IceDatesInMultiWinterRuns) {
    // Daily lines 1-1000: model winters on lines 10-49 (ice-off line 50) and 160-199
    // (ice-off 200), and a spurious one on 600-639 that nobody observed. The observer saw a
    // winter around line 850 the model missed.
    ModelColumns m = steady_lines(1000, 10, 4, 4, 0.5, 10);
    for (std::size_t i = 9; i < 49; ++i) m.ice_thickness_m[i] = 0.3;
    for (std::size_t i = 159; i < 199; ++i) m.ice_thickness_m[i] = 0.3;
    for (std::size_t i = 599; i < 639; ++i) m.ice_thickness_m[i] = 0.3;
    ASSERT_EQ(model_ice_winters(m.ice_thickness_m, m.time_step_s).size(), 3u);
    ObservationSet obs;
    obs.ice.events = {
        {12, IceEventKind::ice_on, 2},    // inside the first winter
        {95, IceEventKind::ice_off, 3},   // 45 days after its end, 65 before the second's start
        {150, IceEventKind::ice_on, 4},   // 10 days before the second
        {205, IceEventKind::ice_off, 5},  // 5 days after it
        {850, IceEventKind::ice_on, 6},   // a winter the model missed: 210 days from any
        {880, IceEventKind::ice_off, 7},
    };
    const Matches got = match_observations(obs, m);
    const std::vector<MatchedPair>& days = got[ScoreGroup::ice_days];
    ASSERT_EQ(days.size(), 6u);
    // Days from line 1: line 10 is day 9. The missed winter meets the run's edge, the line
    // after the last (day 1000), not the spurious winter's dates.
    const double modelled[] = {9, 49, 159, 199, 1000, 1000};
    for (std::size_t k = 0; k < days.size(); ++k) {
        EXPECT_EQ(days[k].observed, obs.ice.events[k].step - 1.0) << k;
        EXPECT_EQ(days[k].modelled, modelled[k]) << k;
    }
    EXPECT_EQ(got[ScoreGroup::ice_on_days].size(), 3u);
    EXPECT_EQ(got[ScoreGroup::ice_off_days].size(), 3u);

    // A one-winter run that starts under ice: an ice-on observed in the next December, far
    // from the model's winter, meets the end of the run, not the model's start.
    ModelColumns one = steady_lines(365, 10, 4, 4, 0.5, 10);
    for (std::size_t i = 0; i < 100; ++i) one.ice_thickness_m[i] = 0.3;
    ObservationSet december;
    december.ice.events = {{80, IceEventKind::ice_on, 2}, {340, IceEventKind::ice_on, 3}};
    const Matches d = match_observations(december, one);
    ASSERT_EQ(d[ScoreGroup::ice_on_days].size(), 2u);
    EXPECT_EQ(d[ScoreGroup::ice_on_days][0].modelled, 0);    // line 1: the run starts under ice
    EXPECT_EQ(d[ScoreGroup::ice_on_days][1].modelled, 365);  // the line after the last
}

}  // namespace
}  // namespace quarn
