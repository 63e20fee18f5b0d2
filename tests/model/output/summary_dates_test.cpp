// A summary's winters and stratified periods by date: result line s is stamped with the time
// of step s - 1, open ends stay open, and a time zone's daylight saving shows in the stamps.
#include "model/output/summary_dates.h"

#include <gtest/gtest.h>

#include "model/met/met_table.h"

namespace quarn {
namespace {

RunSummary hourly_year() {
    RunSummary s;
    s.steps = 8760;
    // Lines from 1: the run starts under ice (off at line 2401, 2015-04-11 00:00 local); a skin
    // of 5 hours at line 7000 is no winter; ice from line 8401 to the run's end.
    s.seasons = {{-1, 2401, 0.4}, {7000, 7005, 0.001}, {8401, -1, 0.05}};
    s.stratified_spells = {{3001, 7201, 0, 20.5}};
    return s;
}

TEST(SummaryDates, LinesAreStampedWithTheirStepsTimeAndOpenEndsStayOpen) {
    RunSummary s = hourly_year();
    group_summary(s, 3600);
    TimeAxis axis;
    axis.start = days_from_civil(2015, 1, 1) * 86400 + 6 * 3600;  // 00:00 at -06:00
    axis.step = 3600;
    axis.utc_offset_minutes = -360;
    const std::vector<DatedPeriod> periods = summary_dates(s, axis);
    ASSERT_EQ(periods.size(), 3u);  // two winters (the skin is none), one stratified period

    EXPECT_EQ(periods[0].kind, DatedPeriod::ice);
    EXPECT_EQ(periods[0].start, "");
    EXPECT_EQ(periods[0].end, "2015-04-11T00:00:00-06:00");
    EXPECT_DOUBLE_EQ(periods[0].days, 100);  // from line 1
    EXPECT_DOUBLE_EQ(periods[0].max, 0.4);

    EXPECT_EQ(periods[1].start, "2015-12-17T00:00:00-06:00");  // line 8401 = step 8400
    EXPECT_EQ(periods[1].end, "");
    EXPECT_DOUBLE_EQ(periods[1].days, 15);  // to the run's end

    EXPECT_EQ(periods[2].kind, DatedPeriod::stratified);
    EXPECT_STREQ(dated_period_kind(periods[2].kind), "stratified");
    EXPECT_EQ(periods[2].start_step, 3001);
    EXPECT_EQ(periods[2].start, "2015-05-06T00:00:00-06:00");
    EXPECT_EQ(periods[2].end, "2015-10-28T00:00:00-06:00");
    EXPECT_DOUBLE_EQ(periods[2].days, 175);
    EXPECT_DOUBLE_EQ(periods[2].max, 20.5);
}

TEST(SummaryDates, ATimeZoneStampsSummerDatesWithItsSummerOffset) {
    RunSummary s = hourly_year();
    group_summary(s, 3600);
    TimeAxis axis;
    axis.start = days_from_civil(2015, 1, 1) * 86400 + 6 * 3600;
    axis.step = 3600;
    axis.time_zone = "America/Chicago";
    const std::vector<DatedPeriod> periods = summary_dates(s, axis);
    ASSERT_EQ(periods.size(), 3u);
    EXPECT_EQ(periods[0].end, "2015-04-11T01:00:00-05:00");  // the same instant, in CDT
    EXPECT_EQ(periods[1].start, "2015-12-17T00:00:00-06:00");
}

}  // namespace
}  // namespace quarn
