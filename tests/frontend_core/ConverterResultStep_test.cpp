// The converter's result time step from the initial step, the ratio and the direction.
#include "frontend/core/ConverterResultStep.h"

#include <gtest/gtest.h>

using namespace quarn;

TEST(ConverterResultStep, SecondsAndMinutes) {
    struct Case {
        const char* s0;
        int k;
        bool finer;
        const char* seconds;
        const char* minutes;
    };
    const Case cases[] = {
        {"1800", 2, false, "3600", "60"},
        {"1800", 2, true, "900", "15"},
        {"1800", 7, true, "257.142857143", "4.28571428572"},
        {" 1800 ", 3, false, "5400", "90"},  // the text is trimmed
        {"60", 1000, true, "0.06", "0.001"},
        {"60", 1000000, true, "6E-5", "1E-06"},  // below 0.0001: exponent form
        {"1", 1000000, true, "1E-6", "1.66666666667E-08"},
        {"1800", 1, false, "3600", "60"},  // k below 2 counts as 2
    };
    for (const auto& c : cases) {
        const auto out = compute_result_step({QString::fromLatin1(c.s0), c.k, c.finer, "---"});
        EXPECT_FALSE(out.initial_step_missing);
        EXPECT_EQ(out.seconds_text, QString::fromLatin1(c.seconds)) << c.s0 << " " << c.k;
        ASSERT_TRUE(out.minutes_text.has_value());
        EXPECT_EQ(*out.minutes_text, QString::fromLatin1(c.minutes)) << c.s0 << " " << c.k;
        EXPECT_FALSE(out.failure.has_value());
        EXPECT_EQ(out.ratio, c.k < 2 ? 2 : c.k);
    }
}

TEST(ConverterResultStep, EmptyInitialStepStopsWithoutChanges) {
    const auto out = compute_result_step({"", 5, true, "900"});
    EXPECT_TRUE(out.initial_step_missing);
    EXPECT_EQ(out.seconds_text, QStringLiteral("900"));
    EXPECT_FALSE(out.minutes_text.has_value());
    EXPECT_EQ(out.ratio, 5);
}

TEST(ConverterResultStep, InitialStepThatIsNoNumberResetsTheRatioAndIsNamed) {
    // The message names the initial step box and quotes what was typed, whatever the seconds
    // box shows; the seconds box keeps its number and the minutes follow from it.
    const QString message =
        QStringLiteral("INITIAL TIME STEP [sec]: '18x0' is not a valid floating point value");
    auto out = compute_result_step({"18x0", 5, false, "3600"});
    EXPECT_EQ(out.ratio, 2);
    EXPECT_EQ(out.seconds_text, QStringLiteral("3600"));
    EXPECT_EQ(out.minutes_text, QStringLiteral("60"));
    EXPECT_EQ(out.failure, message);
    out = compute_result_step({"18x0", 5, false, "---"});
    EXPECT_EQ(out.ratio, 2);
    EXPECT_FALSE(out.minutes_text.has_value());
    EXPECT_EQ(out.failure, message);
}
