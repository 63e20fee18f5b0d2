// A calibration whose run: names a lake.yaml: periods by date of the lake's calendar, the
// lake's meteorology, adjustments, physics and observations by date, and the output folder's
// calibrated lake.yaml and classic export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/calibration_run.h"
#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/met/met_table.h"
#include "model/support/input_error.h"
#include "tests/model/calibrate/calibration_test_support.h"
#include "tests/text_files.h"

namespace quarn {
namespace {

using test::fresh_folder;
using test::read_text;
using test::write_text;
namespace fs = std::filesystem;

// Six days of hourly spring meteorology in UTC from 2015-05-01 00:00, warm enough for no snow.
std::string spring_met() {
    std::string t = "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed,Rain,SurfPressure.Pa\n";
    for (int h = 0; h < 144; ++h) {
        const std::int64_t s = days_from_civil(2015, 5, 1) * 86400 + h * 3600;
        const double hour = std::fmod(h + 18.0, 24.0);  // local solar hour, roughly
        const double sw = hour > 5 && hour < 19 ? 700 * std::sin((hour - 5) / 14 * M_PI) : 0;
        char row[160];
        std::snprintf(row, sizeof row, "%s,%.2f,%.1f,%.1f,%.1f,%.2f,%.4f,98700\n",
                      iso_time_text(s, 0).substr(0, 19).replace(10, 1, " ").c_str(),
                      14 + 5 * std::sin((hour - 9) / 24 * 2 * M_PI), sw, 300.0 + h % 7,
                      60.0 + h % 11, 2 + (h % 7) * 0.9, h % 13 == 0 ? 0.005 : 0.0);
        t += row;
    }
    return t;
}

// The lake of the tests: 2015-05-01 00:00 to 2015-05-05 23:00 in UTC-6 (120 hourly lines).
std::string lake_text(double water_albedo, const std::string& forcing_extra,
                      const std::string& more) {
    char albedo[40];
    std::snprintf(albedo, sizeof albedo, "%.17g", water_albedo);
    return std::string(
               "lake:\n  latitude: 43\n  lake_depth: 12\n  fetch: 3000\n"
               "  wind_height: 10\n  temperature_height: 2\n  water_albedo: ") +
           albedo +
           "\ninitial:\n  initial_profile: 1\n  initial_ml_temp_c: 8\n"
           "  initial_bottom_temp_k: 279.15\n  initial_ml_depth: 12\n"
           "time:\n  start: 2015-05-01 00:00\n  utc_offset: -6\n  stop: 2015-05-05 23:00\n"
           "forcing:\n  met: met.csv\n  utc_offset: 0\n  snowfall: on\n" +
           forcing_extra + more;
}

// Observations by date of the truth's run: the mixed layer at 0 m and the bottom 0.5 m above
// it every 6 hours, stamped with their own offset.
void write_observations(const std::string& folder, const std::string& truth_yaml) {
    write_text(folder + "/truth.yaml", truth_yaml);
    const LakeConfig truth = read_lake_config(folder + "/truth.yaml");
    ObservationColumnsSink sink;
    sink.reset(12, 3600, 120);
    run_lake_config(truth, &sink);
    std::string text = "datetime,depth_m,temp_C\n";
    char line[160];
    for (long s = 1; s <= sink.columns.lines(); s += 6) {
        const std::string stamp = iso_time_text(truth.start + (s - 1) * 3600, -360);
        std::snprintf(line, sizeof line, "%s,0,%.17g\n%s,11.5,%.17g\n", stamp.c_str(),
                      sink.columns.mixed_layer_temp_c[s - 1], stamp.c_str(),
                      sink.columns.bottom_temp_c[s - 1]);
        text += line;
    }
    write_text(folder + "/obs_profiles.csv", text);
}

std::string calibration_text(const std::string& run, const std::string& periods,
                             const std::string& more = "") {
    return "run: " + run + "\nobservations:\n  temperature: obs_profiles.csv\n" + periods +
           "objective:\n  surface_rmse: 1\n  bottom_rmse: 1\n"
           "parameters:\n  water_albedo: [0.04, 0.2]\n  wind_factor: [0.8, 1.5]\n" +
           more + "evaluations: 300\nseed: 3\nthreads: 2\noutput: calibrated\n";
}

const std::string date_periods =
    "periods:\n  calibration: [2015-05-01, 2015-05-03]\n"
    "  validation: [2015-05-04 00:00, 2015-05-05]\n";

TEST(LakeYamlCalibration, PeriodsByDateAndTheLakesPhysicsAndObservations) {
    const std::string folder = fresh_folder("lake_yaml_config");
    write_text(folder + "/met.csv", spring_met());
    write_text(folder + "/obs_profiles.csv", "datetime,depth_m,temp_C\n2015-05-02 12:00,0,9\n");
    write_text(folder + "/lake.yaml",
               lake_text(0.07, "",
                         "physics:\n  stable_surface_layer: on\n"
                         "observations:\n  temperature: obs_profiles.csv\n"));
    write_text(folder + "/calibrate.yaml", calibration_text("lake.yaml", date_periods));
    const CalibrationConfig c = read_calibration_config(folder + "/calibrate.yaml");
    ASSERT_NE(c.lake, nullptr);
    ASSERT_NE(c.met_plan, nullptr);
    EXPECT_EQ(c.calibration.first, 1);
    EXPECT_EQ(c.calibration.last, 72);  // the whole of May 3rd
    EXPECT_EQ(c.validation.first, 73);
    EXPECT_EQ(c.validation.last, 120);
    EXPECT_TRUE(c.physics.stable_surface_layer);  // the lake's physics apply

    // A date-time bound: the first line at or after it, the last at or before it.
    write_text(folder + "/calibrate.yaml",
               calibration_text("lake.yaml",
                                "periods:\n  calibration: [2015-05-01 00:30, "
                                "2015-05-02 06:30]\n"));
    const CalibrationConfig times = read_calibration_config(folder + "/calibrate.yaml");
    EXPECT_EQ(times.calibration.first, 2);
    EXPECT_EQ(times.calibration.last, 31);

    // Without observations of its own the calibration takes the lake's.
    std::string own = calibration_text("lake.yaml", date_periods);
    own.erase(own.find("observations:"), own.find("periods:") - own.find("observations:"));
    write_text(folder + "/calibrate.yaml", own);
    EXPECT_EQ(read_calibration_config(folder + "/calibrate.yaml").temperature_path,
              folder + "/obs_profiles.csv");

    // Mistakes name their line: line 1 is run:, line 4 periods:, 5 calibration:.
    fs::create_directories(folder + "/classic");
    fs::copy_file(test::sample_path("par.inf"), folder + "/classic/par.inf",
                  fs::copy_options::overwrite_existing);
    struct Bad {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Bad cases[] = {
        {"a date without a calendar", calibration_text("classic", date_periods),
         "calibrate.yaml:5: periods: calibration: expected a step number (a date needs run: to "
         "name a lake.yaml"},
        {"a date before the start",
         calibration_text("lake.yaml", "periods:\n  calibration: [2015-04-30, 2015-05-03]\n"),
         "calibrate.yaml:5: periods: calibration: expected a date not before the lake's "
         "time.start"},
        {"no such date",
         calibration_text("lake.yaml", "periods:\n  calibration: [2015-05-01, 2015-05-32]\n"),
         "calibrate.yaml:5: periods: calibration: expected a date such as 2015-07-31, found "
         "\"2015-05-32\""},
        {"last before first",
         calibration_text("lake.yaml", "periods:\n  calibration: [2015-05-03, 2015-05-02]\n"),
         "calibrate.yaml:5: periods: calibration: expected a last step >= the first"},
        {"a bad lake.yaml", calibration_text("bad.yaml", date_periods), "bad.yaml:7:"},
    };
    write_text(folder + "/bad.yaml", lake_text(2, "", ""));
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.name);
        write_text(folder + "/calibrate.yaml", bad.text);
        try {
            read_calibration_config(folder + "/calibrate.yaml");
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.expected), std::string::npos) << e.what();
        }
    }
}

// Observations by date made by the lake with a known water albedo and wind factor: the
// calibration recovers them on the met forcing, and its output folder repeats the best run
// both ways: quarn run of the calibrated lake.yaml, and the model program on the classic
// export (no snow fell).
TEST(LakeYamlCalibration, RecoversAKnownLakeAndItsOutputRepeatsTheRun) {
    const std::string folder = fresh_folder("lake_yaml_run");
    write_text(folder + "/met.csv", spring_met());
    const std::string output = "output:\n  folder: out\n  files: [classic]\n";
    write_observations(folder, lake_text(0.12, "  wind_factor: 1.25\n", output));
    write_text(folder + "/lake.yaml", lake_text(0.07, "", output));
    write_text(folder + "/calibrate.yaml", calibration_text("lake.yaml", date_periods));
    const CalibrationResult r =
        calibrate(read_calibration_config(folder + "/calibrate.yaml"), nullptr, nullptr);
    ASSERT_TRUE(r.have_best);
    EXPECT_NEAR(r.best.values[0], 0.12, 0.01);
    EXPECT_NEAR(r.best.values[1], 1.25, 0.05);
    EXPECT_LT(r.best.objective, 0.05 * r.uncalibrated.objective);
    EXPECT_GT(r.best.validation[ScoreGroup::surface].n, 0);

    const std::string out = folder + "/calibrated";
    const LakeConfig calibrated = read_lake_config(out + "/lake.yaml");
    EXPECT_EQ(calibrated.adjustments.wind_factor, r.best.values[1]);
    run_lake_config(calibrated);
    for (const char* file : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        EXPECT_TRUE(read_text(out + "/out/" + file) == read_text(out + "/" + file)) << file;
    }

    const fs::path copy = fs::path(folder) / "rerun";
    fs::create_directories(copy);
    for (const char* name : {"par.inf", "met_typeB.txt"}) {
        fs::copy_file(fs::path(out) / name, copy / name, fs::copy_options::overwrite_existing);
    }
    const std::string command = "cd '" + copy.string() + "' && '" + std::string(QUARN_RUN_DIR) +
                                "/1qn' < /dev/null > console.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* file : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        EXPECT_TRUE(read_text((copy / file).string()) == read_text(out + "/" + file)) << file;
    }
}

// The Mendota example's calibrations of its lake.yaml read as the guide describes them: the
// met forcing, periods by date, the physics of each.
TEST(LakeYamlCalibration, TheMendotaExamplesRead) {
    const std::string mendota = std::string(QUARN_EXAMPLES_DIR) + "/mendota/";
    const CalibrationConfig plain = read_calibration_config(mendota + "calibrate_lake.yaml");
    ASSERT_NE(plain.met_plan, nullptr);
    EXPECT_TRUE(plain.lake->met_options.snowfall);
    EXPECT_EQ(plain.calibration.first, 1);
    EXPECT_EQ(plain.calibration.last, 5000);  // the classic example's step range
    EXPECT_EQ(plain.validation.first, 5001);
    EXPECT_EQ(plain.validation.last, 8760);  // the whole of Dec 31st (the run ends at 17:00)
    const CalibrationConfig physics =
        read_calibration_config(mendota + "calibrate_lake_physics.yaml");
    EXPECT_TRUE(physics.physics.thermocline_diffusion);
    EXPECT_TRUE(physics.parameters.back().log_scale);
    EXPECT_TRUE(read_lake_config(mendota + "lake_stable_layer.yaml").physics.stable_surface_layer);
}

}  // namespace
}  // namespace quarn
