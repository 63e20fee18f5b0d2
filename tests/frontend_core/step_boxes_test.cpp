// Day counter, minutes/seconds exchange, file-name part and the elapsed clock.
#include <gtest/gtest.h>

#include "frontend/core/NumberText.h"
#include "frontend/core/StepBoxes.h"

using namespace quarn;

// The count is steps times seconds over 86400, so 10000 steps of 1800 s give 208.33, shown as
// "208.3". The middle argument, the minutes, stays at 30 even in the row with 30 seconds, which
// expects 3.5 days: the result follows the seconds box, not the minutes.
TEST(StepBoxes, DayCounterExamples) {
    struct Case {
        const char* steps;
        const char* seconds;
        const char* days;
    };
    // Rounding to four digits comes before the fixed decimal, and a count of 10000 days (480000
    // steps of 1800 s) switches to the exponent form "1E4".
    const Case cases[] = {
        {"10000", "1800", "208.3"}, {"10000", "30", "3.5"},
        {"17520", "1800", "365.0"}, {"59270", "1800", "1235.0"},  // 1234.79 days round to 4 digits
        {"1", "1800", "0.0"},       {"480000", "1800", "1E4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(day_counter_text(QString::fromLatin1(c.steps), QStringLiteral("30"),
                                   QString::fromLatin1(c.seconds)),
                  QString::fromLatin1(c.days))
            << c.steps << " x " << c.seconds;
}

TEST(StepBoxes, MissingAndBadStepBoxes) {
    // Up to three blanks count as a box not filled in yet, which gives no value instead of an
    // exception. This holds for the steps and for the seconds.
    for (const char* missing : {"", " ", "  ", "   "}) {
        EXPECT_TRUE(step_text_missing(QString::fromLatin1(missing)));
        EXPECT_FALSE(day_counter_text(QString::fromLatin1(missing), "30", "1800").has_value());
        EXPECT_FALSE(day_counter_text("10", "30", QString::fromLatin1(missing)).has_value());
    }
    EXPECT_FALSE(step_text_missing(QStringLiteral("    ")));
    // Four blanks are given but do not convert.
    EXPECT_THROW(day_counter_text("    ", "30", "1800"), NumberTextError);
    try {
        day_counter_text(QStringLiteral("10 000"), QStringLiteral("30"), QStringLiteral("1800"));
        // Reached only if the call above did not throw; the message must quote the text as typed,
        // inner blank included.
        FAIL();
    } catch (const NumberTextError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'10 000' is not a valid floating point value"));
    }
}

// The exchange has a tighter rule for blanks than the step boxes: one blank is still missing, but
// two blanks already throw.
TEST(StepBoxes, MinutesAndSecondsEcho) {
    EXPECT_EQ(seconds_text_from_minutes("0.5"), QStringLiteral("30"));
    EXPECT_EQ(minutes_text_from_seconds("45"), QStringLiteral("0.75"));
    EXPECT_EQ(seconds_text_from_minutes("30"), QStringLiteral("1800"));
    EXPECT_EQ(minutes_text_from_seconds("30"), QStringLiteral("0.5"));
    // 1/3 minute is not exact: the exchange settles after one echo.
    const QString minutes = *minutes_text_from_seconds("20");
    const QString seconds = *seconds_text_from_minutes(minutes);
    // Texts are compared, not numbers: two boxes that fill each other come to rest only if the
    // round trip gives the same string.
    EXPECT_EQ(*minutes_text_from_seconds(seconds), minutes);
    EXPECT_FALSE(seconds_text_from_minutes("").has_value());
    EXPECT_FALSE(seconds_text_from_minutes(" ").has_value());
    EXPECT_THROW(seconds_text_from_minutes("  "), NumberTextError);
    EXPECT_THROW(minutes_text_from_seconds("1,5"), NumberTextError);
}

TEST(StepBoxes, FileNamePart) {
    EXPECT_EQ(file_name_part("/home/u/lake.txt"), QStringLiteral("lake.txt"));
    EXPECT_EQ(file_name_part("C:\\data\\lake.txt"), QStringLiteral("lake.txt"));
    EXPECT_EQ(file_name_part("lake.txt"), QStringLiteral("lake.txt"));
    // Nothing follows the last separator, so the part is empty and not "data".
    EXPECT_EQ(file_name_part("/data/"), QString());
}

TEST(StepBoxes, ElapsedClockCarries) {
    ElapsedClock c{0, 0, 58};
    c.tick();
    EXPECT_EQ(c.text(), QStringLiteral("00:00:59"));
    c.tick();
    EXPECT_EQ(c.text(), QStringLiteral("00:01:00"));
    c = {0, 59, 59};
    c.tick();
    EXPECT_EQ(c.text(), QStringLiteral("01:00:00"));
    // Hours have no upper limit and may grow to three digits; they do not wrap at 24 or at 100.
    c = {99, 59, 59};
    c.tick();
    EXPECT_EQ(c.text(), QStringLiteral("100:00:00"));
}
