// Whole calibrations on the sample lake: known parameters recovered from observations the
// model made itself, the best set reproduced by the model program, the same result on any
// number of threads, and a stop that keeps what was found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "calibration_test_support.h"
#include "model/calibrate/calibration_config.h"
#include "model/calibrate/calibration_run.h"
#include "model/formats/general_number_text.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

using namespace quarn::test;

// The sample year: 30-minute steps from a winter start, ice-off in April (line 7029).
constexpr long year_steps = 17520;

std::string fixed_text(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Builds the YAML text from fragments. `parameters` and `objective` are pasted in as they are, so
// each must hold indented lines that end in a newline. Validation starts one step after
// `calibration_last` and ends at 17520 whatever the length of the run, so a test with a shorter
// run folder gets periods that reach past its last line.
std::string config_text(const std::string& parameters, long evaluations, int threads,
                        const std::string& objective = "  surface_rmse: 1\n  bottom_rmse: 1\n",
                        long calibration_last = 12000) {
    return "run: lake\nobservations:\n  temperature: obs_profiles.csv\n  ice: obs_ice.csv\n"
           "periods:\n  calibration: [1, " +
           std::to_string(calibration_last) + "]\n  validation: [" +
           std::to_string(calibration_last + 1) + ", 17520]\nobjective:\n" + objective +
           "parameters:\n" + parameters + "evaluations: " + std::to_string(evaluations) +
           "\nseed: 7\nthreads: " + std::to_string(threads) + "\noutput: out/\n";
}

// A folder with the sample lake, observations made with wind factor 1.25 and water albedo
// 0.1, and a configuration that searches both.
std::string recovery_folder(const std::string& name, long evaluations, int threads) {
    const std::string folder = fresh_folder(name);
    // make_run_folder writes par.inf before the albedo is changed here, and the change stays in
    // memory. The calibration therefore starts from the sample's own albedo and has to find 0.1
    // from the observations alone.
    ParameterSet truth = make_run_folder(folder, 1, year_steps);
    truth.water_albedo = 0.1;
    ForcingAdjustments adjustments;
    adjustments.wind_factor = 1.25;
    // 48 steps of 30 minutes are one day, so the year gives 365 pairs of surface and bottom
    // temperatures.
    write_model_observations(folder, truth, adjustments, 48);
    write_text(folder + "/calibrate.yaml",
               config_text("  wind_factor: [0.6, 1.6]\n  water_albedo: [0.03, 0.2]\n", evaluations,
                           threads));
    return folder;
}

TEST(Calibration, RecoversTheParametersTheObservationsWereMadeWith) {
    const std::string folder = recovery_folder("recovery", 400, 6);
    const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
    const CalibrationResult r = calibrate(config, nullptr, nullptr);
    ASSERT_TRUE(r.have_best);
    EXPECT_FALSE(r.stopped);
    EXPECT_NEAR(r.best.values[0], 1.25, 0.02);
    EXPECT_NEAR(r.best.values[1], 0.1, 0.005);
    EXPECT_LT(r.best.calibration[ScoreGroup::surface].rmse, 0.05);
    EXPECT_LT(r.best.validation[ScoreGroup::surface].rmse, 0.1);
    // The uncalibrated run (wind factor 1, albedo 0.07) is clearly worse.
    EXPECT_GT(r.uncalibrated.calibration[ScoreGroup::surface].rmse, 0.2);
    EXPECT_LE(r.evaluations, r.planned);
    EXPECT_GT(r.evaluations, r.planned / 2);
    // A clean fit: every validation score better, no value at a bound, so no warning.
    EXPECT_EQ(r.warnings, std::vector<std::string>{});
    const std::string report = read_text(config.output_folder + "/report.html");
    EXPECT_EQ(report.find("class=\"warning\""), std::string::npos);
    EXPECT_NE(report.find("<p>None: no score is worse"), std::string::npos);
}

// Observations made with wind factor 1.3 over the calibration period and with the run folder's
// own set (1.0) over the validation period: the fit to the first breaks the second, and the
// warnings say so; the wind factor's range stops below 1.3, so the fit presses against its
// upper bound and that has its own warning.
TEST(Calibration, AnOverfitIsWarnedOf) {
    const std::string folder = fresh_folder("overfit");
    const ParameterSet set = make_run_folder(folder, 1, year_steps);
    ForcingAdjustments windy;
    windy.wind_factor = 1.3;
    write_model_observations(folder, set, windy, 48);
    const std::string calibration_rows = read_text(folder + "/obs_profiles.csv");
    write_model_observations(folder, set, {}, 48);
    const std::string validation_rows = read_text(folder + "/obs_profiles.csv");
    std::string combined = "step,depth_m,temp_C\n";
    auto keep = [&](const std::string& rows, bool calibration) {
        std::istringstream in(rows);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            if ((std::stol(line) <= 12000) == calibration) combined += line + "\n";
        }
    };
    keep(calibration_rows, true);
    keep(validation_rows, false);
    write_text(folder + "/obs_profiles.csv", combined);
    write_text(folder + "/calibrate.yaml",
               config_text("  wind_factor: [0.6, 1.2]\n  water_albedo: [0.03, 0.12]\n", 80, 4,
                           "  surface_rmse: 1\n"));
    const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
    const CalibrationResult r = calibrate(config, nullptr, nullptr);
    ASSERT_TRUE(r.have_best);
    EXPECT_EQ(r.uncalibrated.validation[ScoreGroup::surface].rmse, 0);
    EXPECT_GT(r.best.values[0], 1.18);
    const std::vector<std::string> expected = {
        "surface: the validation-period RMSE is worse after the calibration than before it (0.00 "
        "-> " +
            fixed_text(r.best.validation[ScoreGroup::surface].rmse) +
            " C): the fit does not carry over to the other period; weight more groups in the "
            "objective or suspect the model",
        "wind_factor ended at its upper bound 1.2: the fit is pushing a limit; widen the bound or "
        "suspect the model"};
    for (const std::string& w : expected) {
        EXPECT_NE(std::find(r.warnings.begin(), r.warnings.end(), w), r.warnings.end()) << w;
    }
    const std::string report = read_text(config.output_folder + "/report.html");
    EXPECT_NE(report.find("<p class=\"warning\">Warning: surface: the validation-period RMSE is "
                          "worse after the calibration"),
              std::string::npos);
    EXPECT_NE(report.find("<p class=\"warning\">Warning: wind_factor ended at its upper bound "
                          "1.2:"),
              std::string::npos);
    EXPECT_EQ(report.find("<p>None: no score is worse"), std::string::npos);
}

// A synthetic lake: observations made by the model itself with a known wind factor (1.25,
// off the design's points); five seeds each find it again, within a few steps of the 6-digit
// values the files hold, at the same objective.
TEST(Calibration, FiveSeedsRecoverTheSyntheticLake) {
    const std::string folder = fresh_folder("synthetic");
    ParameterSet truth = make_run_folder(folder, 1, year_steps);
    ForcingAdjustments adjustments;
    adjustments.wind_factor = 1.25;
    write_model_observations(folder, truth, adjustments, 48);
    std::vector<double> found;
    for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        std::string text = config_text("  wind_factor: [0.6, 1.6]\n", 200, 6);
        text.replace(text.find("seed: 7"), 7, "seed: " + std::to_string(seed));
        if (getenv("QX")) text += getenv("QX");
        write_text(folder + "/calibrate.yaml", text);
        const CalibrationResult r =
            calibrate(read_calibration_config(folder + "/calibrate.yaml"), nullptr, nullptr);
        ASSERT_TRUE(r.have_best);
        EXPECT_NEAR(r.best.values[0], 1.25, 0.002);
        EXPECT_LT(r.best.objective, 0.002);
        found.push_back(r.best.values[0]);
    }
    EXPECT_LT(*std::max_element(found.begin(), found.end()) -
                  *std::min_element(found.begin(), found.end()),
              0.002);
}

// The example's own configuration: the whole-profile RMSE plus the ice days, which a short
// search already improves on both periods, and a report with four profiles of each period.
TEST(Calibration, TheExampleCalibratesOnTheWholeProfile) {
    CalibrationConfig config = read_calibration_config(std::string(QUARN_TEST_DATA_DIR) +
                                                       "/../../examples/mendota/calibrate.yaml");
    ASSERT_EQ(config.objective.size(), 2u);
    EXPECT_EQ(score_name_text(config.objective[0].score), "profile_rmse");
    EXPECT_EQ(config.objective[0].weight, 1);
    EXPECT_EQ(score_name_text(config.objective[1].score), "ice_days_rmse");
    EXPECT_EQ(config.objective[1].weight, 0.05);
    EXPECT_TRUE(config.has_validation);
    config.output_folder = fresh_folder("example") + "/calibrated";
    config.evaluations = 40;
    config.threads = 4;
    const CalibrationResult r = calibrate(config, nullptr, nullptr);
    ASSERT_TRUE(r.have_best);
    EXPECT_LT(r.best.objective, r.uncalibrated.objective);
    EXPECT_GT(r.best.validation[ScoreGroup::profile].n, 500);
    EXPECT_LT(r.best.validation[ScoreGroup::profile].rmse,
              r.uncalibrated.validation[ScoreGroup::profile].rmse);
    const std::string report = read_text(config.output_folder + "/report.html");
    std::size_t profiles = 0;
    for (std::size_t at = 0; (at = report.find("<title>Profile at step ", at)) != std::string::npos;
         ++at)
        ++profiles;
    EXPECT_EQ(profiles, 8u);
}

// A synthetic lake observed at depth: profiles at seven depths every day of 52 summer days
// (the sample's records from late July, the lake stratified from the start), made by the
// model itself with a known wind factor and water albedo of six significant digits each (off
// the design's points) and scored by the whole-profile RMSE. Five seeds each find both again
// to the sixth digit that par.inf holds (within three units of it; candidates kept to fewer
// digits cannot get there), at an objective of (nearly) zero.
// A summer: over a whole year the profile RMSE of this lake jumps by up to 1 C between wind
// factors 0.005 apart (whether the ice goes off and the spring mixing at 4 C ends a few hours
// earlier or later changes the summer), and the wind factor and the ice albedo trade off along
// a long valley, so the year's exact basin is far narrower than any search budget a test can
// afford.
TEST(Calibration, FiveSeedsRecoverTwoParametersOfASyntheticLakeObservedAtDepth) {
    const std::string folder = fresh_folder("synthetic_profiles");
    ParameterSet truth = make_summer_run_folder(folder, 10000, 2500, 17.5, 2);
    truth.water_albedo = 0.0987654;
    ForcingAdjustments adjustments;
    adjustments.wind_factor = 1.23457;
    write_model_observations(folder, truth, adjustments, 48, PhysicsOptions{},
                             {0, 1.5, 3, 5, 8, 12, truth.lake_depth});
    for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        std::string text = config_text("  wind_factor: [0.6, 1.6]\n  water_albedo: [0.03, 0.2]\n",
                                       1000, 6, "  profile_rmse: 1\n", 1500) +
                           "local_starts: 2\n";
        text.replace(text.find("seed: 7"), 7, "seed: " + std::to_string(seed));
        write_text(folder + "/calibrate.yaml", text);
        const CalibrationResult r =
            calibrate(read_calibration_config(folder + "/calibrate.yaml"), nullptr, nullptr);
        ASSERT_TRUE(r.have_best);
        EXPECT_NEAR(r.best.values[0], 1.23457, 3e-5);
        EXPECT_NEAR(r.best.values[1], 0.0987654, 3e-7);
        EXPECT_LT(r.best.objective, 1e-5);
        EXPECT_LT(r.best.validation[ScoreGroup::profile].rmse, 1e-4);
        EXPECT_GT(r.uncalibrated.calibration[ScoreGroup::profile].rmse, 0.1);
    }
}

// Runs the model program in a copy of the output folder and compares its result files with
// the ones the calibration wrote from its in-memory run.
void expect_model_program_reproduces(const std::string& output) {
    const fs::path copy = fs::path(output).parent_path() / "rerun";
    // Results left from an earlier call could pass for new ones, and copy_file fails on a target
    // that exists, so the folder starts empty.
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(output)) {
        const std::string name = entry.path().filename().string();
        // Copies the inputs alone: par.inf and names that begin with "forcing_" (rfind from
        // position 0 tests a prefix). The result files stay behind, so the ones compared below can
        // only come from the model program.
        if (name == "par.inf" || name.rfind("forcing_", 0) == 0)
            fs::copy_file(entry.path(), copy / name);
    }
    // The program gets no arguments, so it has to run inside the copy to find par.inf there. Input
    // from /dev/null gives end of file at once, where a prompt would otherwise wait for a key and
    // hang the test.
    const std::string command = "cd '" + copy.string() + "' && '" + std::string(QUARN_RUN_DIR) +
                                "/1qn' < /dev/null > console.txt";
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on
    // with its next statement.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* file : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        const std::string expected = read_text(output + "/" + file);
        // Two empty texts would compare as equal, so an empty expected file has to fail first.
        ASSERT_FALSE(expected.empty()) << file;
        // Comparing inside EXPECT_TRUE keeps a failure to one short line; EXPECT_EQ would print
        // both files in full.
        EXPECT_TRUE(read_text((copy / file).string()) == expected) << file << " differs";
    }
}

TEST(Calibration, TheModelProgramReproducesTheBestSetInTheOutputFolder) {
    struct Case {
        const char* name;
        int forcing_type;
        const char* parameters;
    };
    // Every kind of value: forcing adjustments written into the columns, par.inf numbers with
    // many digits, choices.
    const Case cases[] = {
        {"reproduce_b", 1,
         "  wind_factor: [0.6, 1.6]\n  shortwave_factor: [0.8, 1.2]\n  air_temperature_offset: "
         "[-2, 2]\n"
         "  fetch: [200, 10000]\n  snow_albedo: [0.5, 0.9]\n  initial_ml_temp_c: [0.1, 2]\n"
         "  transparency: [0, 1, 2]\n  sediments: [on, off]\n"},
        {"reproduce_a", 2,
         "  wind_factor: [0.6, 1.6]\n  air_temperature_offset: [-2, 2]\n  ice_albedo: [0.3, "
         "0.8]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = fresh_folder(c.name);
        const ParameterSet set = make_run_folder(folder, c.forcing_type, 3000);
        ForcingAdjustments adjustments;
        adjustments.wind_factor = 1.1;
        // Observations every 24 steps, twice a day, from a run with wind factor 1.1. The search
        // needs something to fit, but this test does not check which values it finds.
        write_model_observations(folder, set, adjustments, 24);
        write_text(folder + "/calibrate.yaml",
                   config_text(c.parameters, 40, 4, "  surface_rmse: 1\n", 2000));
        const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
        const CalibrationResult r = calibrate(config, nullptr, nullptr);
        ASSERT_TRUE(r.have_best);
        // Validation starts at step 2001, inside the 3000 lines of the run, so the note about a
        // validation period without a score must not appear.
        EXPECT_TRUE(r.notes.empty());
        // The comparison is exact, so the best values must survive being written to par.inf and to
        // the forcing columns and read back, with no rounding that shows in a result file.
        expect_model_program_reproduces(config.output_folder);
    }
}

// A result the user should know about comes back as the one note, and the report says it too.
TEST(Calibration, WhatTheOutputCannotShowIsNamedInTheNotes) {
    struct Case {
        const char* name;
        int forcing_type;
        const char* parameters;
        long evaluations;
        long calibration_last;
        bool moves_the_parameter;  // the best value differs from the base's own
        const char* fragment;      // held in the note and in report.html
        const char* whole_note;    // the note exactly, or null
    };
    const Case cases[] = {
        {"type_a_shortwave", 2, "  shortwave_factor: [0.8, 1.2]\n", 12, 2000, true,
         "short-wave factor of a Type A run", nullptr},
        // Validation from 4001: the run has 3000 lines.
        {"validation_after_run", 1, "  fetch: [200, 10000]\n", 6, 4000, false,
         "starts after the run's last result line",
         "The validation period (steps 4001 to 17520) starts after the run's last "
         "result line (3000): it has no score."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = fresh_folder(c.name);
        const ParameterSet set = make_run_folder(folder, c.forcing_type, 3000);
        // Default adjustments: the observations come from the run folder's own parameters, so a
        // short-wave factor near 1 fits them best.
        write_model_observations(folder, set, {}, 24);
        write_text(
            folder + "/calibrate.yaml",
            config_text(c.parameters, c.evaluations, 2, "  surface_rmse: 1\n", c.calibration_last));
        const CalibrationResult r =
            calibrate(read_calibration_config(folder + "/calibrate.yaml"), nullptr, nullptr);
        if (c.moves_the_parameter) {
            ASSERT_TRUE(r.have_best);
            // The factor's note is about a changed value. If the best set kept exactly 1, the case
            // would not test what it is meant to, so it stops here.
            ASSERT_NE(r.best.values[0], 1);
        }
        // Exactly one note: a second, unexpected one fails the case, and the assert also protects
        // the access to notes[0] below.
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_NE(r.notes[0].find(c.fragment), std::string::npos) << r.notes[0];
        if (c.whole_note != nullptr) {
            EXPECT_EQ(r.notes[0], c.whole_note);
        }
        // The fragment is looked up in the raw HTML. A character that the report wrote as an
        // entity would break the match, and this includes the apostrophe in "the run's last result
        // line".
        EXPECT_NE(read_text(folder + "/out/report.html").find(c.fragment), std::string::npos);
    }
}

TEST(Calibration, ObservationRowsWithoutAStepAreCountedInTheNotes) {
    const std::string folder = fresh_folder("rows_without_step");
    make_run_folder(folder, 1, 3000);
    // Two of the three rows have an empty step. The row at step 10 must stay usable: an objective
    // group with no observation in the calibration period is an error, and the run would end
    // before it gave any notes.
    write_text(folder + "/obs_profiles.csv",
               "step,date,depth_m,temp_C\n,2014-12-30,0,1.5\n10,2015-01-01,0,1\n,2016-01-02,0,2\n");
    write_text(folder + "/obs_ice.csv", "step,event\n,ice_on\n");
    write_text(folder + "/calibrate.yaml",
               config_text("  fetch: [200, 10000]\n", 4, 1, "  surface_rmse: 1\n", 2000));
    const CalibrationResult r =
        calibrate(read_calibration_config(folder + "/calibrate.yaml"), nullptr, nullptr);
    // The whole list is compared, which fixes the order (profiles before ice), the wording for one
    // row and for several, and the absence of further notes.
    EXPECT_EQ(r.notes,
              (std::vector<std::string>{
                  "obs_profiles.csv: 2 rows without a step (outside the forcing period), not used.",
                  "obs_ice.csv: 1 row without a step (outside the forcing period), not used."}));
}

// Rows deeper than the lake or after the run's end are not counted silently: the notes (and
// so the console and the report) give their number and first line.
TEST(Calibration, ImplausibleObservationRowsAreNotedInTheReport) {
    const std::string folder = fresh_folder("implausible_rows");
    const ParameterSet set = make_run_folder(folder, 1, 3000);
    const std::string depth = general_number_text(set.lake_depth, 6);
    write_text(folder + "/obs_profiles.csv", "step,depth_m,temp_C\n10,0,1\n20,0,1.5\n30," +
                                                 std::to_string(set.lake_depth + 5) +
                                                 ",4\n5000,0,2\n");
    write_text(folder + "/obs_ice.csv", "step,event\n9000,ice_on\n");
    write_text(folder + "/calibrate.yaml",
               config_text("  fetch: [200, 10000]\n", 4, 1, "  surface_rmse: 1\n", 2000));
    const CalibrationResult r =
        calibrate(read_calibration_config(folder + "/calibrate.yaml"), nullptr, nullptr);
    const std::vector<std::string> expected{
        "obs_profiles.csv: 1 row deeper than the lake (" + depth +
            " m), at line 4: compared with the bottom temperature.",
        "obs_profiles.csv: 1 row at a step after the run's last result line (3000), at line 5: "
        "not used.",
        "obs_ice.csv: 1 row at a step after the run's last result line (3000), at line 2: not "
        "used."};
    ASSERT_GE(r.notes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(r.notes.begin(), r.notes.begin() + 3), expected);
    const std::string report = read_text(folder + "/out/report.html");
    EXPECT_NE(report.find("1 row deeper than the lake"), std::string::npos);
    EXPECT_NE(report.find("obs_ice.csv: 1 row at a step after the run"), std::string::npos);
}

TEST(Calibration, TheSameResultOnOneAndOnManyThreads) {
    std::string logs[2];
    std::vector<double> best[2];
    const int threads[2] = {1, 5};
    for (int k = 0; k < 2; ++k) {
        // One folder for each thread count. The two configurations differ only in `threads`, so
        // any difference in the results comes from the threading.
        const std::string folder =
            recovery_folder("threads_" + std::to_string(threads[k]), 90, threads[k]);
        const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
        const CalibrationResult r = calibrate(config, nullptr, nullptr);
        ASSERT_TRUE(r.have_best);
        best[k] = r.best.values;
        logs[k] = read_text(config.output_folder + "/evaluations.csv");
    }
    // Exact equality of the doubles, with no tolerance: the order in which threads finish must not
    // reach the result.
    EXPECT_EQ(best[0], best[1]);
    // Guards the comparison below, which two empty or very short logs would also pass.
    EXPECT_GT(std::count(logs[0].begin(), logs[0].end(), '\n'), 60);
    EXPECT_TRUE(logs[0] == logs[1]) << "evaluations.csv differs between 1 and 5 threads";
}

// Asks to stop after a few evaluations, as Ctrl-C does.
class StopAfter final : public SearchProgress {
public:
    StopAfter(long count, std::atomic<bool>& stop) : count_(count), stop_(stop) {}
    // Tests with >= so that the stop is still requested if the exact count is not reported. Later
    // calls store the same value again, which does no harm.
    void evaluated(long done, long, double) override {
        if (done >= count_) stop_.store(true);
    }

private:
    long count_;
    // Refers to the test's own flag, which must outlive this object.
    std::atomic<bool>& stop_;
};

TEST(Calibration, AStopKeepsWhatWasFound) {
    // 400 evaluations: a design of 160, then two rounds of refinements. A stop in the design, and
    // one while the refinements run.
    for (long stop_after : {12L, 230L}) {
        SCOPED_TRACE(stop_after);
        const std::string folder = recovery_folder("stopped_" + std::to_string(stop_after), 400, 3);
        const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
        std::atomic<bool> stop{false};
        StopAfter progress(stop_after, stop);
        // The same flag goes in twice: `progress` raises it through its reference, and calibrate
        // reads it through the pointer.
        const CalibrationResult r = calibrate(config, &progress, &stop);
        EXPECT_TRUE(r.stopped);
        ASSERT_TRUE(r.have_best);
        EXPECT_GE(r.evaluations, stop_after);
        // Evaluations already under way on the three threads may still be counted after the flag
        // is raised, so a small overrun is allowed.
        EXPECT_LT(r.evaluations, stop_after + 10);
        // With 12 evaluations the log must hold 14 newlines. A last line cut off by the stop would
        // lack its newline and lower the count.
        const std::string log = read_text(config.output_folder + "/evaluations.csv");
        // The header, the uncalibrated run and every evaluation made, each on a whole line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), r.evaluations + 2);
        EXPECT_NE(read_text(config.output_folder + "/report.html").find("stopped before its end"),
                  std::string::npos);
        expect_model_program_reproduces(config.output_folder);
        // No working file may stay in the output folder after a stop, whether a partly written
        // file or a thread's own log.
        for (const auto& entry : fs::directory_iterator(config.output_folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos);
            EXPECT_EQ(entry.path().filename().string().find(".evaluations-local"),
                      std::string::npos);
        }
    }
}

TEST(Calibration, RunFolderAndObjectiveMistakesNameTheConfigurationLine) {
    const std::string folder = fresh_folder("run_mistakes");
    ParameterSet set = make_run_folder(folder, 1, 200);
    write_text(folder + "/obs_profiles.csv", "step,depth_m,temp_C\n10,0,1\n");
    // A header without events: the file reads without error, but leaves the ice group with no
    // observation for the second case.
    write_text(folder + "/obs_ice.csv", "step,event\n");
    struct Case {
        const char* objective;
        const char* forcing_file;
        const char* message;
    };
    const Case cases[] = {
        {"  surface_rmse: 1\n", "gone.txt", "calibrate.yaml:1: run: the forcing file named in"},
        // Line 10: the second objective line; the ice file holds no event.
        {"  surface_rmse: 1\n  ice_days_rmse: 0.1\n", "forcing_typeB.txt",
         "calibrate.yaml:10: objective: ice_days_rmse: no observation of this group in the "
         "calibration period"},
    };
    for (const Case& c : cases) {
        set.forcing_file = c.forcing_file;
        // par.inf is written again for each case, so the second case gets back the forcing file
        // that make_run_folder copied and does not inherit "gone.txt".
        write_parameter_set(set, folder + "/lake/par.inf");
        write_text(folder + "/calibrate.yaml",
                   config_text("  fetch: [100, 1000]\n", 10, 1, c.objective));
        // Outside the try block on purpose: the configuration itself is valid, and the error has
        // to come from calibrate.
        const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
        try {
            calibrate(config, nullptr, nullptr);
            ADD_FAILURE() << c.message << ": no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// What the calibration reads is never written over: an output folder that holds the forcing
// file par.inf names (as after "Use these values" of an earlier calibration), or where a name
// it writes is a hard link to an input, is refused before anything is written.
TEST(Calibration, AnOutputFolderHoldingAnInputIsRefusedBeforeAnyWrite) {
    struct Case {
        const char* name;
        bool forcing_in_output;  // par.inf names out/forcing_typeB.txt
        const char* linked;      // a name in out/ made a hard link to lake/par.inf, or null
        const char* message;
    };
    const Case cases[] = {
        {"forcing_in_output", true, nullptr,
         "calibrate.yaml:15: output: the output folder holds the forcing file par.inf names"},
        {"linked_par", false, "par.inf",
         "calibrate.yaml:15: output: \"par.inf\" in the output folder is the run folder's "
         "par.inf"},
        {"linked_report", false, "report.html",
         "calibrate.yaml:15: output: \"report.html\" in the output folder is the run folder's "
         "par.inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = fresh_folder(c.name);
        ParameterSet set = make_run_folder(folder, 1, 200);
        write_text(folder + "/obs_profiles.csv", "step,depth_m,temp_C\n10,0,1\n");
        write_text(folder + "/obs_ice.csv", "step,event\n");
        fs::create_directories(folder + "/out");
        if (c.forcing_in_output) {
            fs::rename(folder + "/lake/forcing_typeB.txt", folder + "/out/forcing_typeB.txt");
            set.forcing_file = fs::absolute(folder + "/out/forcing_typeB.txt").string();
            write_parameter_set(set, folder + "/lake/par.inf");
        }
        if (c.linked != nullptr) {
            fs::create_hard_link(folder + "/lake/par.inf", folder + "/out/" + c.linked);
        }
        write_text(folder + "/calibrate.yaml",
                   config_text("  fetch: [100, 1000]\n", 10, 1, "  surface_rmse: 1\n", 100));
        const std::string forcing_before =
            read_text(set.forcing_file.find('/') == 0 ? set.forcing_file
                                                      : folder + "/lake/" + set.forcing_file);
        const std::string par_before = read_text(folder + "/lake/par.inf");
        const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
        try {
            calibrate(config, nullptr, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(folder + "/out/evaluations.csv"));
        EXPECT_EQ(read_text(folder + "/lake/par.inf"), par_before);
        if (c.forcing_in_output) {
            EXPECT_TRUE(read_text(folder + "/out/forcing_typeB.txt") == forcing_before);
        }
    }
}

// An output folder that cannot be made names the configuration line and a shortened path.
TEST(Calibration, AnOutputFolderThatCannotBeMadeNamesTheLine) {
    const std::string folder = fresh_folder("long_output");
    make_run_folder(folder, 1, 200);
    write_text(folder + "/obs_profiles.csv", "step,depth_m,temp_C\n10,0,1\n");
    write_text(folder + "/obs_ice.csv", "step,event\n");
    const std::string long_name(300, 'y');
    std::string text = config_text("  fetch: [100, 1000]\n", 4, 1, "  surface_rmse: 1\n", 100);
    text.replace(text.find("output: out/"), 12, "output: out/" + long_name);
    write_text(folder + "/calibrate.yaml", text);
    const CalibrationConfig config = read_calibration_config(folder + "/calibrate.yaml");
    try {
        calibrate(config, nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("calibrate.yaml:15: output: cannot create the output folder"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("File name too long"), std::string::npos) << message;
        EXPECT_EQ(message.find(long_name), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace quarn
