// Observation files, their matching with result rows and the skill scores over an interval.
#include <gtest/gtest.h>

#include <QString>

#include "frontend/core/ObservationFiles.h"
#include "frontend/core/ObservationSkill.h"

namespace quarn {
namespace {

QString fixture(const char* name) {
    return QStringLiteral(QUARN_TEST_DATA_DIR "/observations/") + QString::fromLatin1(name);
}

Observations fixture_observations() {
    Observations o;
    QString error;
    EXPECT_TRUE(read_temperature_observations(fixture("obs_profiles.csv"), o.temperature, error))
        << error.toStdString();
    EXPECT_TRUE(read_ice_event_observations(fixture("obs_ice.csv"), o.ice_events, error));
    EXPECT_TRUE(
        read_ice_thickness_observations(fixture("obs_ice_thickness.csv"), o.ice_thickness, error));
    return o;
}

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

TEST(ObservationFiles, ReadTheFixturesInFileOrder) {
    const Observations o = fixture_observations();
    ASSERT_EQ(o.temperature.size(), 7);
    EXPECT_EQ(o.temperature[3].step, 2);
    EXPECT_EQ(o.temperature[3].depth_m, 9.5);
    EXPECT_EQ(o.temperature[3].temp_c, 5.0);
    ASSERT_EQ(o.ice_events.size(), 2);
    EXPECT_TRUE(o.ice_events[0].ice_on);
    EXPECT_FALSE(o.ice_events[1].ice_on);
    ASSERT_EQ(o.ice_thickness.size(), 2);
    EXPECT_EQ(o.ice_thickness[1].total_ice_cm, 20);
}

TEST(ObservationFiles, BadFilesNameFileLineAndWhat) {
    struct Case {
        const char* file;
        int kind;  // 0 temperature, 1 ice events
        const char* message;
    };
    const Case cases[] = {
        {"bad_number.csv", 0, "bad_number.csv:3: depth_m: expected a number, found \"x\""},
        {"missing_column.csv", 0, "missing_column.csv:1: no column \"depth_m\" in the header"},
        {"bad_event.csv", 1,
         "bad_event.csv:2: event: expected ice_on or ice_off, found \"freeze\""},
        {"no_such_file.csv", 0, "no_such_file.csv:1: cannot open the file"},
    };
    for (const Case& c : cases) {
        QString error;
        QList<TemperatureObservation> t;
        QList<IceEventObservation> e;
        const bool ok = c.kind == 0 ? read_temperature_observations(fixture(c.file), t, error)
                                    : read_ice_event_observations(fixture(c.file), e, error);
        EXPECT_FALSE(ok) << c.file;
        EXPECT_EQ(error.toStdString(), c.message);
    }
}

TEST(ObservationSkill, GroupsFollowDepthMixedLayerAndBottom) {
    const FixtureRun run;
    const MatchedObservations m = match_observations(fixture_observations(), run.matching());
    // Surface: steps 1 and 2 against the mixed-layer temperature; the step 99 observation
    // lies beyond the run.
    ASSERT_EQ(m.group(SkillGroup::Surface).size(), 2);
    EXPECT_EQ(m.group(SkillGroup::Surface)[1].modelled, 11.0);
    // 3 m lies within the 5 m mixed layer of step 2.
    ASSERT_EQ(m.group(SkillGroup::MixedLayer).size(), 1);
    EXPECT_EQ(m.group(SkillGroup::MixedLayer)[0].observed, 10.0);
    // 9.5 m is within 1 m of the 10 m bottom: the bottom temperature.
    ASSERT_EQ(m.group(SkillGroup::Bottom).size(), 1);
    EXPECT_EQ(m.group(SkillGroup::Bottom)[0].modelled, 4.0);
    // Step 3: 7 and 8 m lie below the 6 m mixed layer; their mean 7 against the thermocline
    // mean (9 * 10 - 12 * 6) / (10 - 6) = 4.5.
    ASSERT_EQ(m.group(SkillGroup::Thermocline).size(), 1);
    EXPECT_DOUBLE_EQ(m.group(SkillGroup::Thermocline)[0].observed, 7.0);
    EXPECT_DOUBLE_EQ(m.group(SkillGroup::Thermocline)[0].modelled, 4.5);
    // Ice thickness in metres.
    ASSERT_EQ(m.group(SkillGroup::IceThickness).size(), 2);
    EXPECT_DOUBLE_EQ(m.group(SkillGroup::IceThickness)[0].observed, 0.15);
    // The model's ice comes at step 4 and goes at step 6.
    ASSERT_EQ(m.ice_dates.size(), 2);
    EXPECT_EQ(m.ice_dates[0].model_step, 4);
    EXPECT_DOUBLE_EQ(m.ice_dates[0].error_days, 1.0);
    EXPECT_DOUBLE_EQ(m.ice_dates[1].error_days, 0.0);
}

TEST(ObservationSkill, ScoresOverTheWholeRunAndAnInterval) {
    const FixtureRun run;
    const MatchedObservations m = match_observations(fixture_observations(), run.matching());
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

    const SkillSummary part = skill_over(m, 2, 3);
    EXPECT_EQ(part.groups[static_cast<int>(SkillGroup::Surface)].n, 1);
    EXPECT_DOUBLE_EQ(part.groups[static_cast<int>(SkillGroup::Surface)].bias, -1.0);
    EXPECT_EQ(part.groups[static_cast<int>(SkillGroup::IceThickness)].n, 0);
    EXPECT_EQ(part.ice_dates_observed, 1);
    const QString text = skill_text(part);
    EXPECT_TRUE(text.contains(QStringLiteral("Surface: n 1, bias -1.00 C, RMSE 1.00 C"))) 
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Thermocline mean: n 1, bias -2.50 C")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ice dates: n 1, errors [1.0] days")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ice thickness")));
    EXPECT_EQ(skill_text(skill_over(m, 100, 200)),
              QStringLiteral("No observations in the interval drawn."));
}

TEST(ObservationSkill, AnObservedEventWithoutAModelEventIsCountedAsMissed) {
    const FixtureRun run;
    Observations o;
    o.ice_events = {{2, false}, {5, true}};
    ResultRows no_ice = run.depth;
    for (int r = 0; r < no_ice.row_count; ++r) no_ice.values[r * 5 + 2] = 0;
    const MatchedObservations m =
        match_observations(o, {&run.temperature, &no_ice, 10.0, 86400.0});
    const SkillSummary s = skill_over(m, 1, 6);
    EXPECT_EQ(s.ice_dates_observed, 2);
    EXPECT_TRUE(s.ice_date_errors_days.isEmpty());
    EXPECT_TRUE(skill_text(s).contains(QStringLiteral("2 without a model event")));
}

}  // namespace
}  // namespace quarn
