// Observation files read through the observation library, matched with result rows, and the
// skill scores over an interval as the read-outs show them.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>

#include "frontend/core/ObservationLoading.h"
#include "frontend/core/ObservationSkill.h"

namespace quarn {
namespace {

QString fixture(const char* name) {
    return QStringLiteral(QUARN_TEST_DATA_DIR "/observations/") + QString::fromLatin1(name);
}

// EXPECT rather than ASSERT, because an ASSERT returns without a value and so cannot be used in a
// function that returns one. A problem while loading therefore marks the test as failed, but the
// caller still gets whatever was read.
ObservationSet fixture_observations() {
    ObservationSettings s;
    s.temperature_file = fixture("obs_profiles.csv");
    s.ice_file = fixture("obs_ice.csv");
    s.ice_thickness_file = fixture("obs_ice_thickness.csv");
    QStringList problems;
    const ObservationSet o = load_observations(s, problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('|').toStdString();
    return o;
}

// The model's side of the matching. matching() hands out the addresses of the two row tables, so a
// FixtureRun has to stay alive for as long as its RunForMatching is in use; the tests keep it as a
// local until their end.
struct FixtureRun {
    ResultRows temperature;
    ResultRows depth;
    FixtureRun() {
        QString error;
        EXPECT_TRUE(read_result_file(fixture("Temperature.txt"), 7, temperature, error));
        EXPECT_TRUE(read_result_file(fixture("Depth.txt"), 5, depth, error));
    }
    // A 10 m lake with a time step of one day.
    RunForMatching matching() const { return {&temperature, &depth, 10.0, 86400.0}; }
};

// Each case puts one bad file next to a good ice thickness file. Exactly one problem and two
// thickness rows must come out, so a file that fails neither stops the others nor is reported
// twice.
TEST(ObservationLoading, BadFilesAreNamedWithTheirLineAndTheOthersStillRead) {
    struct Case {
        const char* file;
        bool ice_events;
        const char* message_end;
    };
    const Case cases[] = {
        {"bad_number.csv", false, "bad_number.csv:3: depth_m: expected a number, found \"x\""},
        {"missing_column.csv", false,
         "missing_column.csv:1: header: expected a column named "
         "\"depth_m\", found none"},
        {"bad_event.csv", true,
         "bad_event.csv:2: event: expected ice_on or ice_off, found "
         "\"freeze\""},
    };
    for (const Case& c : cases) {
        // The conditional picks the member itself, not a copy, so the assignment goes into the
        // chosen setting: "bad_event.csv" into ice_file, the other two into temperature_file.
        ObservationSettings s;
        (c.ice_events ? s.ice_file : s.temperature_file) = fixture(c.file);
        s.ice_thickness_file = fixture("obs_ice_thickness.csv");
        QStringList problems;
        const ObservationSet o = load_observations(s, problems);
        ASSERT_EQ(problems.size(), 1) << c.file;
        // Only the end is compared, since the message may start with the folder, which differs
        // from one machine to the next.
        EXPECT_TRUE(problems[0].endsWith(QString::fromLatin1(c.message_end)))
            << problems[0].toStdString();
        EXPECT_EQ(o.ice_thickness.rows.size(), 2u);
        EXPECT_FALSE(observations_empty(o));
    }
    // Settings that name no file are no error: nothing is observed and nothing is reported.
    QStringList none;
    EXPECT_TRUE(observations_empty(load_observations(ObservationSettings{}, none)));
    EXPECT_TRUE(none.isEmpty());
}

TEST(ObservationSkill, GroupsFollowDepthMixedLayerAndBottom) {
    const FixtureRun run;
    // The size of each group is asserted before it is indexed, so a match that goes missing ends
    // the test instead of reading past the end of the group.
    const MatchedObservations m = match_run_observations(fixture_observations(), run.matching());
    // Surface: steps 1 and 2 against the mixed-layer temperature; the step 99 observation
    // lies beyond the run.
    ASSERT_EQ(m.group(SkillGroup::Surface).size(), 2);
    EXPECT_EQ(m.group(SkillGroup::Surface)[1].modelled, 11.0);
    // 3 m within the 5 m mixed layer of step 2, 5 m within the 6 m one of step 3.
    ASSERT_EQ(m.group(SkillGroup::MixedLayer).size(), 2);
    EXPECT_EQ(m.group(SkillGroup::MixedLayer)[0].observed, 10.0);
    // 9.5 m is within 1 m of the 10 m bottom: the bottom temperature.
    ASSERT_EQ(m.group(SkillGroup::Bottom).size(), 2);
    EXPECT_EQ(m.group(SkillGroup::Bottom)[0].modelled, 4.0);
    // Step 3: the model's thermocline mean (9 * 10 - 12 * 6) / (10 - 6) = 4.5 from the column
    // mean; the observed profile's mean over 6..10 m.
    ASSERT_EQ(m.group(SkillGroup::Thermocline).size(), 2);
    // The column's heat, 9 * 10 = 90, less the mixed layer's, 12 * 6 = 72, leaves 18 over the
    // remaining 4 m, which gives 4.5.
    EXPECT_DOUBLE_EQ(m.group(SkillGroup::Thermocline)[1].modelled, 4.5);
    EXPECT_NEAR(m.group(SkillGroup::Thermocline)[1].observed, 6.6875, 1e-12);
    // Ice thickness in metres.
    ASSERT_EQ(m.group(SkillGroup::IceThickness).size(), 2);
    EXPECT_DOUBLE_EQ(m.group(SkillGroup::IceThickness)[0].observed, 0.15);
    // The model's ice comes at step 4 and goes at step 6.
    ASSERT_EQ(m.ice_dates.size(), 2);
    EXPECT_TRUE(m.ice_dates[0].ice_on);
    // One step is one day in this run, so an error of 1.0 days means that the ice was observed one
    // step away from step 4.
    EXPECT_DOUBLE_EQ(m.ice_dates[0].model_step, 4.0);
    EXPECT_DOUBLE_EQ(m.ice_dates[0].error_days, 1.0);
    EXPECT_DOUBLE_EQ(m.ice_dates[1].error_days, 0.0);
}

TEST(ObservationSkill, ScoresOverTheWholeRunAndAnInterval) {
    const FixtureRun run;
    const MatchedObservations m = match_run_observations(fixture_observations(), run.matching());
    const SkillSummary all = skill_over(m, 1, 6);
    const GroupScore& surface = all.groups[static_cast<int>(SkillGroup::Surface)];
    EXPECT_EQ(surface.n, 2);
    EXPECT_DOUBLE_EQ(surface.bias, 0.0);  // +1 and -1
    EXPECT_DOUBLE_EQ(surface.rmse, 1.0);
    const GroupScore& ice = all.groups[static_cast<int>(SkillGroup::IceThickness)];
    EXPECT_NEAR(ice.bias, -0.025, 1e-12);
    EXPECT_NEAR(ice.rmse, std::sqrt(0.05 * 0.05 / 2), 1e-12);
    EXPECT_EQ(all.ice_dates_observed, 2);
    EXPECT_NEAR(all.ice_dates_rmse_days, std::sqrt(0.5), 1e-12);

    const SkillSummary part = skill_over(m, 2, 2);
    EXPECT_EQ(part.groups[static_cast<int>(SkillGroup::Surface)].n, 1);
    EXPECT_DOUBLE_EQ(part.groups[static_cast<int>(SkillGroup::Surface)].bias, -1.0);
    EXPECT_EQ(part.groups[static_cast<int>(SkillGroup::IceThickness)].n, 0);
    EXPECT_EQ(part.ice_dates_observed, 0);
    const QString text = skill_text(part);
    EXPECT_TRUE(text.contains(QStringLiteral("Surface: n 1, bias -1.00 C, RMSE 1.00 C")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bottom: n 1, bias -1.00 C, RMSE 1.00 C")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ice")));
    // It says what it scores: the rounded files, not the unrounded run of quarn-calibrate.
    EXPECT_TRUE(text.endsWith(skill_source_note()));
    EXPECT_TRUE(skill_source_note().contains(QStringLiteral("rounded result files")));
    const QString dates = skill_text(skill_over(m, 3, 6), SkillTopic::Ice);
    EXPECT_TRUE(dates.contains(QStringLiteral("Ice dates: n 2, errors [1.0, 0.0] days")))
        << dates.toStdString();
    EXPECT_TRUE(dates.contains(QStringLiteral("Ice thickness: n 2, bias -2.5 cm, RMSE 3.5 cm")));
    EXPECT_FALSE(dates.contains(QStringLiteral("Surface")));
    EXPECT_EQ(skill_text(skill_over(m, 100, 200)),
              QStringLiteral("No observations in the interval drawn."));
}

}  // namespace
}  // namespace quarn
