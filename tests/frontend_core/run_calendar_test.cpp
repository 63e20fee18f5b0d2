// Dates of result steps, dates typed by the user and interval bounds given as dates.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "frontend/core/ObservationSettings.h"
#include "frontend/core/RunCalendar.h"

namespace quarn {
namespace {

// Checks the link between step numbers and dates, the reading of typed dates and bounds, and the
// settings file that keeps the first record's date. A calendar is a first date plus a step length
// in seconds; half_hourly gives 06:00 and 1800, so step n lies (n - 1) * 30 minutes after 06:00.
// Typed text passes through parse_user_date, whose result may be invalid and has to be tested
// before use.
RunCalendar half_hourly() { return {parse_user_date(QStringLiteral("2020-03-01 06:00")), 1800.0}; }

TEST(RunCalendar, StepOneIsTheFirstRecord) {
    const RunCalendar c = half_hourly();
    ASSERT_TRUE(c.has_dates());
    EXPECT_EQ(step_date_text(c, 1), QStringLiteral("2020-03-01 06:00"));
    EXPECT_EQ(step_date_text(c, 3), QStringLiteral("2020-03-01 07:00"));
    // 2020 is a leap year: 29 February lies before, so 48 steps later is 2 March.
    EXPECT_EQ(step_date_text(c, 49), QStringLiteral("2020-03-02 06:00"));
    // The way back from date to step: 24 hours are 48 half hours, and counting from 1 makes that
    // step 49.
    EXPECT_DOUBLE_EQ(date_step(c, parse_user_date(QStringLiteral("2020-03-02T06:00:00"))), 49.0);
    EXPECT_FALSE(RunCalendar{}.has_dates());
}

TEST(RunCalendar, UserDatesInTheirThreeForms) {
    struct Case {
        const char* text;
        const char* kept;  // "" for not a date
    };
    // A missing time reads as midnight and blanks around the text are dropped. A date absent from
    // the calendar, such as 30 February, is refused rather than moved into March.
    const Case cases[] = {
        {"2021-12-31", "2021-12-31 00:00:00"},
        {" 2021-12-31 23:30 ", "2021-12-31 23:30:00"},
        {"2021-12-31T23:30:15", "2021-12-31 23:30:15"},
        {"2021-02-30", ""},
        {"31.12.2021", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QDateTime d = parse_user_date(QString::fromLatin1(c.text));
        EXPECT_EQ(d.isValid() ? user_date_text(d) : QString(), QString::fromLatin1(c.kept))
            << c.text;
    }
}

TEST(RunCalendar, IntervalBoundsAsStepsOrDates) {
    struct Case {
        const char* text;
        bool dates;
        bool lower;
        bool ok;
        long long step;
    };
    // A date between two steps is rounded into the interval: 06:45 falls at 2.5, so a lower bound
    // becomes 3 and an upper bound 2. A date exactly on a step gives that step for both. Plain
    // numbers are steps with or without a calendar.
    const Case cases[] = {
        {"120", false, true, true, 120},
        {"120", true, false, true, 120},
        // 06:45 lies between steps 2 (06:30) and 3 (07:00).
        {"2020-03-01 06:45", true, true, true, 3},
        {"2020-03-01 06:45", true, false, true, 2},
        {"2020-03-01 07:00", true, true, true, 3},
        {"2020-03-01 07:00", true, false, true, 3},
        {"2020-03-01 07:00", false, true, false, 0},
        {"tomorrow", true, true, false, 0},
    };
    for (const Case& c : cases) {
        const RunCalendar calendar = c.dates ? half_hourly() : RunCalendar{};
        const IntervalBound b = read_interval_bound(QStringLiteral("Interval from"),
                                                    QString::fromLatin1(c.text), calendar, c.lower);
        EXPECT_EQ(b.ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(b.step, c.step) << c.text;
        } else {
            // The table has one failing text for each kind of calendar, so c.dates is enough to
            // choose the message; another failing text would need its own expected message.
            EXPECT_EQ(b.message, c.dates
                                     ? QStringLiteral("Interval from: 'tomorrow' is neither a "
                                                      "step number nor a date (yyyy-MM-dd HH:mm)")
                                     : QStringLiteral("'2020-03-01 07:00' is not a valid "
                                                      "integer value"));
        }
    }
}

TEST(ObservationSettings, KeptBesideTheParameterFile) {
    QTemporaryDir dir;
    const QString ini = observation_settings_path(dir.filePath(QStringLiteral("par.inf")));
    EXPECT_EQ(ini, dir.filePath(QStringLiteral("QuarnEnv.ini")));
    // A missing file gives the defaults.
    const ObservationSettings none = read_observation_settings(ini);
    EXPECT_FALSE(none.has_any_file());
    EXPECT_FALSE(none.first_record.isValid());
    // The names cover a blank inside a file name and an absolute path, and both must come back
    // unchanged. ice_thickness_file is left unset and must read back empty.
    ObservationSettings s;
    s.temperature_file = QStringLiteral("obs profiles.csv");
    s.ice_file = QStringLiteral("/data/ice.csv");
    s.first_record = parse_user_date(QStringLiteral("1995-01-01 00:30"));
    s.show_observations = false;
    ASSERT_TRUE(write_observation_settings(ini, s));
    const ObservationSettings back = read_observation_settings(ini);
    EXPECT_EQ(back.temperature_file, s.temperature_file);
    EXPECT_EQ(back.ice_file, s.ice_file);
    EXPECT_TRUE(back.ice_thickness_file.isEmpty());
    EXPECT_EQ(back.first_record, s.first_record);
    EXPECT_FALSE(back.show_observations);
}

}  // namespace
}  // namespace quarn
