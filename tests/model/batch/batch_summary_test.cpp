// Ice seasons grouped into winters, and a record as a summary row.
#include "model/batch/batch_summary.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quarn {
namespace {

constexpr double hour = 3600;

TEST(BatchSummary, SeasonsLessThanAMonthApartAreOneWinter) {
    struct Case {
        const char* what;
        std::vector<IceSeason> seasons;
        std::vector<IceSeason> winters;
    };
    const long day = 24;  // hourly lines
    const Case cases[] = {
        {"no ice", {}, {}},
        {"spring flicker and an early freeze that opens again",
         {{10, 100 * day, 0.5}, {100 * day + 5, 100 * day + 9, 0.001},
          {300 * day, 310 * day, 0.02}, {320 * day, -1, 0.3}},
         {{10, 100 * day + 9, 0.5}, {300 * day, -1, 0.3}}},
        {"starts under ice; the gap is exactly 30 days: two winters",
         {{-1, 50 * day, 0.4}, {80 * day, 90 * day, 0.1}},
         {{-1, 50 * day, 0.4}, {80 * day, 90 * day, 0.1}}},
        {"29 days apart: one winter, the thicker ice kept",
         {{-1, 50 * day, 0.1}, {79 * day, 90 * day, 0.4}}, {{-1, 90 * day, 0.4}}},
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
                                                "0.1", "6"}));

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

TEST(BatchSummary, NumbersReadBackToTheSameDouble) {
    for (double v : {0.1, 1.0 / 3.0, -273.15, 1e-300, 6.02214076e23, 0.0})
        EXPECT_EQ(std::strtod(number_text(v).c_str(), nullptr), v) << number_text(v);
    EXPECT_EQ(number_text(0.1), "0.1");
}

}  // namespace
}  // namespace quarn
