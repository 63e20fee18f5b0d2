// Runs tables whose par names a lake.yaml: the lake's met forcing and calendar, the row's
// values and physics cells on top of the lake's, observations by date, and a run folder that
// quarn run (its lake.yaml) and 1qn (its par.inf and classic export) repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/batch/batch_run.h"
#include "model/batch/runs_table.h"
#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/met/met_table.h"
#include "model/support/input_error.h"
#include "tests/text_files.h"

namespace quarn {
namespace {

using test::read_text;
using test::write_text;
namespace fs = std::filesystem;

// Four days of hourly spring meteorology in UTC from 2015-05-01 00:00, warm enough for no snow.
std::string spring_met() {
    // The order of these columns must match the order of the values in the snprintf call below.
    std::string t = "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed,Rain,SurfPressure.Pa\n";
    for (int h = 0; h < 96; ++h) {
        const std::int64_t s = days_from_civil(2015, 5, 1) * 86400 + h * 3600;
        // The hour on the lake's clock, six hours behind UTC: h = 0 is 18:00 of the day before,
        // and h = 18 is noon.
        const double hour = std::fmod(h + 18.0, 24.0);
        // Half a sine wave of sunlight from 5 to 19 o'clock, zero at both ends. At 12 the argument
        // is 7 / 14 of pi, which gives the peak of 700. Outside those hours the sine would go
        // negative, hence the zero.
        const double sw = hour > 5 && hour < 19 ? 700 * std::sin((hour - 5) / 14 * M_PI) : 0;
        char row[160];
        // The first 19 characters are date and time without the offset, and the character at index
        // 10, between date and time, becomes a blank. The file then says nothing about its time
        // zone, which lake.yaml has to give.
        std::snprintf(row, sizeof row, "%s,%.2f,%.1f,%.1f,%.1f,%.2f,0,98700\n",
                      iso_time_text(s, 0).substr(0, 19).replace(10, 1, " ").c_str(),
                      14 + 5 * std::sin((hour - 9) / 24 * 2 * M_PI), sw, 300.0 + h % 7,
                      60.0 + h % 11, 2 + (h % 7) * 0.9);
        t += row;
    }
    return t;
}

// The run starts at 06:00 UTC on 1 May and stops at 05:00 UTC on 4 May, inside the four days of
// met.csv. The forcing has its own utc_offset of 0 because its times are UTC while the lake's are
// six hours behind.
const char* lake_yaml =
    "lake:\n  latitude: 43\n  lake_depth: 12\n  fetch: 3000\n  water_albedo: 0.07\n"
    "initial:\n  initial_profile: 1\n  initial_ml_temp_c: 8\n  initial_bottom_temp_k: 279.15\n"
    "  initial_ml_depth: 12\n"
    "time:\n  start: 2015-05-01 00:00\n  utc_offset: -6\n  stop: 2015-05-03 23:00\n"
    "forcing:\n  met: met.csv\n  utc_offset: 0\n  wind_factor: 1.2\n"
    "physics:\n  thermocline_diffusion: on\n"
    "observations:\n  temperature: obs.csv\n"
    "output:\n  folder: out\n  files: [classic]\n";

// Gives every test a new folder with a lake.yaml and the two files it names. A test adds its own
// runs.csv there, and the relative names in the table and in lake.yaml are found from that folder,
// whatever the working folder is.
class LakeYamlBatch : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(QUARN_TEST_OUTPUT_DIR) / "batch_lake_yaml";
        // Emptied first, so that a result file compared later cannot be one from an earlier run of
        // the tests.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        write_text(folder_ / "met.csv", spring_met());
        // One time carries an offset and the other does not. Both must fall within the run for the
        // surface score to count two values, and depth 0 puts both in the surface group.
        write_text(folder_ / "obs.csv",
                   "datetime,depth_m,temp_C\n2015-05-02T12:00:00-06:00,0,11\n"
                   "2015-05-02 18:00,0,12\n");
        write_text(folder_ / "lake.yaml", lake_yaml);
    }
    std::string file(const std::string& name) const { return (folder_ / name).string(); }
    fs::path folder_;
};

TEST_F(LakeYamlBatch, ARowRunsTheLakeWithItsValuesAndTheRunFolderRepeatsIt) {
    // The plain row leaves every cell after par empty, which keeps the lake's values. The changed
    // row fills each of them.
    write_text(file("runs.csv"),
               "name,par,water_albedo,wind_factor,thermocline_diffusion,stable_surface_layer\n"
               "plain,lake.yaml,,,,\n"
               "changed,lake.yaml,0.1,1.5,off,on\n");
    const RunsTable table = read_runs_table(file("runs.csv"));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_TRUE(table.has_observations);  // the lake's: the summary has score columns
    const std::string results = file("results");
    const BatchRecord plain = run_batch_row(table.rows[0], results);
    const BatchRecord changed = run_batch_row(table.rows[1], results);
    ASSERT_TRUE(plain.ok) << plain.message;
    ASSERT_TRUE(changed.ok) << changed.message;
    // Hourly lines from 00:00 on 1 May to 23:00 on 3 May, both ends counted: 3 * 24 = 72.
    EXPECT_EQ(plain.steps, 72);  // the lake's time section, not the met file's length
    EXPECT_TRUE(plain.scored);   // the lake's observations, by date
    EXPECT_EQ(plain.scores[ScoreGroup::surface].n, 2);

    // The plain row is quarn run of the lake.yaml, bit for bit.
    run_lake_config(read_lake_config(file("lake.yaml")));
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        // Compared with == inside EXPECT_TRUE, so that a difference prints the file's name and not
        // two whole files.
        EXPECT_TRUE(read_text(folder_ / "out" / name) ==
                    read_text(folder_ / "results/plain" / name))
            << name;
    }

    // The changed row: its values on the lake's, its physics cells replace the lake's.
    const LakeConfig written = read_lake_config(file("results/changed/lake.yaml"));
    EXPECT_EQ(written.parameters.water_albedo, 0.1);
    // The albedo cell replaces the lake's 0.07, but the wind factor multiplies: 1.2 * 1.5 = 1.8.
    // Running the written lake.yaml must not apply the row's 1.5 a second time.
    EXPECT_DOUBLE_EQ(written.adjustments.wind_factor, 1.2 * 1.5);
    EXPECT_FALSE(written.physics.thermocline_diffusion);
    EXPECT_TRUE(written.physics.stable_surface_layer);
    // The written lake.yaml still names "out" as its output folder, so this run writes to
    // results/changed/out and leaves the batch's own files beside it to compare with.
    run_lake_config(written);
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        EXPECT_TRUE(read_text(folder_ / "results/changed/out" / name) ==
                    read_text(folder_ / "results/changed" / name))
            << name;
        // Shows that the row's cells reached the model; otherwise equal files would prove little.
        EXPECT_FALSE(read_text(folder_ / "results/changed" / name) ==
                     read_text(folder_ / "results/plain" / name))
            << name;
    }
}

TEST_F(LakeYamlBatch, ModelProgramRepeatsTheClassicExportOfARunWithoutOptions) {
    // The lake has thermocline_diffusion on, and par.inf cannot hold physics options. The row must
    // turn it off for 1qn to be able to repeat the run.
    write_text(file("runs.csv"), "name,par,thermocline_diffusion\nbare,lake.yaml,off\n");
    const RunsTable table = read_runs_table(file("runs.csv"));
    const BatchRecord r = run_batch_row(table.rows[0], file("results"));
    ASSERT_TRUE(r.ok) << r.message;
    const fs::path copy = folder_ / "rerun";
    fs::create_directories(copy);
    // Only the input files are copied, so any result file found in the new folder was written by
    // 1qn.
    for (const char* name : {"par.inf", "forcing.txt"})
        fs::copy_file(folder_ / "results/bare" / name, copy / name);
    // 1qn is started inside the copy because it takes its input from the working folder. With
    // /dev/null as input a question on the console meets the end of input and cannot hold up the
    // test.
    const std::string command = "cd '" + copy.string() + "' && '" + std::string(QUARN_RUN_DIR) +
                                "/1qn' < /dev/null > console.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        EXPECT_TRUE(read_text(copy / name) == read_text(folder_ / "results/bare" / name)) << name;
    }
}

TEST_F(LakeYamlBatch, AForcingColumnWithALakeYamlFailsTheRow) {
    write_text(file("runs.csv"), "name,par,forcing\nboth,lake.yaml,met.csv\n");
    // Reading the table does not throw here. The fault comes back in the record when the row runs,
    // so one bad row need not end a batch.
    const BatchRecord r = run_batch_row(read_runs_table(file("runs.csv")).rows[0]);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("forcing column does not go with a lake.yaml"), std::string::npos)
        << r.message;
}

// Dates in a row: start and stop in the lake's calendar, an error with a par.inf.
TEST_F(LakeYamlBatch, StartAndStopColumnsAreDatesOfTheLake) {
    write_text(file("runs.csv"),
               "name,par,start,stop\nday2,lake.yaml,2015-05-02 00:00,2015-05-02 23:00\n"
               "to_noon,lake.yaml,,2015-05-01T12:00-06:00\n");
    const RunsTable table = read_runs_table(file("runs.csv"));
    const BatchRecord day2 = run_batch_row(table.rows[0], file("results"));
    ASSERT_TRUE(day2.ok) << day2.message;
    EXPECT_EQ(day2.steps, 24);
    // The start is kept as UTC seconds: midnight at the lake is 06:00 UTC, hence the six hours
    // added.
    EXPECT_EQ(read_lake_config(file("results/day2/lake.yaml")).start,
              days_from_civil(2015, 5, 2) * 86400 + 6 * 3600);
    const BatchRecord noon = run_batch_row(table.rows[1]);
    ASSERT_TRUE(noon.ok) << noon.message;
    // The empty start cell keeps the lake's 00:00. From there to 12:00 are 13 hourly lines, both
    // ends counted.
    EXPECT_EQ(noon.steps, 13);

    // The first bad table needs a par.inf that exists, since a missing one is a fault of its own
    // and not the one meant here.
    fs::copy_file(std::string(QUARN_TEST_DATA_DIR) + "/../../sample/par.inf", file("par.inf"));
    const std::pair<std::string, std::string> bad[] = {
        {"name,par,start\nclassic,par.inf,2015-05-02\n",
         "runs.csv:2: start: expected no date with a par.inf"},
        {"name,par,stop\nwhen,lake.yaml,someday\n",
         "runs.csv:2: stop: expected a date-time such as 2015-01-01 00:00, found \"someday\""},
    };
    for (const auto& [text, expected] : bad) {
        write_text(file("runs.csv"), text);
        try {
            read_runs_table(file("runs.csv"));
            ADD_FAILURE() << text;
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quarn
