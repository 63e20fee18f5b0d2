// The parameter values a run is refused for, before anything is deleted.
#include <gtest/gtest.h>

#include "frontend/core/ParameterChecks.h"

using namespace quarn;

namespace {

// The starting point for tests of the initial-state boxes, whose values are checked with this
// profile: a mixed-layer temperature of -300 is refused here but passes with the default one.
ParameterBoxes other_profile() {
    ParameterBoxes b;
    b.profile_index = 1;  // "Other": the initial state is used
    return b;
}

}  // namespace

// The second call matters because the default profile skips the initial-state boxes; only with
// "Other" are their defaults checked too.
TEST(ParameterChecks, DefaultsArePossible) {
    EXPECT_FALSE(first_impossible_value(ParameterBoxes{}).has_value());
    EXPECT_FALSE(first_impossible_value(other_profile()).has_value());
}

// Each case changes one box of an otherwise possible set, so the first impossible value found can
// only be the box under test.
TEST(ParameterChecks, EachBoxAtAndPastItsLimits) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop write to whichever box the case names.
        QString ParameterBoxes::*box;
        const char* text;
        const char* label;  // nullptr: the value is possible
    };
    using B = ParameterBoxes;
    // Limits come in pairs, one value refused and a close one accepted: -273.15 C is refused,
    // -273.14 passes. The ice depth cases rest on the default lake depth: 21 is refused as not
    // below it and 20.99 passes, so a new default needs new values here. Text that is no number is
    // not reported by this check.
    const Case cases[] = {
        {"wind height 0", &B::vane_height, "0", "Vane height [m]"},
        {"wind height tiny", &B::vane_height, "0.01", nullptr},
        {"temperature height negative", &B::temp_height, "-2", "Temp. meas. height [m]"},
        {"fetch 0", &B::fetch, "0", "Fetch [m]"},
        {"fetch 1 m", &B::fetch, "1", nullptr},
        {"water albedo 0", &B::albedo_water, "0", nullptr},
        {"water albedo below 0", &B::albedo_water, "-0.01", "Albedo water"},
        {"ice albedo 1", &B::albedo_ice, "1", nullptr},
        {"ice albedo above 1", &B::albedo_ice, "1.001", "Albedo ice"},
        {"snow albedo 7", &B::albedo_snow, "7", "Albedo snow"},
        {"bottom at absolute zero", &B::bottom_temp_c, "-273.15", "Initial bottom temp. [C]"},
        {"bottom just above", &B::bottom_temp_c, "-273.14", nullptr},
        {"ML temperature below", &B::ml_temp, "-300", "Init ML temp.  [C]"},
        {"ice temperature at", &B::ice_temp, "-273.15", "Init ice temp.  [C]"},
        {"ice temperature as typed, no number", &B::ice_temp, "abc", nullptr},
        {"ice negative", &B::ice_depth, "-0.1", "Initial ice depth [m]"},
        {"ice as deep as the lake", &B::ice_depth, "21", "Initial ice depth [m]"},
        {"ice just below the lake depth", &B::ice_depth, "20.99", nullptr},
        {"no ice", &B::ice_depth, "0", nullptr},
    };
    for (const Case& c : cases) {
        ParameterBoxes b = other_profile();
        // Member access binds tighter than `.*`, so this reads as `b.*(c.box)`.
        b.*c.box = QString::fromLatin1(c.text);
        const auto found = first_impossible_value(b);
        if (!c.label) {
            // Nothing was found, so the checks below, which dereference `found`, must be skipped.
            EXPECT_FALSE(found.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << c.what;
        EXPECT_EQ(found->box, QString::fromLatin1(c.label)) << c.what;
        EXPECT_EQ(found->found, QString::fromLatin1(c.text)) << c.what;
    }
}

// With "Other" these values would be refused: -300 C lies below absolute zero and 50 m of ice is
// deeper than the default lake.
TEST(ParameterChecks, LakeMixedLeavesTheUnusedInitialStateAlone) {
    ParameterBoxes b;  // "Lake mixed": the model builds the initial state itself
    b.bottom_temp_c = QStringLiteral("-300");
    b.ml_temp = QStringLiteral("-300");
    b.ice_depth = QStringLiteral("50");
    b.ice_temp = QStringLiteral("-300");
    EXPECT_FALSE(first_impossible_value(b).has_value());
}

// Several boxes are wrong at once and are set in a different order from the one reported, so the
// result shows the order of the check and not that of the assignments.
TEST(ParameterChecks, FirstInFileOrderAndItsMessage) {
    ParameterBoxes b = other_profile();
    b.ice_temp = QStringLiteral("-280");
    b.fetch = QStringLiteral("-5");
    b.albedo_snow = QStringLiteral("2");
    const auto found = first_impossible_value(b);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->line, ParLine::fetch);
    EXPECT_EQ(impossible_value_message(*found),
              QStringLiteral("Fetch [m]: expected a fetch above 0 m, found \"-5\""));
    // With fetch and snow albedo possible again, the ice depth is reported next, ahead of the ice
    // temperature still at -280. Ice of 12 m is not below a depth of 12 m, and the message shows
    // the depth without the blanks typed around it.
    b.fetch = QStringLiteral("5000");
    b.albedo_snow = QStringLiteral("0.8");
    b.depth = QStringLiteral(" 12 ");
    b.ice_depth = QStringLiteral("12");
    EXPECT_EQ(impossible_value_message(*first_impossible_value(b)),
              QStringLiteral("Initial ice depth [m]: expected a thickness from 0 m to below the "
                             "lake depth of 12 m, found \"12\""));
}

// Above the top of a line's range the table's words say what is missing: the model would
// refuse the value at the start of the run.
TEST(ParameterChecks, AboveTheRangeTheTableSaysTheLimit) {
    // The upper limit itself is allowed: 1000 passes and 1500 is refused.
    ParameterBoxes b = other_profile();
    b.vane_height = QStringLiteral("1000");
    EXPECT_FALSE(first_impossible_value(b).has_value());
    b.vane_height = QStringLiteral("1500");
    ASSERT_TRUE(first_impossible_value(b).has_value());
    EXPECT_EQ(impossible_value_message(*first_impossible_value(b)),
              QStringLiteral("Vane height [m]: expected a height of at most 1000 m, found "
                             "\"1500\""));
    // Put back in range so that the bottom temperature is the only impossible value left.
    b.vane_height = QStringLiteral("10");
    b.bottom_temp_c = QStringLiteral("120");
    ASSERT_TRUE(first_impossible_value(b).has_value());
    EXPECT_EQ(first_impossible_value(b)->line, ParLine::initial_bottom_temp_k);
    // 100 C passes where 120 C was refused, which leaves the albedo as the only wrong box in the
    // last check.
    b.bottom_temp_c = QStringLiteral("100");
    EXPECT_FALSE(first_impossible_value(b).has_value());
    b.albedo_ice = QStringLiteral("1.5");
    EXPECT_EQ(impossible_value_message(*first_impossible_value(b)),
              QStringLiteral("Albedo ice: expected a value from 0 to 1, found \"1.5\""));
}
