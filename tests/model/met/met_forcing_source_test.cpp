// The meteorology forcing source: its derived quantities against values worked by hand, the
// snowfall that reaches the physics, and the export that the real model program reproduces.
#include "model/met/met_forcing_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/formats/forcing_file.h"
#include "model/formats/parameter_set.h"
#include "model/met/met_export.h"
#include "model/physics/physics_constants.h"
#include "model/physics/physics_warnings.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"
#include "tests/model/model_test_support.h"

namespace quarn {
namespace {

using test::read_file;
using test::ScratchFolder;
using test::write_file;

const std::string mendota = std::string(QUARN_EXAMPLES_DIR) + "/mendota/";

ParameterSet mendota_set() { return read_parameter_set(mendota + "par.inf"); }

// A table of one column set, filled by hand.
MetTable hand_table(long records) {
    MetTable t;
    t.file_name = "hand.csv";
    t.step = 3600;
    for (long i = 0; i < records; ++i) t.lines.push_back(i + 2);
    for (MetVariable v : {MetVariable::shortwave, MetVariable::longwave, MetVariable::air_temp,
                          MetVariable::rel_hum, MetVariable::wind_speed, MetVariable::rain}) {
        t.values[static_cast<int>(v)].assign(static_cast<std::size_t>(records), 0.0);
    }
    return t;
}

void set(MetTable& t, MetVariable v, double x) {
    for (double& value : t.values[static_cast<int>(v)]) value = x;
}

TEST(MetForcing, WetBulbAtTwentyDegreesAndHalfSaturation) {
    // 20 C, 50 %: vapour pressure 0.5 * 610.78 exp(17.2693882 * 19.99 / 257.29) = 1168.32 Pa;
    // the psychrometric balance at 1000 hPa, e = e_s(Tw) - 0.6462 hPa/K (Ta - Tw), is met at
    // Tw = 13.7523 C (worked by bisection outside the code).
    MetTable t = hand_table(1);
    set(t, MetVariable::air_temp, 20);
    set(t, MetVariable::rel_hum, 50);
    const double q = met_specific_humidity(t, 0);
    EXPECT_NEAR(q, 0.0072989734, 1e-9);
    const double wet_bulb = met_wet_bulb(20, q, 15);
    EXPECT_NEAR(wet_bulb, 13.7523169, 1e-6);
    // The Type B reader turns it back into the same humidity.
    EXPECT_NEAR(humidity_from_wet_bulb(293.15, wet_bulb + 273.15, 288.15, forcing_air_pressure), q,
                1e-15);
    // Saturated air: the wet bulb is the air temperature.
    EXPECT_DOUBLE_EQ(met_wet_bulb(5, 0.1, 5), 5);
}

TEST(MetForcing, SnowfallFromTheSnowColumnOrFromColdRain) {
    MetTable t = hand_table(1);
    set(t, MetVariable::rain, 0.024);  // m/day: 0.024 * 1000 / 86400 kg/(m2 s)
    const double rate = 0.024 * 1000 / 86400;
    MetRunOptions on;
    MetRunOptions off;
    off.snowfall = false;
    MetRunOptions warm_threshold;
    warm_threshold.snow_threshold_c = 2;
    struct Case {
        double air_c;
        MetRunOptions options;
        double expected;
    } cases[] = {
        {-1, on, rate}, {0, on, rate}, {1, on, 0}, {1, warm_threshold, rate}, {-5, off, 0}};
    for (const Case& c : cases) {
        set(t, MetVariable::air_temp, c.air_c);
        EXPECT_DOUBLE_EQ(met_snowfall_rate(t, 0, c.options), c.expected) << c.air_c;
    }
    // A Snow column is the snowfall, whatever the air temperature.
    t.values[static_cast<int>(MetVariable::snow)] = {0.01};
    set(t, MetVariable::air_temp, 3);
    EXPECT_DOUBLE_EQ(met_snowfall_rate(t, 0, on), 0.01 * 1000 / 86400);
}

TEST(MetForcing, NetRadiationFromTheStatesAlbedoAndTheModelledSurface) {
    ParameterSet s = mendota_set();
    set_parameter(s, "snow_albedo", 0.85);  // unlike the ice's 0.6
    MetTable t = hand_table(3);
    set(t, MetVariable::shortwave, 500);
    set(t, MetVariable::longwave, 300);
    set(t, MetVariable::air_temp, 12);
    set(t, MetVariable::rel_hum, 70);
    set(t, MetVariable::wind_speed, 4);
    s = met_run_parameters(t, s, 0, 3, 0);
    const LakeParameters params = lake_parameters(s, "par.inf");
    MetForcingSource source(t, params, 0);
    ForcingRecord record;
    LakeState state;
    source.first(record, state);

    // Open water at 10 C: 500 (1 - 0.07) + 0.99 * 300 - 5.6133e-8 * 283.15^4 = 401.18506.
    LakeState water = state;
    water.surface_temp = 283.15;
    water.ice_thickness = 0;
    water.snow_thickness = 0;
    source.next_from_state(water, record);
    EXPECT_NEAR(source.last_columns()[b_net], 401.185055, 1e-5);
    EXPECT_DOUBLE_EQ(record.global_radiation, 500);
    EXPECT_NEAR(record.measured_surface_temp, 283.15, 1e-12);
    EXPECT_NEAR(record.record_net_longwave, 0.99 * 300 - 360.814945, 1e-5);
    EXPECT_DOUBLE_EQ(source.last_columns()[0], 2);

    // Snow on ice at -5 C: the solar part with the snow albedo, and the long-wave part the
    // step takes is only the long-wave balance.
    LakeState snow = water;
    snow.ice_thickness = 0.3;
    snow.snow_thickness = 0.05;
    snow.surface_temp = 268.15;
    source.next_from_state(snow, record);
    const double emission = 5.6133e-8 * std::pow(268.15, 4);
    EXPECT_NEAR(source.last_columns()[b_net], 500 * (1 - params.snow_albedo) + 297 - emission,
                1e-6);
    EXPECT_NEAR(record.record_net_longwave, 297 - emission, 1e-9);
}

TEST(MetForcing, ColdRainBecomesSnowOnTheIce) {
    ParameterSet s = mendota_set();
    set_parameter(s, "initial_ice_thickness", 0.2);
    set_parameter(s, "initial_ice_temp_c", -2);
    set_parameter(s, "initial_ml_temp_c", 0.1);
    MetTable t = hand_table(4);
    set(t, MetVariable::longwave, 220);
    set(t, MetVariable::air_temp, -10);
    set(t, MetVariable::rel_hum, 80);
    set(t, MetVariable::wind_speed, 3);
    set(t, MetVariable::rain, 0.024);
    s = met_run_parameters(t, s, 0, 4, 0);
    const LakeParameters params = lake_parameters(s, "par.inf");
    IgnoreWarnings warnings;
    for (const bool snowfall : {true, false}) {
        MetRunOptions options;
        options.snowfall = snowfall;
        MetForcingSource source(t, params, 0, options);
        ColumnSink sink;
        run_lake(params, source, sink, warnings);
        ASSERT_EQ(sink.states.size(), 4u);
        // Growing ice takes the snowfall as fresh snow of 100 kg/m3.
        const double expected = snowfall ? 0.024 * 1000 / 86400 * 3600 / 100 : 0;
        EXPECT_NEAR(sink.states[1].snow_thickness, expected, 1e-12) << snowfall;
        EXPECT_EQ(source.had_snowfall(), snowfall);
    }
}

// A calibration works the wet bulbs out once for all its runs: every step of a year with ice
// (both branches of the reader's formula) is the same, bit for bit, as when each run works
// them out; they hold for a table whose wind was changed, not for one whose air was.
TEST(MetForcing, WetBulbsWorkedOutOnceGiveTheSameRun) {
    const MetTable table = read_met_table(mendota + "LakeMendota_NLDAS.csv");
    const long first = 6;
    ParameterSet set = mendota_set();
    set.step_count = table.records() - first - 1;
    const LakeParameters params = lake_parameters(set, "par.inf");
    const MetWetBulbs wet_bulbs = met_wet_bulbs(table, 4);
    auto run = [&](const MetTable& t, const MetWetBulbs* w) {
        MetForcingSource source(t, params, first);
        source.use_wet_bulbs(w);
        ColumnSink sink;
        IgnoreWarnings warnings;
        run_lake(params, source, sink, warnings);
        return sink;
    };
    const ColumnSink worked_out = run(table, nullptr);
    const ColumnSink kept = run(table, &wet_bulbs);
    ASSERT_EQ(worked_out.states.size(), kept.states.size());
    long frozen = 0;
    for (std::size_t i = 0; i < kept.states.size(); ++i) {
        if (kept.states[i].surface_temp < 273.15) ++frozen;
        ASSERT_EQ(std::memcmp(&worked_out.states[i], &kept.states[i], sizeof(LakeState)), 0)
            << "step " << i + 1;
        ASSERT_EQ(std::memcmp(&worked_out.fluxes[i], &kept.fluxes[i], sizeof(StepFluxes)), 0)
            << "step " << i + 1;
    }
    EXPECT_GT(frozen, 100);

    MetTable windier = table;
    for (double& w : windier.values[static_cast<int>(MetVariable::wind_speed)]) w *= 1.3;
    EXPECT_TRUE(met_wet_bulbs_hold(wet_bulbs, windier));
    MetTable warmer = table;
    warmer.values[static_cast<int>(MetVariable::air_temp)][100] += 0.5;
    EXPECT_FALSE(met_wet_bulbs_hold(wet_bulbs, warmer));
}

TEST(MetForcing, RefusesATimeStepOtherThanTheFiles) {
    const ParameterSet s = mendota_set();  // 60 minutes
    MetTable t = hand_table(2);
    t.step = 1800;
    const LakeParameters params = lake_parameters(s, "par.inf");
    try {
        MetForcingSource source(t, params, 0);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("hand.csv: time step"), std::string::npos) << e.what();
    }
}

// The run on the Mendota year in memory, and the model program on its export: the same three
// result files, byte for byte.
TEST(MetExport, TheModelProgramReproducesARunWithoutSnowfall) {
    const MetTable table = read_met_table(mendota + "LakeMendota_NLDAS.csv");
    const long first = 6;  // 2015-01-01 00:00 CST
    const long records = table.records() - first;
    ScratchFolder folder;
    MetRunOptions options;
    options.snowfall = false;
    const MetExport exported = export_met_run(table, mendota_set(), first, records, -360, options,
                                              folder.path(), "forcing_met.txt");
    EXPECT_FALSE(exported.snowfall);
    EXPECT_TRUE(exported.note.empty());

    const ParameterSet written = read_parameter_set(folder.file("par.inf"));
    EXPECT_EQ(written.forcing_file, "forcing_met.txt");
    EXPECT_EQ(written.step_count, records - 1);
    EXPECT_EQ(written.first_julian_day, 1);
    const LakeParameters params = lake_parameters(written, "par.inf");
    MetForcingSource source(table, params, first, options);
    ColumnSink sink;
    IgnoreWarnings warnings;
    run_lake(params, source, sink, warnings);
    ScratchFolder memory;
    write_result_files(sink, memory.path());
    // The run froze and thawed: the albedo rules of ice were met.
    double max_ice = 0;
    for (const LakeState& st : sink.states) max_ice = std::max(max_ice, st.ice_thickness);
    EXPECT_GT(max_ice, 0.1);

    const std::string command =
        "cd '" + folder.path() + "' && '" + QUARN_RUN_DIR + "/1qn' < /dev/null > console.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_file(folder.file("console.txt"));
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        const std::string from_1qn = read_file(folder.file(name));
        ASSERT_FALSE(from_1qn.empty()) << name;
        EXPECT_TRUE(from_1qn == read_file(memory.file(name))) << name;
    }
}

// Cloud cover and dew point in place of long-wave and humidity: a run with derived radiation
// (Type A), which the model program reproduces from its export.
TEST(MetExport, CloudCoverAndDewPointRunAsTypeA) {
    MetTable t;
    t.file_name = "cloud.csv";
    t.step = 3600;
    t.first_time = days_from_civil(2015, 6, 1) * 86400 + 6 * 3600;
    const long n = 96;
    for (long i = 0; i < n; ++i) {
        t.lines.push_back(i + 2);
        t.values[static_cast<int>(MetVariable::shortwave)].push_back(0);
        t.values[static_cast<int>(MetVariable::cloud_cover)].push_back(0.1 * (i % 11));
        t.values[static_cast<int>(MetVariable::air_temp)].push_back(15 + 5 * std::sin(i * 0.26));
        t.values[static_cast<int>(MetVariable::dew_point)].push_back(9 + (i % 5) * 0.3);
        t.values[static_cast<int>(MetVariable::wind_speed)].push_back(2 + (i % 7) * 0.5);
    }
    ScratchFolder folder;
    ParameterSet s = mendota_set();
    set_parameter(s, "initial_profile", 0);  // lake mixed: the first air temperature
    const MetExport exported =
        export_met_run(t, s, 0, n, -360, {}, folder.path(), "forcing_met.txt");
    EXPECT_FALSE(exported.snowfall);
    const ParameterSet written = read_parameter_set(folder.file("par.inf"));
    EXPECT_EQ(written.forcing_type, forcing_type_a);
    EXPECT_EQ(written.first_julian_day, 152);  // 1 June
    const LakeParameters params = lake_parameters(written, "par.inf");
    MetForcingSource source(t, params, 0);
    ColumnSink sink;
    IgnoreWarnings warnings;
    run_lake(params, source, sink, warnings);
    ScratchFolder memory;
    write_result_files(sink, memory.path());
    const std::string command =
        "cd '" + folder.path() + "' && '" + QUARN_RUN_DIR + "/1qn' < /dev/null > console.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_file(folder.file("console.txt"));
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        EXPECT_TRUE(read_file(folder.file(name)) == read_file(memory.file(name))) << name;
    }
    // The derived sun shines by day.
    double solar = 0;
    for (const StepFluxes& f : sink.fluxes) solar = std::max(solar, f.solar_in);
    EXPECT_GT(solar, 100);
}

TEST(MetExport, SaysThatTheModelProgramCannotCarrySnowfall) {
    MetTable t = hand_table(3);
    set(t, MetVariable::longwave, 220);
    set(t, MetVariable::air_temp, -4);
    set(t, MetVariable::rel_hum, 80);
    set(t, MetVariable::wind_speed, 3);
    set(t, MetVariable::rain, 0.01);
    ScratchFolder folder;
    const MetExport exported =
        export_met_run(t, mendota_set(), 0, 3, 0, {}, folder.path(), "forcing_met.txt");
    EXPECT_TRUE(exported.snowfall);
    EXPECT_NE(exported.note.find("cannot carry"), std::string::npos) << exported.note;
    EXPECT_EQ(test::text_lines(read_file(folder.file("forcing_met.txt"))).size(), 4u);
}

TEST(MetExport, NeverWritesThroughALinkOrOverTheMetFile) {
    MetTable t = hand_table(2);
    set(t, MetVariable::longwave, 300);
    set(t, MetVariable::air_temp, 10);
    set(t, MetVariable::rel_hum, 60);
    ScratchFolder folder;
    t.file_name = folder.file("met.csv");
    write_file(t.file_name, "x");
    ASSERT_EQ(::symlink("met.csv", folder.file("forcing_met.txt").c_str()), 0);
    EXPECT_THROW(export_met_run(t, mendota_set(), 0, 2, 0, {}, folder.path(), "forcing_met.txt"),
                 InputError);
    EXPECT_THROW(export_met_run(t, mendota_set(), 0, 2, 0, {}, folder.path(), "met.csv"),
                 InputError);
    EXPECT_EQ(read_file(t.file_name), "x");
}

}  // namespace
}  // namespace quarn
