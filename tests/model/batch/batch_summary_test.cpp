// Ice seasons grouped into winters, stratified spells into periods, and a record as a
// summary row.
#include "model/batch/batch_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace quarn {
namespace {

constexpr double hour = 3600;

TEST(BatchSummary, SeasonsLessThanNinetyDaysApartAreOneWinter) {
    struct Case {
        const char* what;
        std::vector<IceSeason> seasons;
        std::vector<IceSeason> winters;
    };
    const long day = 24;  // hourly lines
    const Case cases[] = {
        {"no ice", {}, {}},
        {"a four-hour skin after the thaw is no ice; an early freeze opens for two months",
         {{10, 100 * day, 0.5},
          {100 * day + 5, 100 * day + 9, 0.001},
          {300 * day, 310 * day, 0.02},
          {370 * day, -1, 0.3}},
         {{10, 100 * day, 0.5}, {300 * day, -1, 0.3}}},
        {"a day of ice is a winter, 23 hours are not; a skin at the run's end counts",
         {{5 * day, 6 * day, 0.01}, {200 * day, 200 * day + 23, 0.01}, {400 * day, -1, 0.001}},
         {{5 * day, 6 * day, 0.01}, {400 * day, -1, 0.001}}},
        {"starts under ice; the gap is exactly 90 days: two winters",
         {{-1, 50 * day, 0.4}, {140 * day, 150 * day, 0.1}},
         {{-1, 50 * day, 0.4}, {140 * day, 150 * day, 0.1}}},
        {"89 days apart: one winter, the thicker ice kept",
         {{-1, 50 * day, 0.1}, {139 * day, 150 * day, 0.4}},
         {{-1, 150 * day, 0.4}}},
    };
    for (const Case& c : cases) {
        const std::vector<IceSeason> winters = ice_winters(c.seasons, hour);
        ASSERT_EQ(winters.size(), c.winters.size()) << c.what;
        for (std::size_t k = 0; k < winters.size(); ++k) {
            EXPECT_EQ(winters[k].on_step, c.winters[k].on_step) << c.what;
            EXPECT_EQ(winters[k].off_step, c.winters[k].off_step) << c.what;
            EXPECT_EQ(winters[k].max_ice_thickness_m, c.winters[k].max_ice_thickness_m) << c.what;
        }
    }
}

TEST(BatchSummary, RowsOfAnOkAndAFailedRun) {
    BatchRecord ok;
    ok.name = "north";
    ok.line = 7;
    ok.ok = true;
    ok.steps = 8760;
    ok.seconds = 0.0123456789;
    ok.winters = {{-1, 3000, 0.61}, {8000, -1, 0.1}};
    ok.summary.max_ice_thickness_m = 0.61;
    ok.summary.max_surface_temp_c = 23.25;
    ok.summary.mean_surface_temp_c = 0.1;
    ok.summary.mean_mixed_layer_depth_m = 6;
    const std::vector<std::string> fields = summary_fields(ok);
    ASSERT_EQ(fields.size(), summary_header().size());
    EXPECT_EQ(fields, (std::vector<std::string>{"north", "7", "ok", "", "8760", "0.012346", "2",
                                                "-1;8000", "3000;-1", "0.61;0.1", "0.61", "23.25",
                                                "0.1", "6", "0", "", "", ""}));
    ok.summary.stratified = {{-1, 2000, 83.25, 12.5}, {4000, -1, 30, 3}};
    const std::vector<std::string> with_periods = summary_fields(ok);
    EXPECT_EQ(std::vector<std::string>(with_periods.end() - 4, with_periods.end()),
              (std::vector<std::string>{"2", "-1;4000", "2000;-1", "83.25;30"}));

    BatchRecord failed = ok;
    failed.ok = false;
    failed.message = "forcing.txt:100: air temperature: expected a number, found \"5x\"";
    failed.steps = 99;
    const std::vector<std::string> f = summary_fields(failed);
    ASSERT_EQ(f.size(), summary_header().size());
    EXPECT_EQ(f[2], "failed");
    EXPECT_EQ(f[3], failed.message);
    EXPECT_EQ(f[4], "99");
    for (std::size_t k = 6; k < f.size(); ++k) EXPECT_EQ(f[k], "") << summary_header()[k];
}

// The columns a summary had before the stratified periods came, in their places; the
// periods' columns go last, after the scores.
constexpr std::size_t summary_columns = 14;
const std::vector<std::string> period_columns{"stratified_periods", "stratified_start_steps",
                                              "stratified_end_steps", "stratified_days"};

TEST(BatchSummary, ScoreColumnsFollowTheSummaryWhenTheTableHasObservations) {
    const std::vector<std::string> all_plain = summary_header(false);
    const std::vector<std::string> scored = summary_header(true);
    ASSERT_EQ(all_plain.size(), summary_columns + period_columns.size());
    EXPECT_EQ(all_plain[summary_columns - 1], "mean_mixed_layer_depth_m");
    const std::vector<std::string> plain(all_plain.begin(), all_plain.begin() + summary_columns);
    ASSERT_EQ(scored.size(), all_plain.size() + all_score_names().size());
    EXPECT_EQ(scored[plain.size()], "surface_n");
    EXPECT_EQ(scored[plain.size() + 2], "surface_rmse");
    EXPECT_EQ(std::vector<std::string>(scored.end() - 4, scored.end()), period_columns);
    EXPECT_EQ(std::vector<std::string>(all_plain.end() - 4, all_plain.end()), period_columns);

    BatchRecord r;
    r.name = "a";
    r.ok = true;
    r.scored = true;
    r.scores.groups[0] = {12, -0.25, 0.5, 0.4, std::nan("")};  // surface
    const std::vector<std::string> f = summary_fields(r, true);
    ASSERT_EQ(f.size(), scored.size());
    EXPECT_EQ(std::vector<std::string>(f.begin() + long(plain.size()),
                                       f.begin() + long(plain.size()) + 5),
              (std::vector<std::string>{"12", "-0.25", "0.5", "0.4", "nan"}));
    r.scored = false;  // a row of the table without observation files
    const std::vector<std::string> unscored = summary_fields(r, true);
    ASSERT_EQ(unscored.size(), scored.size());
    EXPECT_EQ(unscored[plain.size()], "");
    EXPECT_EQ(unscored[scored.size() - 5], "");   // the last score
    EXPECT_EQ(unscored[scored.size() - 4], "0");  // no stratified period
    EXPECT_EQ(f[scored.size() - 4], "0");
}

TEST(BatchSummary, StratifiedSpellsGroupedIntoPeriods) {
    struct Case {
        const char* what;
        std::vector<StratifiedPeriod> spells;
        std::vector<StratifiedPeriod> periods;  // days as expected
    };
    const long day = 24;  // hourly lines
    const long long lines = 365 * day;
    const Case cases[] = {
        {"never stratified", {}, {}},
        {"a warm afternoon is no period; a storm of five days does not end the summer",
         {{40 * day, 40 * day + 6, 0, 1.5},
          {120 * day, 200 * day, 0, 14},
          {205 * day, 280 * day, 0, 16}},
         {{120 * day, 280 * day, 160, 16}}},
        {"23 hours are no period, a day is; 30 days apart are two periods",
         {{10 * day, 10 * day + 23, 0, 2}, {50 * day, 51 * day, 0, 2}, {81 * day, 90 * day, 0, 3}},
         {{50 * day, 51 * day, 1, 2}, {81 * day, 90 * day, 9, 3}}},
        {"29 days apart are one; a run that starts and ends stratified counts from line 1 to "
         "its end",
         {{-1, 10 * day + 1, 0, 5}, {39 * day + 1, 40 * day + 1, 0, 9}, {300 * day + 1, -1, 0, 1}},
         {{-1, 40 * day + 1, 40, 9}, {300 * day + 1, -1, 65, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<StratifiedPeriod> periods = stratified_periods(c.spells, hour, lines);
        ASSERT_EQ(periods.size(), c.periods.size()) << c.what;
        for (std::size_t k = 0; k < periods.size(); ++k) {
            EXPECT_EQ(periods[k].start_step, c.periods[k].start_step) << c.what;
            EXPECT_EQ(periods[k].end_step, c.periods[k].end_step) << c.what;
            EXPECT_DOUBLE_EQ(periods[k].days, c.periods[k].days) << c.what;
            EXPECT_EQ(periods[k].max_difference_c, c.periods[k].max_difference_c) << c.what;
        }
    }
}

TEST(BatchSummary, SummarySinkFindsTheSpellsWhereTheTopIsADegreeWarmer) {
    // Top minus bottom by line: 0.5, 1 (stratified: at least 1 K), 3, 0.99, 2, 2; the run ends
    // stratified.
    const double differences[] = {0.5, 1.0, 3.0, 0.99, 2.0, 2.0};
    SummarySink sink;
    LakeState state;
    for (int i = 0; i < 6; ++i) {
        state.bottom_temp = 277.15;
        state.mixed_layer_temp = state.bottom_temp + differences[i];
        sink.step(i, state, StepFluxes{});
    }
    const std::vector<StratifiedPeriod> spells = sink.summary().stratified_spells;
    ASSERT_EQ(spells.size(), 2u);
    EXPECT_EQ(spells[0].start_step, 2);
    EXPECT_EQ(spells[0].end_step, 4);
    EXPECT_DOUBLE_EQ(spells[0].max_difference_c, 3.0);
    EXPECT_EQ(spells[1].start_step, 5);
    EXPECT_EQ(spells[1].end_step, -1);
}

TEST(BatchSummary, NumbersReadBackToTheSameDouble) {
    for (double v : {0.1, 1.0 / 3.0, -273.15, 1e-300, 6.02214076e23, 0.0})
        EXPECT_EQ(std::strtod(number_text(v).c_str(), nullptr), v) << number_text(v);
    EXPECT_EQ(number_text(0.1), "0.1");
}

}  // namespace
}  // namespace quarn
