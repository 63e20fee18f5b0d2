// Ice seasons grouped into winters, and a record as a summary row.
#include "model/batch/batch_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace quarn {
namespace {

// Checks how ice seasons become winters, how a record becomes the text fields of a summary row,
// and how numbers are written. Seasons are given in steps, with -1 for a start before the run or
// an end after it, and ice_winters needs the step length in seconds to turn steps into days.
// Header and fields are matched by position only, so summary_header and summary_fields must change
// together and take the same flag for score columns.
constexpr double hour = 3600;

TEST(BatchSummary, SeasonsLessThanNinetyDaysApartAreOneWinter) {
    struct Case {
        const char* what;
        std::vector<IceSeason> seasons;
        std::vector<IceSeason> winters;
    };
    const long day = 24;  // hourly lines
    // Each season is start, end, greatest thickness. In the last case ice returns on day 139 after
    // ending on day 50, a gap of 89 days, so the two merge: first start, last end, thicker ice.
    // With day 140 the gap is 90 and they stay apart. In the second case the gap from day 310 to
    // 370 is 60 days, so the merged winter runs from day 300 to the open end.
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
        // An ASSERT, because the loop below indexes the expected winters by the size of the
        // result.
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
    // The two winters give the count 2 and three lists joined by semicolons: starts "-1;8000",
    // ends "3000;-1", thicknesses "0.61;0.1". The same place in each list belongs to the same
    // winter.
    ok.winters = {{-1, 3000, 0.61}, {8000, -1, 0.1}};
    ok.summary.max_ice_thickness_m = 0.61;
    ok.summary.max_surface_temp_c = 23.25;
    ok.summary.mean_surface_temp_c = 0.1;
    ok.summary.mean_mixed_layer_depth_m = 6;
    const std::vector<std::string> fields = summary_fields(ok);
    ASSERT_EQ(fields.size(), summary_header().size());
    EXPECT_EQ(fields,
              (std::vector<std::string>{"north", "7", "ok", "", "8760", "0.012346", "2", "-1;8000",
                                        "3000;-1", "0.61;0.1", "0.61", "23.25", "0.1", "6"}));

    // The copy keeps its winters and summary values, so the blank fields below must come from ok
    // being false and not from a lack of numbers.
    BatchRecord failed = ok;
    failed.ok = false;
    failed.message = "forcing.txt:100: air temperature: expected a number, found \"5x\"";
    failed.steps = 99;
    const std::vector<std::string> f = summary_fields(failed);
    ASSERT_EQ(f.size(), summary_header().size());
    EXPECT_EQ(f[2], "failed");
    EXPECT_EQ(f[3], failed.message);
    EXPECT_EQ(f[4], "99");
    // Column 6 is the number of winters, the first of the results. The columns before it still
    // tell how far the failed run got.
    for (std::size_t k = 6; k < f.size(); ++k) EXPECT_EQ(f[k], "") << summary_header()[k];
}

TEST(BatchSummary, ScoreColumnsFollowTheSummaryWhenTheTableHasObservations) {
    const std::vector<std::string> plain = summary_header(false);
    const std::vector<std::string> scored = summary_header(true);
    ASSERT_EQ(scored.size(), plain.size() + all_score_names().size());
    EXPECT_EQ(scored[plain.size()], "surface_n");
    EXPECT_EQ(scored[plain.size() + 2], "surface_rmse");

    BatchRecord r;
    r.name = "a";
    r.ok = true;
    r.scored = true;
    // The values fill the group's columns in order, from surface_n on. A score that is not a
    // number is written as "nan", which keeps it apart from the blank of a row without scores.
    r.scores.groups[0] = {12, -0.25, 0.5, 0.4, std::nan("")};  // surface
    const std::vector<std::string> f = summary_fields(r, true);
    ASSERT_EQ(f.size(), scored.size());
    EXPECT_EQ(std::vector<std::string>(f.begin() + long(plain.size()),
                                       f.begin() + long(plain.size()) + 5),
              (std::vector<std::string>{"12", "-0.25", "0.5", "0.4", "nan"}));
    r.scored = false;  // a row of the table without observation files
    const std::vector<std::string> unscored = summary_fields(r, true);
    // A row without scores still has all the score columns, left blank, so that it lines up with
    // the header.
    ASSERT_EQ(unscored.size(), scored.size());
    EXPECT_EQ(unscored[plain.size()], "");
}

TEST(BatchSummary, NumbersReadBackToTheSameDouble) {
    // Very small, very large and endless fractions must survive the way through text exactly. The
    // check below adds that the text is no longer than needed: 0.1 stays "0.1".
    for (double v : {0.1, 1.0 / 3.0, -273.15, 1e-300, 6.02214076e23, 0.0})
        EXPECT_EQ(std::strtod(number_text(v).c_str(), nullptr), v) << number_text(v);
    EXPECT_EQ(number_text(0.1), "0.1");
}

}  // namespace
}  // namespace quarn
