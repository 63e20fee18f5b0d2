// The real 1qn and check of the run folder in fresh folders, where a plain finished run shows
// nothing: a run killed mid-way, two runs in one folder, links in place of result files,
// closed standard streams (also of quarn-batch and quarn-calibrate) and a pause answered
// while the input stays open.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/support/csv_text.h"
#include "model/support/run_folder_lock.h"
#include "program_child.h"
#include "tests/text_files.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;
using test::Child;
using test::ChildStreams;
using test::read_text;
using test::Stream;
using test::write_text;

const char* const result_names[] = {"Temperature.txt", "Depth.txt", "Flux.txt"};

// A fresh folder under the build tree holding 1qn and check of the run folder.
fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::path(QUARN_TEST_OUTPUT_DIR) / ("run_safety_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* program : {"1qn", "check"}) {
        fs::copy_file(fs::path(QUARN_RUN_DIR) / program, folder / program);
    }
    return folder;
}

// par.inf of Type B, lake mixed, `last_step` on line 1, naming `forcing`.
std::string par_text(long last_step, const std::string& forcing) {
    std::istringstream fixture(
        read_text(fs::path(QUARN_TEST_DATA_DIR) / "model" / "par_type_b_one_step.inf"));
    std::string text, line;
    for (int n = 1; std::getline(fixture, line); ++n) {
        if (n == 1) line = std::to_string(last_step) + "\r";
        if (n == 20) line = forcing + "\r";
        text += line + "\n";
    }
    return text;
}

// Type B records 1..count at a constant air temperature [C].
std::string type_b_records(long count, double air_temp) {
    std::string text;
    const std::string rest =
        " 0 -40 " + std::to_string(air_temp) + " " + std::to_string(air_temp - 1) + " 4.5 3\r\n";
    for (long i = 1; i <= count; ++i) text += std::to_string(i) + rest;
    return text;
}

// Sets up a run of `last_step` + 1 steps at `air_temp` in `folder`.
void prepare_run(const fs::path& folder, long last_step, double air_temp) {
    write_text(folder / "par.inf", par_text(last_step, "forcing.txt"));
    write_text(folder / "forcing.txt", type_b_records(last_step + 1, air_temp));
}

std::string run_1qn(const fs::path& folder, ChildStreams streams = {}) {
    Child child((folder / "1qn").string(), folder.string(), streams);
    const std::string output = child.read_all();
    EXPECT_EQ(child.wait(), 0) << output;
    return output;
}

// A long run: 20000 steps write far more console lines than a pipe holds, so a run whose
// console is not read stops mid-way until it is.
constexpr long long_run_last_step = 19999;

struct ResultTexts {
    std::string files[3];
};

ResultTexts results_in(const fs::path& folder) {
    ResultTexts r;
    for (int k = 0; k < 3; ++k) r.files[k] = read_text(folder / result_names[k]);
    return r;
}

// The result files of the long run at 5 C, made once by a run to its end.
const ResultTexts& long_run_reference() {
    static const ResultTexts reference = [] {
        const fs::path folder = fresh_folder("reference");
        prepare_run(folder, long_run_last_step, 5.0);
        run_1qn(folder);
        return results_in(folder);
    }();
    return reference;
}

TEST(RunSafety, AKilledRunLeavesNoLineOfAnOlderRun) {
    const ResultTexts& reference = long_run_reference();
    const fs::path folder = fresh_folder("killed");
    // An older run of the same length but another air temperature: full-length files.
    prepare_run(folder, long_run_last_step, 15.0);
    run_1qn(folder);
    const ResultTexts older = results_in(folder);
    ASSERT_NE(older.files[0], reference.files[0]);

    prepare_run(folder, long_run_last_step, 5.0);
    {
        Child run((folder / "1qn").string(), folder.string(), {});
        const std::string first_lines = run.read_some();
        ASSERT_NE(first_lines.find("Quarn: time step ="), std::string::npos) << first_lines;
        run.kill(SIGKILL);
        EXPECT_EQ(run.wait(), -SIGKILL);
    }
    for (int k = 0; k < 3; ++k) {
        const std::string killed = read_text(folder / result_names[k]);
        const std::string& whole = reference.files[k];
        EXPECT_LT(killed.size(), whole.size()) << result_names[k] << ": the run was not cut";
        // What a killed run leaves is the start of its own files, nothing else.
        EXPECT_EQ(whole.compare(0, killed.size(), killed), 0)
            << result_names[k] << " holds lines that are not this run's";
    }
}

bool has_mark(const fs::path& folder) { return fs::exists(folder / "Unfinished.txt"); }

TEST(RunSafety, KillsAtRandomMomentsLeaveTheMarkOrTheFilesOfOneFinishedRun) {
    const ResultTexts& reference = long_run_reference();
    const fs::path folder = fresh_folder("random_kills");
    prepare_run(folder, long_run_last_step, 15.0);
    run_1qn(folder);
    const ResultTexts older = results_in(folder);
    ASSERT_FALSE(has_mark(folder));

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // From before the program has started to well into its steps.
    std::uniform_int_distribution<int> delay_us(0, 4000);
    int marked = 0, unmarked = 0;
    for (int round = 0; round < 60; ++round) {
        for (int k = 0; k < 3; ++k) write_text(folder / result_names[k], older.files[k]);
        fs::remove(folder / "Unfinished.txt");
        prepare_run(folder, long_run_last_step, 5.0);
        const int delay = delay_us(random);
        {
            Child run((folder / "1qn").string(), folder.string(), {});
            ::usleep(static_cast<useconds_t>(delay));
            run.kill(SIGKILL);
            run.wait();
        }
        const ResultTexts after = results_in(folder);
        const std::string where =
            "seed " + std::to_string(seed) + ", kill after " + std::to_string(delay) + " us";
        if (has_mark(folder)) {
            ++marked;
            // Marked as unfinished: each file is the older one or the start of the new run's.
            for (int k = 0; k < 3; ++k) {
                const std::string& text = after.files[k];
                const bool older_file = text == older.files[k];
                const bool new_start = reference.files[k].compare(0, text.size(), text) == 0;
                EXPECT_TRUE(older_file || new_start) << result_names[k] << " is spliced; " << where;
            }
        } else {
            ++unmarked;
            // No mark: the three files are those of one finished run, all of them.
            const ResultTexts& whole = after.files[0] == reference.files[0] ? reference : older;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(after.files[k], whole.files[k])
                    << result_names[k] << " without the mark is not of a finished run; " << where;
            }
        }
    }
    // Both outcomes were seen, or the delays did not reach the run.
    std::cout << marked << " kills left the mark, " << unmarked << " left none\n";
}

// Starts 1qn in `folder` able to write files of at most `bytes`, as if the disk were full
// beyond: its writes then fail with EFBIG instead of ending it with SIGXFSZ. Returns the exit
// status and the console text.
std::pair<int, std::string> run_with_file_limit(const fs::path& folder, rlim_t bytes) {
    rlimit old_limit{};
    if (::getrlimit(RLIMIT_FSIZE, &old_limit) != 0) return {-1, "getrlimit"};
    rlimit small = old_limit;
    small.rlim_cur = bytes;
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return {-1, "setrlimit"};
    Child run((folder / "1qn").string(), folder.string(), {});
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    ::signal(SIGXFSZ, old_handler);
    std::string output = run.read_all();
    return {run.wait(), output};
}

TEST(RunSafety, AFullDiskStopsTheRunAtTheStepReached) {
    const fs::path folder = fresh_folder("full_disk");
    prepare_run(folder, long_run_last_step, 5.0);
    const auto [status, output] = run_with_file_limit(folder, 100000);
    EXPECT_EQ(status, 1) << output;
    const std::size_t at = output.find("\n step ");
    ASSERT_NE(at, std::string::npos) << output;
    const long step = std::stol(output.substr(at + 7));
    const std::size_t shown = output.rfind(" Quarn: time step =", at);
    ASSERT_NE(shown, std::string::npos) << output;
    EXPECT_EQ(std::stol(output.substr(shown + 20, at - shown - 20)), step) << output;
    EXPECT_NE(output.find(".txt: cannot write the file (File too large); the result "
                          "files hold fewer lines than the steps made"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("Quarn finish"), std::string::npos) << output;
    const std::string mark = read_text(folder / "Unfinished.txt");
    EXPECT_EQ(mark.rfind("The run stopped at step " + std::to_string(step) + ": ", 0), 0u) << mark;
}

TEST(RunSafety, ADiskTooFullForTheMarkTouchesNoFile) {
    const fs::path folder = fresh_folder("full_disk_at_start");
    prepare_run(folder, 3, 5.0);
    run_1qn(folder);
    const ResultTexts before = results_in(folder);
    prepare_run(folder, 5, 12.0);
    const auto [status, output] = run_with_file_limit(folder, 16);
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("Unfinished.txt: cannot write the file (File too large)"),
              std::string::npos)
        << output;
    EXPECT_FALSE(has_mark(folder));
    const ResultTexts after = results_in(folder);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(after.files[k], before.files[k]) << result_names[k];
}

TEST(RunSafety, ASecondRunInTheSameFolderIsRefusedAndTheFirstGoesOn) {
    const ResultTexts& reference = long_run_reference();
    const fs::path folder = fresh_folder("two_runs");
    prepare_run(folder, long_run_last_step, 5.0);
    Child first((folder / "1qn").string(), folder.string(), {});
    ASSERT_NE(first.read_some().find("Quarn: time step ="), std::string::npos);
    // The first run holds the folder; its console is not read, so it waits mid-way.
    EXPECT_TRUE(run_folder_busy(folder.string()));

    Child second((folder / "1qn").string(), folder.string(), {});
    const std::string refusal = second.read_all();
    EXPECT_NE(second.wait(), 0);
    EXPECT_NE(refusal.find(".quarn.lock: another run of the model is going on in this folder"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(refusal.find("Quarn"), std::string::npos) << refusal;

    const std::string rest = first.read_all();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_NE(rest.find(" Quarn finish"), std::string::npos);
    const ResultTexts finished = results_in(folder);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(finished.files[k], reference.files[k]) << result_names[k];
    }
    EXPECT_FALSE(run_folder_busy(folder.string()));
}

TEST(RunSafety, ARefusedRunTouchesNoFile) {
    const fs::path folder = fresh_folder("held_folder");
    prepare_run(folder, 3, 5.0);
    run_1qn(folder);
    const ResultTexts before = results_in(folder);
    prepare_run(folder, 5, 12.0);  // another run would change every file
    const std::string par = read_text(folder / "par.inf");
    {
        const RunFolderLock held(folder.string());  // as a running program holds it
        Child refused((folder / "1qn").string(), folder.string(), {});
        const std::string output = refused.read_all();
        EXPECT_NE(refused.wait(), 0);
        EXPECT_NE(output.find("another run of the model is going on"), std::string::npos) << output;
    }
    const ResultTexts after = results_in(folder);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(after.files[k], before.files[k]) << result_names[k];
    EXPECT_EQ(read_text(folder / "par.inf"), par);
    // Free again: the next run goes.
    const std::string output = run_1qn(folder);
    EXPECT_NE(output.find(" Quarn finish"), std::string::npos);
}

TEST(RunSafety, NoResultIsWrittenThroughALinkOrIntoAnInput) {
    // symbolic, hard: the result name is a link to the target; input_to_result: the input
    // named as target becomes a symbolic link to the result file (which holds its text).
    enum class Link { symbolic, hard, input_to_result };
    struct Case {
        const char* result;  // the result name that is a link
        Link kind;
        const char* target;  // relative to the run folder
        const char* message;
    };
    const Case cases[] = {
        {"Temperature.txt", Link::symbolic, "../outside.txt",
         "Temperature.txt: the result file is a symbolic link"},
        {"Flux.txt", Link::symbolic, "par.inf", "Flux.txt: the result file is a symbolic link"},
        {"Unfinished.txt", Link::symbolic, "../outside.txt",
         "Unfinished.txt: the result file is a symbolic link"},
        {"Temperature.txt", Link::symbolic, "nowhere.txt",
         "Temperature.txt: the result file is a symbolic link"},
        {"Depth.txt", Link::hard, "par.inf",
         "Depth.txt: the result file is the same file as par.inf (a hard link)"},
        {"Flux.txt", Link::hard, "forcing.txt",
         "forcing.txt: the forcing file is one of the result files"},
        {"Temperature.txt", Link::input_to_result, "par.inf",
         "Temperature.txt: the result file is the same file as par.inf (par.inf is a symbolic "
         "link to it), which the run would overwrite"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path folder = fresh_folder("link_" + std::to_string(n++));
        prepare_run(folder, 3, 5.0);
        const fs::path outside = folder.parent_path() / "outside.txt";
        write_text(outside, "not a result\r\n");
        if (c.kind == Link::symbolic) {
            fs::create_symlink(c.target, folder / c.result);
        } else if (c.kind == Link::hard) {
            fs::create_hard_link(folder / c.target, folder / c.result);
        } else {
            fs::rename(folder / c.target, folder / c.result);
            fs::create_symlink(c.result, folder / c.target);
        }
        const std::string par = read_text(folder / "par.inf");
        const std::string forcing = read_text(folder / "forcing.txt");

        Child run((folder / "1qn").string(), folder.string(), {});
        const std::string output = run.read_all();
        EXPECT_NE(run.wait(), 0) << c.result << " -> " << c.target;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(read_text(outside), "not a result\r\n");
        EXPECT_EQ(read_text(folder / "par.inf"), par);
        EXPECT_EQ(read_text(folder / "forcing.txt"), forcing);
        EXPECT_FALSE(fs::exists(folder / "nowhere.txt"));
        // Refused before any result file was opened: none was made.
        if (std::string(c.result) != "Depth.txt") {
            EXPECT_FALSE(fs::exists(folder / "Depth.txt"));
        }
    }
}

// The standard streams a program may start with closed: each case leaves at least one closed.
struct StreamCase {
    const char* name;
    ChildStreams streams;
};
const StreamCase closed_stream_cases[] = {
    {"input_and_output", {Stream::closed, Stream::closed, Stream::null}},
    {"all_three", {Stream::closed, Stream::closed, Stream::closed}},
    {"output", {Stream::null, Stream::closed, Stream::null}},
    {"error", {Stream::null, Stream::null, Stream::closed}},
};
const ChildStreams null_streams = {Stream::null, Stream::null, Stream::null};

// Runs `program` of the run folder with `args` in `folder` and returns its exit status.
int run_program(const char* program, const fs::path& folder, ChildStreams streams,
                std::vector<std::string> args) {
    Child child((fs::path(QUARN_RUN_DIR) / program).string(), folder.string(), streams,
                std::move(args));
    return child.wait();
}

// A CSV text without the column named `column` (wall times differ from run to run).
std::string without_column(const std::string& text, const std::string& column) {
    const std::vector<CsvRecord> records = parse_csv(text, "summary");
    if (records.empty()) return text;
    std::size_t skip = records[0].fields.size();
    for (std::size_t k = 0; k < records[0].fields.size(); ++k)
        if (records[0].fields[k] == column) skip = k;
    std::string out;
    for (const CsvRecord& r : records) {
        for (std::size_t k = 0; k < r.fields.size(); ++k)
            if (k != skip) out += r.fields[k] + "|";
        out += "\n";
    }
    return out;
}

TEST(RunSafety, ClosedStandardStreamsGetTheNullDevice) {
    // Long enough for the console to hand lines to its output during the run, not only at
    // its end (when the result files are closed already).
    constexpr long last_step = 3999;
    const fs::path reference_folder = fresh_folder("streams_reference");
    prepare_run(reference_folder, last_step, 5.0);
    run_1qn(reference_folder);
    const ResultTexts reference = results_in(reference_folder);

    for (const StreamCase& c : closed_stream_cases) {
        const fs::path folder = fresh_folder(std::string("streams_") + c.name);
        prepare_run(folder, last_step, 5.0);
        Child run((folder / "1qn").string(), folder.string(), c.streams);
        EXPECT_EQ(run.wait(), 0) << c.name;
        const ResultTexts results = results_in(folder);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(results.files[k], reference.files[k]) << c.name << " " << result_names[k];
        }

        // The checker writes its verdict file and nothing of its console into it.
        Child check((folder / "check").string(), folder.string(), c.streams);
        EXPECT_EQ(check.wait(), 0) << c.name;
        EXPECT_EQ(read_text(folder / "st.inf"), "OK\r\n") << c.name;
    }
}

// quarn-batch: two lakes of 4000 steps; its progress and closing lines go nowhere, and its
// summary (wall times aside) is the one of a run with every stream open.
TEST(RunSafety, ClosedStandardStreamsKeepTheBatchSummaryClean) {
    auto batch_in = [](const std::string& name, ChildStreams streams) {
        const fs::path folder = fresh_folder(name);
        prepare_run(folder, 3999, 5.0);
        write_text(folder / "runs.csv",
                   "name,par,wind_factor\nplain,par.inf,\nwindy,par.inf,1.4\n");
        EXPECT_EQ(run_program("quarn-batch", folder, streams,
                              {"runs.csv", "--out", "out", "--threads", "2"}),
                  0)
            << name;
        return without_column(read_text(folder / "out" / "summary.csv"), "seconds");
    };
    const std::string reference = batch_in("batch_streams_reference", null_streams);
    ASSERT_NE(reference.find("windy|"), std::string::npos) << reference;
    for (const StreamCase& c : closed_stream_cases) {
        EXPECT_EQ(batch_in(std::string("batch_streams_") + c.name, c.streams), reference) << c.name;
    }
}

// quarn-calibrate: a few evaluations on a 4000-step lake; its progress lines and score table
// go nowhere, and its evaluation log and best set are those of a run with every stream open.
TEST(RunSafety, ClosedStandardStreamsKeepTheCalibrationFilesClean) {
    struct Written {
        std::string evaluations, par;
    };
    auto calibrate_in = [](const std::string& name, ChildStreams streams) {
        const fs::path folder = fresh_folder(name);
        fs::create_directories(folder / "lake");
        prepare_run(folder / "lake", 3999, 5.0);
        write_text(folder / "obs.csv", "step,depth_m,temp_C\n200,0,6.5\n2000,0,7.5\n3900,0,6\n");
        write_text(folder / "calibrate.yaml",
                   "run: lake\nobservations:\n  temperature: obs.csv\n"
                   "periods:\n  calibration: [1, 4000]\nobjective:\n  surface_rmse: 1\n"
                   "parameters:\n  wind_factor: [0.6, 1.5]\n"
                   "evaluations: 6\nseed: 3\nthreads: 2\noutput: out/\n");
        EXPECT_EQ(run_program("quarn-calibrate", folder, streams, {"calibrate.yaml"}), 0) << name;
        return Written{read_text(folder / "out" / "evaluations.csv"),
                       read_text(folder / "out" / "par.inf")};
    };
    const Written reference = calibrate_in("calibrate_streams_reference", null_streams);
    ASSERT_NE(reference.evaluations.find("\n6,"), std::string::npos) << reference.evaluations;
    for (const StreamCase& c : closed_stream_cases) {
        const Written w = calibrate_in(std::string("calibrate_streams_") + c.name, c.streams);
        EXPECT_EQ(w.evaluations, reference.evaluations) << c.name;
        EXPECT_EQ(w.par, reference.par) << c.name;
    }
}

TEST(RunSafety, ACheckThatCannotWriteItsVerdictEndsNonZero) {
    const fs::path folder = fresh_folder("verdict_unwritable");
    prepare_run(folder, 4, 5.0);
    fs::create_directories(folder / "st.inf" / "in the way");
    Child check((folder / "check").string(), folder.string(), {});
    const std::string output = check.read_all();
    EXPECT_NE(check.wait(), 0) << output;
    EXPECT_NE(output.find("Verdict: OK"), std::string::npos) << output;
    EXPECT_NE(output.find("ERROR: st.inf: cannot write the verdict file"), std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(folder / "st.inf.tmp"));
}

TEST(RunSafety, ThePausePromptShowsBeforeTheInputIsRead) {
    const fs::path folder = fresh_folder("pause");
    const fs::path fixtures = fs::path(QUARN_TEST_DATA_DIR) / "model";
    fs::copy_file(fixtures / "par_type_a_pause_on.inf", folder / "par.inf");
    fs::copy_file(fixtures / "forcing_type_a_three_records.txt",
                  folder / "forcing_type_a_three_records.txt");
    Child run((folder / "1qn").string(), folder.string(), {Stream::pipe, Stream::pipe});
    const std::string prompt = run.read_until("PAUSE 0");
    EXPECT_NE(prompt.find(" PRESS ANY KEY\n"), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("PAUSE 0"), std::string::npos) << prompt;
    // The input is open and nothing was typed: the run waits at its prompt.
    EXPECT_TRUE(run.running());
    EXPECT_FALSE(fs::exists(folder / "Temperature.txt"));
    run.write_input("\n");
    const std::string output = run.read_all();
    EXPECT_EQ(run.wait(), 0);
    EXPECT_NE(output.find("Quarn: time step =            3\n Quarn finish"), std::string::npos)
        << output;
}

}  // namespace
}  // namespace quarn
