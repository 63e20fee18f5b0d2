// Observations by date: matched to the nearest result line, the ensemble's layouts, and the
// same scores as the same observations by step.
#include "model/met/dated_observations.h"

#include <gtest/gtest.h>

#include "model/met/met_table.h"
#include "model/observations/observation_matching.h"
#include "model/observations/skill_scores.h"
#include "model/support/input_error.h"
#include "tests/model/model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;
using test::write_file;

// Hourly lines from 2015-01-01 00:00 CST (06:00 UTC), 100 of them.
LineDates hourly() {
    LineDates d;
    d.first_time = days_from_civil(2015, 1, 1) * 86400 + 6 * 3600;
    d.step = 3600;
    d.lines = 100;
    d.utc_offset_minutes = -360;
    return d;
}

// Lines are counted from 1, so 0 is free to mean that no line is near enough. The checks sit one
// second either side of each half step, where a changed comparison or rounding would show.
TEST(DatedObservations, ADateGoesToTheNearestLineWithinHalfAStep) {
    const LineDates d = hourly();
    const std::int64_t t0 = d.first_time;
    EXPECT_EQ(line_of_time(d, t0), 1);
    EXPECT_EQ(line_of_time(d, t0 + 1799), 1);
    EXPECT_EQ(line_of_time(d, t0 + 1800), 1);  // half-way: the earlier line
    EXPECT_EQ(line_of_time(d, t0 + 1801), 2);
    EXPECT_EQ(line_of_time(d, t0 - 1800), 1);
    EXPECT_EQ(line_of_time(d, t0 - 1801), 0);  // before the run
    EXPECT_EQ(line_of_time(d, t0 + 99 * 3600 + 1800), 100);
    EXPECT_EQ(line_of_time(d, t0 + 99 * 3600 + 1801), 0);  // after it
}

TEST(DatedObservations, ByDateAndByStepGiveTheSameRowsAndScores) {
    ScratchFolder folder;
    const LineDates d = hourly();
    // The step column holds line numbers directly, so this file needs no date matching.
    write_file(folder.file("by_step.csv"), "step,depth_m,temp_C\n13,0,1.2\n13,10,2.5\n37,0,0.8\n");
    // Our layout by date (local stamps, one with its own offset), and the ensemble's.
    write_file(folder.file("by_date.csv"),
               "datetime,depth_m,temp_C\n2015-01-01 12:00,0,1.2\n2015-01-01 12:10,10,2.5\n"
               "2015-01-02T18:00:00Z,0,0.8\n2014-12-01 12:00,0,9\n");
    // The same readings under the other column names, with whole-hour local stamps only.
    write_file(folder.file("ensemble.csv"),
               "datetime,Depth_meter,Water_Temperature_celsius\n2015-01-01 12:00,0,1.2\n"
               "2015-01-01 12:00,10,2.5\n2015-01-02 12:00,0,0.8\n");
    ObservationSet by_step;
    by_step.temperature = read_temperature_observations(folder.file("by_step.csv"), d);
    for (const char* name : {"by_date.csv", "ensemble.csv"}) {
        SCOPED_TRACE(name);
        ObservationSet by_date;
        by_date.temperature = read_temperature_observations(folder.file(name), d);
        // by_date.csv has four data rows, but the one of December 2014 lies before the run and is
        // left out.
        ASSERT_EQ(by_date.temperature.rows.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(by_date.temperature.rows[i].step, by_step.temperature.rows[i].step);
            EXPECT_EQ(by_date.temperature.rows[i].depth_m, by_step.temperature.rows[i].depth_m);
            EXPECT_EQ(by_date.temperature.rows[i].temp_c, by_step.temperature.rows[i].temp_c);
        }
        // The same scores against one model.
        ModelColumns model;
        for (long i = 0; i < d.lines; ++i) {
            model.mixed_layer_temp_c.push_back(1 + 0.01 * i);
            model.bottom_temp_c.push_back(3);
            model.thermocline_mean_c.push_back(2);
            model.mixed_layer_depth_m.push_back(5);
            model.ice_thickness_m.push_back(0);
        }
        model.lake_depth_m = 25;
        model.time_step_s = 3600;
        const ScoreTable a = score_matches(match_observations(by_step, model));
        const ScoreTable b = score_matches(match_observations(by_date, model));
        for (ScoreName n : all_score_names()) {
            const double x = score_value(a, n), y = score_value(b, n);
            // A score can be NaN, which is unequal even to itself; two NaN scores count as the
            // same here.
            EXPECT_TRUE(x == y || (x != x && y != y)) << score_name_text(n);
        }
    }
    // The row left out is counted, not silently lost.
    EXPECT_EQ(read_temperature_observations(folder.file("by_date.csv"), d).rows_without_step, 1);
}

TEST(DatedObservations, IceEventsAndThicknessByDate) {
    ScratchFolder folder;
    const LineDates d = hourly();
    write_file(folder.file("ice.csv"), "datetime,event\n2015-01-02 12:00,ice_on\n");
    const IceEvents events = read_ice_events(folder.file("ice.csv"), d);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].step, 37);
    EXPECT_EQ(events.events[0].kind, IceEventKind::ice_on);
    write_file(folder.file("thick.csv"), "datetime,Ice_Height_meter\n2015-01-03 00:00,0.2\n");
    const IceThicknessObservations ice =
        read_ice_thickness_observations(folder.file("thick.csv"), d);
    ASSERT_EQ(ice.rows.size(), 1u);
    EXPECT_EQ(ice.rows[0].step, 49);
    EXPECT_DOUBLE_EQ(ice.rows[0].thickness_m, 0.2);
    // This column is in centimetres, so 38 has to come back as 0.38 m.
    write_file(folder.file("ours.csv"), "datetime,total_ice_cm\n2015-01-03 00:00,38\n");
    EXPECT_DOUBLE_EQ(
        read_ice_thickness_observations(folder.file("ours.csv"), d).rows[0].thickness_m, 0.38);
}

TEST(DatedObservations, BadStampsAndValuesAreNamedWithTheirLine) {
    ScratchFolder folder;
    write_file(folder.file("bad.csv"),
               "datetime,depth_m,temp_C\n2015-01-01 12:00,0,1\n"
               "2015-13-01 12:00,0,1\n");
    try {
        read_temperature_observations(folder.file("bad.csv"), hourly());
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.csv:3: datetime"), std::string::npos) << e.what();
    }
    // A depth above the surface is refused; only the error's type is checked here.
    write_file(folder.file("deep.csv"),
               "datetime,Depth_meter,Water_Temperature_celsius\n"
               "2015-01-01 12:00,-1,1\n");
    EXPECT_THROW(read_temperature_observations(folder.file("deep.csv"), hourly()), InputError);
    write_file(folder.file("none.csv"), "datetime,depth,temp\n");
    try {
        read_temperature_observations(folder.file("none.csv"), hourly());
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("none.csv:1: column: expected depth_m or Depth_meter"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace quarn
