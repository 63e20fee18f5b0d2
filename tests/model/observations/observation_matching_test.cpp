// Which modelled value every observation meets: groups, profile means, ice winters and dates.
#include "model/observations/observation_matching.h"

#include <gtest/gtest.h>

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

TEST(ObservationMatching, IceDatesAgainstTheNearestWinter) {
    ModelColumns m;
    const std::size_t lines = 48;  // 6-hour steps: 12 days
    m.mixed_layer_temp_c.assign(lines, 0);
    m.bottom_temp_c = m.thermocline_mean_c = m.mixed_layer_depth_m = m.mixed_layer_temp_c;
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

}  // namespace
}  // namespace quarn
