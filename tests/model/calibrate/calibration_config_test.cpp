// Reading calibration configurations: the values of a good one, and the report of every
// kind of mistake with the line it is on.
#include "model/calibrate/calibration_config.h"

#include <gtest/gtest.h>

#include "calibration_test_support.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

using namespace quarn::test;

// A folder with a run folder and an observation file the configurations can name.
std::string config_folder() {
    // Built once, on the first call, and shared by all tests of this file. Later calls return the
    // same path without clearing it, so files that one test adds stay there for the next.
    static const std::string folder = [] {
        const std::string f = fresh_folder("config");
        make_run_folder(f, 1, 10);
        write_text(f + "/obs.csv", "step,depth_m,temp_C\n1,0,4\n");
        return f;
    }();
    return folder;
}

CalibrationConfig read_text_config(const std::string& text) {
    // Every call overwrites the same case.yaml, which is why the expected messages all begin with
    // that name. It lies beside lake and obs.csv because the paths in a configuration are taken
    // relative to its own folder.
    const std::string path = config_folder() + "/case.yaml";
    write_text(path, text);
    return read_calibration_config(path);
}

// The tests change this text by searching for whole lines of it, and the numbers at the right are
// the ones their messages expect. Adding, removing or moving a line here shifts the expected
// numbers in the tables below, and rewording one breaks the searches.
const char* const good =
    "run: lake/\n"                      // 1
    "observations:\n"                   // 2
    "  temperature: obs.csv\n"          // 3
    "periods:\n"                        // 4
    "  calibration: [1, 5]\n"           // 5
    "  validation: [6, 10]\n"           // 6
    "objective:\n"                      // 7
    "  surface_rmse: 1.0\n"             // 8
    "  ice_days_rmse: 0.05\n"           // 9
    "parameters:\n"                     // 10
    "  wind_factor: [0.6, 1.5]\n"       // 11
    "  fetch: [200, 10000]\n"           // 12
    "  transparency: [0, 1, 2]\n"       // 13
    "  sediments: [on, off]\n"          // 14
    "  initial_ml_depth: [2, 5, 10]\n"  // 15
    "evaluations: 2000\n"               // 16
    "seed: 1\n"                         // 17
    "threads: 0\n"                      // 18
    "output: calibrated/\n";            // 19

TEST(CalibrationConfig, AGoodConfiguration) {
    const CalibrationConfig c = read_text_config(good);
    // "lake/" is joined to the folder of the configuration, not to the working directory, and
    // keeps its slash.
    EXPECT_EQ(c.run_folder, (fs::path(config_folder()) / "lake/").string());
    EXPECT_EQ(c.temperature_path, (fs::path(config_folder()) / "obs.csv").string());
    // An observation kind that the file does not name leaves its path empty.
    EXPECT_TRUE(c.ice_path.empty());
    EXPECT_EQ(c.calibration.first, 1);
    EXPECT_EQ(c.calibration.last, 5);
    EXPECT_TRUE(c.has_validation);
    EXPECT_EQ(c.validation.first, 6);
    ASSERT_EQ(c.objective.size(), 2u);
    // Scores keep the order of the file, so index 1 is the second line of the objective.
    EXPECT_EQ(c.objective[1].score.group, ScoreGroup::ice_days);
    EXPECT_EQ(c.objective[1].weight, 0.05);
    ASSERT_EQ(c.parameters.size(), 5u);
    EXPECT_STREQ(c.parameters[0].info->name, "wind_factor");
    // Two numbers are the bounds of a range, here 0.6 to 1.5.
    EXPECT_FALSE(c.parameters[0].is_choice);
    EXPECT_EQ(c.parameters[0].low, 0.6);
    EXPECT_EQ(c.parameters[1].high, 10000);
    // Transparency takes only 0, 1 or 2, so its values are choices and not bounds.
    EXPECT_TRUE(c.parameters[2].is_choice);
    EXPECT_EQ(c.parameters[2].choices, (std::vector<double>{0, 1, 2}));
    // The words on and off become 1 and 0 in the order given. Two entries are thus not read as low
    // and high for a switch.
    EXPECT_EQ(c.parameters[3].choices, (std::vector<double>{1, 0}));
    // Three numbers for a numeric parameter are a list of choices.
    EXPECT_TRUE(c.parameters[4].is_choice);
    // The line is kept with the parameter, counted from 1.
    EXPECT_EQ(c.parameters[4].config_line, 15);
    EXPECT_EQ(c.evaluations, 2000);
    EXPECT_EQ(c.threads, 0);
    // The path comes back with exactly one slash at its end. The right side leaves the slash out
    // of the join and adds it afterwards.
    EXPECT_EQ(c.output_folder, (fs::path(config_folder()) / "calibrated").string() + "/");
}

TEST(CalibrationConfig, MistakesNameTheLine) {
    // Each case swaps one piece of the good text and expects `message` somewhere in the error.
    // Messages read from the outside in: file and line, then section, then name, then what was
    // expected and found. Some are given only up to the part that matters.
    struct Case {
        const char* replace;  // a line of the good configuration...
        const char* with;     // ...and what stands there instead
        const char* message;
    };
    const Case cases[] = {
        {"  wind_factor: [0.6, 1.5]\n", "  wind_speed: [0.6, 1.5]\n",
         "case.yaml:11: parameters: expected one of wind_factor, shortwave_factor"},
        {"  wind_factor: [0.6, 1.5]\n", "  wind_factor: [1.5, 0.6]\n",
         "case.yaml:11: parameters: wind_factor: expected a high bound above the low bound, found "
         "\"0.6\""},
        {"  wind_factor: [0.6, 1.5]\n", "  wind_factor: [-1, 1.5]\n",
         "case.yaml:11: parameters: wind_factor: expected a low bound >= 0, found \"-1\""},
        {"  fetch: [200, 10000]\n", "  water_albedo: [0.5, 1.5]\n",
         "case.yaml:12: parameters: water_albedo: expected a high bound <= 1, found \"1.5\""},
        {"  fetch: [200, 10000]\n", "  fetch: [0.5, 10000]\n",
         "case.yaml:12: parameters: fetch: expected a low bound >= 1 m, found \"0.5\""},
        // A key given twice: YAML readers keep one of the two silently, so it is refused.
        {"seed: 1\n", "seed: 1\nseed: 2\n",
         "case.yaml:18: seed: expected each name once, found it again"},
        {"  ice_days_rmse: 0.05\n", "  ice_days_rmse: 0.05\n  surface_rmse: 2\n",
         "case.yaml:10: objective: surface_rmse: expected each name once, found it again"},
        {"  temperature: obs.csv\n", "  temperature: obs.csv\n  temperature: obs.csv\n",
         "case.yaml:4: observations: temperature: expected each name once, found it again"},
        {"  validation: [6, 10]\n", "  validation: [6, 10]\n  calibration: [1, 3]\n",
         "case.yaml:7: periods: calibration: expected each name once, found it again"},
        {"  wind_factor: [0.6, 1.5]\n", "  wind_factor: 1.2\n",
         "case.yaml:11: parameters: wind_factor: expected [low, high] or a list of choices, found "
         "\"1.2\""},
        {"  fetch: [200, 10000]\n", "  fetch: [200, ten]\n",
         "case.yaml:12: parameters: fetch: expected a number, found \"ten\""},
        {"  transparency: [0, 1, 2]\n", "  transparency: [0, 3]\n",
         "case.yaml:13: parameters: transparency: expected 0, 1 or 2, found \"3\""},
        {"  sediments: [on, off]\n", "  sediments: [on, maybe]\n",
         "case.yaml:14: parameters: sediments: expected on or off, found \"maybe\""},
        {"  surface_rmse: 1.0\n", "  surface_rsme: 1.0\n",
         "case.yaml:8: objective: expected a score name such as surface_rmse"},
        {"  surface_rmse: 1.0\n", "  surface_rmse: -1\n",
         "case.yaml:8: objective: surface_rmse: expected a weight >= 0, found \"-1\""},
        {"  temperature: obs.csv\n", "  temperature: missing.csv\n",
         "case.yaml:3: observations: temperature: expected an existing file"},
        {"  temperature: obs.csv\n", "  temperatures: obs.csv\n",
         "case.yaml:3: observations: expected temperature, ice or ice_thickness, found "
         "\"temperatures\""},
        {"run: lake/\n", "run: nowhere/\n", "case.yaml:1: run: expected an existing folder"},
        {"run: lake/\n", "run: .\n", "case.yaml:1: run: expected a folder holding par.inf"},
        {"  validation: [6, 10]\n", "  validation: [10, 6]\n",
         "case.yaml:6: periods: validation: expected a last step >= the first, found \"6\""},
        {"  calibration: [1, 5]\n", "  calibration: [0, 5]\n",
         "case.yaml:5: periods: calibration: expected a whole number >= 1, found \"0\""},
        {"evaluations: 2000\n", "evaluations: many\n",
         "case.yaml:16: evaluations: expected a whole number >= 1, found \"many\""},
        {"seed: 1\n", "sead: 1\n", "case.yaml:17: setting: expected run, observations"},
        {"output: calibrated/\n", "output: lake\n",
         "case.yaml:19: output: the output folder is the run folder"},
        {"threads: 0\n", "threads: 100000\n",
         "case.yaml:18: threads: expected at most 1024, found \"100000\""},
        // Counts beyond any machine's memory or patience, refused before anything is reserved.
        {"evaluations: 2000\n", "evaluations: 9223372036854775807\n",
         "case.yaml:16: evaluations: expected at most 1000000, found \"9223372036854775807\""},
        {"evaluations: 2000\n", "evaluations: 1000001\n",
         "case.yaml:16: evaluations: expected at most 1000000, found \"1000001\""},
        {"evaluations: 2000\n", "evaluations: 99999999999999999999\n",
         "case.yaml:16: evaluations: expected a whole number >= 1, found \"99999999999999999999\""},
        {"threads: 0\n", "threads: 0\nlocal_starts: 9223372036854775807\n",
         "case.yaml:19: local_starts: expected at most 1024, found \"9223372036854775807\""},
        {"threads: 0\n", "threads: 0\nlocal_starts: 4294967312\n",
         "case.yaml:19: local_starts: expected at most 1024, found \"4294967312\""},
        {"  fetch: [200, 10000]\n", "  fetch: [200, 10000\n", "case.yaml:13: not valid YAML"},
        {"  fetch: [200, 10000]\n", "  wind_factor: [0.7, 1.2]\n",
         "case.yaml:12: parameters: expected each name once, found \"wind_factor\""},
        // Numbers that are not finite, or signed twice.
        {"  wind_factor: [0.6, 1.5]\n", "  wind_factor: [nan, 1.5]\n",
         "case.yaml:11: parameters: wind_factor: expected a number, found \"nan\""},
        {"  fetch: [200, 10000]\n", "  fetch: [200, inf]\n",
         "case.yaml:12: parameters: fetch: expected a number, found \"inf\""},
        {"  fetch: [200, 10000]\n", "  fetch: [200, .inf]\n",
         "case.yaml:12: parameters: fetch: expected a number, found \".inf\""},
        {"  fetch: [200, 10000]\n", "  fetch: [200, 1e400]\n",
         "case.yaml:12: parameters: fetch: expected a number, found \"1e400\""},
        {"  wind_factor: [0.6, 1.5]\n", "  wind_factor: [+-1, 1.5]\n",
         "case.yaml:11: parameters: wind_factor: expected a number, found \"+-1\""},
        {"  initial_ml_depth: [2, 5, 10]\n", "  initial_ml_depth: [2, nan, 10]\n",
         "case.yaml:15: parameters: initial_ml_depth: expected a number, found \"nan\""},
        // A list of values checks every value against the parameter's range.
        {"  initial_ml_depth: [2, 5, 10]\n", "  water_albedo: [0.1, 0.2, 1.5]\n",
         "case.yaml:15: parameters: water_albedo: expected a value from 0 to 1, found \"1.5\""},
        {"  initial_ml_depth: [2, 5, 10]\n", "  initial_ml_depth: [-1, 5, 10]\n",
         "case.yaml:15: parameters: initial_ml_depth: expected a value from 0 to 2000 m, found "
         "\"-1\""},
        // Equal bounds leave nothing to search.
        {"  wind_factor: [0.6, 1.5]\n", "  wind_factor: [1, 1]\n",
         "case.yaml:11: parameters: wind_factor: expected a high bound above the low bound, found "
         "\"1\""},
        {"  fetch: [200, 10000]\n", "  fetch: [1e6, 1e6]\n",
         "case.yaml:12: parameters: fetch: expected a high bound above the low bound"},
        // Objective weights: finite, and not so large that the weighted sum overflows.
        {"  surface_rmse: 1.0\n", "  surface_rmse: 1e308\n",
         "case.yaml:8: objective: surface_rmse: expected a weight <= 1000000, found \"1e308\""},
        {"  surface_rmse: 1.0\n", "  surface_rmse: 2e6\n",
         "case.yaml:8: objective: surface_rmse: expected a weight <= 1000000, found \"2e6\""},
        {"  ice_days_rmse: 0.05\n", "  ice_days_rmse: nan\n",
         "case.yaml:9: objective: ice_days_rmse: expected a number, found \"nan\""},
        {"  ice_days_rmse: 0.05\n", "  ice_days_rmse: .inf\n",
         "case.yaml:9: objective: ice_days_rmse: expected a number, found \".inf\""},
        {"  ice_days_rmse: 0.05\n", "  ice_days_rmse: -inf\n",
         "case.yaml:9: objective: ice_days_rmse: expected a number, found \"-inf\""},
        // A second document would be ignored: refused at its "---" line.
        {"output: calibrated/\n", "output: calibrated/\n---\nseed: 3\n",
         "case.yaml:20: a second YAML document (\"---\"): expected one configuration per file"},
        {"output: calibrated/\n", "output: calibrated/\n--- # more\n",
         "case.yaml:20: a second YAML document"},
        {"output: calibrated/\n", "output: calibrated/\n...\n---\nrun: lake\n",
         "case.yaml:21: a second YAML document"},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so every error comes from one change alone.
        std::string text = good;
        const auto at = text.find(c.replace);
        // Stops the test if the line to replace is no longer in `good`; otherwise replace would
        // throw std::out_of_range for npos and not say which case was meant.
        ASSERT_NE(at, std::string::npos) << c.replace;
        // The replaced text includes its line end, so a replacement of several lines moves
        // everything after it down.
        text.replace(at, std::string(c.replace).size(), c.with);
        try {
            read_text_config(text);
            // A configuration that is accepted counts as a failure, but the other cases still run.
            ADD_FAILURE() << c.with << ": no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.with << "gave: " << e.what();
        }
    }
}

// Values at the edges of what is allowed are taken as given.
TEST(CalibrationConfig, EdgeValuesAreAccepted) {
    std::string text = good;
    // Works on `text` by reference, so the changes add up to one configuration that holds all the
    // edge values together. A failed ASSERT leaves only the lambda, and the lines after it still
    // run.
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // A bound equal to the parameter's maximum of 1 is allowed; the mistakes above include 1.5 for
    // the same parameter.
    replace("  wind_factor: [0.6, 1.5]\n", "  water_albedo: [0.5, 1]\n");  // high = the maximum
    // One leading sign is a number, whereas "+-1" above is not. Exponents are read too, so 1e6
    // means 1000000.
    replace("  fetch: [200, 10000]\n", "  fetch: [+200, 1e6]\n");          // a leading '+'
    // Sets one weight to the lowest value allowed and adds a third score at the highest.
    replace("  ice_days_rmse: 0.05\n", "  ice_days_rmse: 0\n  bottom_rmse: 1e6\n");
    // A "---" before the first setting only opens the document. The same mark after the settings
    // starts a second one, which is refused.
    replace("run: lake/\n", "---\nrun: lake/\n");  // one document, its start marked
    // Both counts sit exactly on their limits; 1000001 evaluations are already too many.
    replace("evaluations: 2000\n", "evaluations: 1000000\nlocal_starts: 1024\n");
    const CalibrationConfig c = read_text_config(text);
    EXPECT_EQ(c.parameters[0].low, 0.5);
    EXPECT_EQ(c.parameters[0].high, 1);
    EXPECT_EQ(c.parameters[1].low, 200);
    EXPECT_EQ(c.parameters[1].high, 1e6);
    // Three scores: the zero weight is not dropped, so bottom_rmse stands at index 2 and not 1.
    ASSERT_EQ(c.objective.size(), 3u);
    EXPECT_EQ(c.objective[1].weight, 0);  // a zero weight stays in the objective
    EXPECT_EQ(c.objective[2].weight, 1e6);
    EXPECT_EQ(c.evaluations, 1000000);
    EXPECT_EQ(c.local_starts, 1024);
}

// The output folder never reaches the run folder or an input, however it is spelt.
TEST(CalibrationConfig, AnOutputFolderThatHoldsAnInputIsRefused) {
    const std::string folder = config_folder();
    // A second observation file in a subfolder, so that an output folder can hold an input without
    // being the run folder or lying above it.
    fs::create_directories(folder + "/data");
    write_text(folder + "/data/obs.csv", "step,depth_m,temp_C\n1,0,4\n");
    std::error_code ec;
    // The target "lake" is relative to the folder of the link. The error code keeps the call from
    // throwing when the link is already there, as it is if the test is repeated in one process,
    // since the shared folder is not cleared.
    fs::create_directory_symlink("lake", folder + "/lake_link", ec);
    struct Case {
        std::string output;       // the output line's value
        std::string temperature;  // the observation file's value
        const char* message;      // empty: accepted
    };
    // An absolute base, so the cases can spell one folder in several ways, through "..", "." and
    // the link.
    const std::string abs = fs::absolute(folder).string();
    // Paths are compared by where they lead. In lake/new/.. the folder new does not exist, yet the
    // path comes out as lake; through lake_link the link has to be followed as well. The output
    // "data" is refused or accepted depending only on whether the observation file lies in it. A
    // folder inside the run folder is accepted, and so is lake_out: it begins with the letters of
    // lake but is a different folder, so comparing the paths as plain text would be wrong.
    const Case cases[] = {
        // Through a folder that does not exist yet: the run folder itself.
        {abs + "/lake/new/..", "obs.csv",
         "case.yaml:19: output: the output folder is the run folder"},
        {abs + "/lake/new/../", "obs.csv",
         "case.yaml:19: output: the output folder is the run folder"},
        {abs + "/other/../lake/./", "obs.csv",
         "case.yaml:19: output: the output folder is the run folder"},
        {"lake_link", "obs.csv", "case.yaml:19: output: the output folder is the run folder"},
        {abs + "/lake_link/new/..", "obs.csv",
         "case.yaml:19: output: the output folder is the run folder"},
        // Above the run folder.
        {".", "obs.csv", "case.yaml:19: output: the output folder lies above the run folder"},
        {abs + "/lake/new/../..", "obs.csv",
         "case.yaml:19: output: the output folder lies above the run folder"},
        // Holding an observation file or the configuration.
        {"data", "data/obs.csv",
         "case.yaml:19: output: the output folder holds the observation file"},
        {abs + "/data/x/..", "data/obs.csv",
         "case.yaml:19: output: the output folder holds the observation file"},
        {"data", "obs.csv", ""},
        {abs + "/lake/calibrated", "obs.csv", ""},
        {"lake/../lake_out", "obs.csv", ""},
    };
    for (const Case& c : cases) {
        // Adds the output value to every failure in this round of the loop, also to those that
        // print only the error.
        SCOPED_TRACE(c.output);
        std::string text = good;
        text.replace(text.find("output: calibrated/"), 19, "output: " + c.output);
        text.replace(text.find("temperature: obs.csv"), 20, "temperature: " + c.temperature);
        // An empty message marks a case that must be read without an error, so the part that
        // expects one is skipped.
        if (c.message[0] == '\0') {
            EXPECT_NO_THROW(read_text_config(text));
            continue;
        }
        try {
            read_text_config(text);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A path too long for the file system: the message names the line and shortens the path.
TEST(CalibrationConfig, AVeryLongPathNamesTheLineAndIsShortened) {
    // Common file systems allow 255 bytes for one name, so with 300 the lookup itself fails, which
    // is a different outcome from a path that is simply not there.
    const std::string long_name(300, 'x');
    struct Case {
        const char* replace;
        std::string with;
        const char* message;
    };
    const Case cases[] = {
        {"run: lake/\n", "run: " + long_name + "/lake\n",
         "case.yaml:1: run: expected an existing folder"},
        {"  temperature: obs.csv\n", "  temperature: " + long_name + ".csv\n",
         "case.yaml:3: observations: temperature: expected an existing file"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // Both replacements are single lines, so the line numbers stay those of the good text.
        text.replace(text.find(c.replace), std::string(c.replace).size(), c.with);
        try {
            read_text_config(text);
            ADD_FAILURE() << c.with << ": no error";
        } catch (const InputError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            // The system's own reason has to be passed on, since "expected an existing folder"
            // alone would not explain the failure.
            EXPECT_NE(message.find("File name too long"), std::string::npos) << message;
            // The whole name must not appear. The limit below is even less than the 300 characters
            // of the name, so the message as a whole has to stay short too.
            EXPECT_EQ(message.find(long_name), std::string::npos) << message;
            EXPECT_LT(message.size(), 250u) << message;
        }
    }
}

TEST(CalibrationConfig, MissingSectionsAndFiles) {
    struct Case {
        std::string text;
        const char* message;
    };
    // The first three each leave out one section. The last is valid YAML but a list at the top
    // level, so there are no names to look up and it is refused as a whole.
    const Case cases[] = {
        {"observations:\n  temperature: obs.csv\nobjective:\n  surface_rmse: 1\nparameters:\n  "
         "fetch: [1, 2]\n",
         "case.yaml:1: run: missing"},
        {"run: lake\nobservations:\n  temperature: obs.csv\nparameters:\n  fetch: [1, 2]\n",
         "case.yaml:1: objective: missing"},
        {"run: lake\nobjective:\n  surface_rmse: 1\nparameters:\n  fetch: [1, 2]\n",
         "case.yaml:1: observations: missing"},
        {"- a list\n", "case.yaml:1: expected a mapping of settings"},
    };
    for (const Case& c : cases) {
        try {
            read_text_config(c.text);
            ADD_FAILURE() << c.text << ": no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Called directly, because read_text_config would first create the file it reads. A file that
    // cannot be found is reported with the same exception type as a mistake in its text.
    EXPECT_THROW(read_calibration_config(config_folder() + "/no_such.yaml"), InputError);
}

}  // namespace
}  // namespace quarn
