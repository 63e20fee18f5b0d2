// Whole runs of the driver in a scratch folder with a recording console.
#include "model/run/driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/check/forcing_check.h"
#include "model/formats/unfinished_run.h"
#include "model/support/input_error.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::read_file;
using test::ScratchFolder;

// Type B records with the measured surface at 4.5 C.
std::string type_b_records(int count) {
    // Each record has seven fields: step number, global and net radiation, air, wet and surface
    // temperature, and wind. Apart from the step number they are all alike, so a test can work out
    // what any step was given. A count of 0 gives an empty text.
    std::string s;
    for (int i = 1; i <= count; ++i) s += std::to_string(i) + " 0 -40 5 4 4.5 3\r\n";
    return s;
}

// The whole run happens in the constructor, so a test only inspects what is left afterwards. An
// InputError from run_model leaves the constructor and no object exists; tests of refused runs
// therefore set up the folder and call run_model themselves.
struct ModelRun {
    ScratchFolder folder;
    RecordingConsole console;
    int status = -1;

    // Writes par.inf with `steps` on line 1 and the forcing, then runs the model.
    ModelRun(const std::string& steps, const std::string& forcing,
             std::vector<std::string> lines = test::default_par_lines()) {
        lines[0] = steps;
        lines[19] = folder.file("forcing.txt");
        test::write_file(folder.file("par.inf"), test::par_text(lines));
        test::write_file(folder.file("forcing.txt"), forcing);
        // The status is 0 after a run to the end and 1 after a reading error in the forcing.
        status = run_model(console, folder.path());
    }
    std::string result(const char* name) const { return read_file(folder.file(name)); }
    // This counts line ends, so the heading is included: a file with n steps gives n + 1, and a
    // last line without its line end would not count.
    long lines_of(const char* name) const {
        const std::string s = result(name);
        return static_cast<long>(std::count(s.begin(), s.end(), '\n'));
    }
};

TEST(Driver, OneStepWhenLineOneIsZero) {
    // Two records and garbage after them: N = 0 reads exactly one.
    ModelRun run("0", type_b_records(1) + "garbage\r\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console.text, " Quarn: time step =            1\n Quarn finish\n");
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        EXPECT_EQ(run.lines_of(name), 2) << name;
    }
    EXPECT_NE(
        run.result("Temperature.txt")
            .find(
                "              1      4.50      4.50      4.50      4.98      4.50      0.00\r\n"),
        std::string::npos);
    EXPECT_NE(
        run.result("Depth.txt").find("         1     21.00      0.00      0.00      5.00\r\n"),
        std::string::npos);
}

TEST(Driver, ExactlyNPlusOneRecordsRunToTheEnd) {
    ModelRun run("4", type_b_records(5));
    EXPECT_EQ(run.status, 0);
    // The finish line must follow step 5 directly, so no sixth step is begun or reported between
    // them.
    EXPECT_NE(run.console.text.find(" Quarn: time step =            5\n Quarn finish\n"),
              std::string::npos);
    EXPECT_EQ(run.lines_of("Flux.txt"), 6);
}

TEST(Driver, NoStepWhenLineOneIsNegative) {
    ModelRun run("-2", type_b_records(3));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console.text, " Quarn finish\n");
    // The heading is written only once there is a step to write, so a run without steps leaves the
    // file empty.
    EXPECT_EQ(run.result("Temperature.txt"), "");
    EXPECT_TRUE(test::file_exists(run.folder.file("Flux.txt")));
}

TEST(Driver, ShortFileStopsWithTheReadingError) {
    ModelRun run("9", type_b_records(3) + "\r\n");  // a blank last line is no record
    EXPECT_EQ(run.status, 1);
    const std::string name = run.folder.file("forcing.txt");
    EXPECT_EQ(run.console.text,
              " Quarn: time step =            1\n"
              " Quarn: time step =            2\n"
              " Quarn: time step =            3\n"
              "  FILE  " +
                  name +
                  "  READING ERROR!  \n"
                  " " +
                  name +
                  ":5: record 4: expected a forcing record, found the end of the file\n"
                  "[pause] ...........................stop\n");
    EXPECT_EQ(run.console.pause_count, 1);
    // The heading and the three finished steps stay in the files when the run stops at the fourth.
    for (const char* file : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        EXPECT_EQ(run.lines_of(file), 4) << file;
    }
}

TEST(Driver, TheMarkOfAnUnfinishedRunTellsWhatTheResultFilesAre) {
    ModelRun finished("4", type_b_records(5));
    EXPECT_EQ(finished.status, 0);
    EXPECT_FALSE(test::file_exists(finished.folder.file("Unfinished.txt")));
    EXPECT_EQ(unfinished_run_note(finished.folder.path()), std::nullopt);

    ModelRun stopped("9", type_b_records(3));
    EXPECT_EQ(stopped.status, 1);
    const std::optional<std::string> note = unfinished_run_note(stopped.folder.path());
    ASSERT_TRUE(note.has_value());
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix; the note may go on after it.
    EXPECT_EQ(note->rfind("The run stopped at step 4: " + stopped.folder.file("forcing.txt") +
                              ":4: record 4: expected a forcing record, found the end of the file",
                          0),
              0u)
        << *note;
    // The checker says so beside its findings.
    const ForcingCheckReport report = check_forcing(stopped.folder.file("par.inf"));
    const std::vector<std::string> lines = report_lines(report);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        " Unfinished.txt: the result files here are not those of a finished run: " +
                            *note),
              lines.end());

    // A run refused at its start leaves the mark of the run before it as it was.
    const std::string mark = read_file(stopped.folder.file("Unfinished.txt"));
    ::unlink(stopped.folder.file("forcing.txt").c_str());
    // The forcing file is gone by now, so this run is refused before it starts. The folder still
    // holds the mark of the stopped run, which must come through unchanged because the result
    // files beside it are still that run's.
    EXPECT_THROW(run_model(stopped.console, stopped.folder.path()), InputError);
    EXPECT_EQ(read_file(stopped.folder.file("Unfinished.txt")), mark);
}

TEST(Driver, BadFirstRecordWritesNoLine) {
    // A line of column names is not skipped: it is read as the first record and fails on its first
    // field.
    ModelRun run("9", "step glob net air wet surf wind\r\n" + type_b_records(3));
    EXPECT_EQ(run.status, 1);
    const std::string name = run.folder.file("forcing.txt");
    // The console text has to begin with the error, so no step was announced before it. The blanks
    // around this message differ from those of an error at a later record, as in the short-file
    // test, and both forms are compared exactly.
    EXPECT_EQ(
        run.console.text.rfind(" FILE  " + name + "  READING ERROR! \n " + name +
                                   ":1: step number: expected a whole number, found \"step\"\n",
                               0),
        0u)
        << run.console.text;
    EXPECT_EQ(run.result("Temperature.txt"), "");
}

TEST(Driver, MeasuredSurfaceEqualToTheModelledOneLeavesTheRecordLongWave) {
    // Lake mixed on Type B: the modelled surface starts at the measured 4.5 C, so the first
    // step's long-wave flux is the record's: -40 - 0 * (1 - 0.07).
    ModelRun run("0", type_b_records(1));
    const std::string flux = run.result("Flux.txt");
    const std::string first_line = flux.substr(flux.find('\n') + 1);
    // The first 33 characters are the step number, 15 wide, and the long-wave flux, 18 wide. The
    // columns after them are left out of the comparison.
    EXPECT_EQ(first_line.substr(0, 33), "              1           -40.000");
}

TEST(Driver, FatalErrorsLeaveNoResultFiles) {
    ScratchFolder folder;
    RecordingConsole console;
    EXPECT_THROW(run_model(console, folder.path()), InputError);  // no par.inf
    EXPECT_FALSE(test::file_exists(folder.file("par.inf")));

    // A missing forcing file, and a folder in its place (no file either).
    ASSERT_EQ(::mkdir(folder.file("a folder.txt").c_str(), 0755), 0);
    // The folder exists and the other name does not, yet both must give the same "cannot open"
    // error, and both before Temperature.txt is created.
    for (const char* name : {"missing forcing.txt", "a folder.txt"}) {
        std::vector<std::string> lines = test::default_par_lines();
        lines[19] = folder.file(name);
        test::write_file(folder.file("par.inf"), test::par_text(lines));
        try {
            run_model(console, folder.path());
            ADD_FAILURE() << "ran without a forcing file: " << name;
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(name) + ": cannot open"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(test::file_exists(folder.file("Temperature.txt"))) << name;
    }
}

TEST(Driver, AForcingFileThatIsNotAPlainFileIsRefusedWithoutWaiting) {
    ScratchFolder folder;
    const std::string fifo = folder.file("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Should the run wait on the pipe after all, a writer that comes after a while ends the
    // wait (with no text), so the test fails instead of hanging.
    std::promise<void> done;
    // The thread waits on the future and not in a plain sleep, so it can be released as soon as
    // the checks are done and a passing test does not take the three seconds.
    std::thread late_writer([&, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return;
        // Without O_NONBLOCK this open would itself wait for a reader. With it, the open fails at
        // once when nobody is reading the pipe, and the thread ends.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    // The three names behave differently when read: the pipe waits for a writer, /dev/null ends at
    // once and /dev/zero has no end. The refusal must therefore come from the kind of file and not
    // from its contents.
    for (const std::string& name : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        std::vector<std::string> lines = test::default_par_lines();
        lines[19] = name;
        test::write_file(folder.file("par.inf"), test::par_text(lines));
        RecordingConsole console;
        try {
            run_model(console, folder.path());
            ADD_FAILURE() << "ran on " << name;
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()),
                      name +
                          ": cannot open the file: it is not a plain file (a pipe, a device or "
                          "a socket); save its text as a file, named on par.inf line 20");
        }
        EXPECT_FALSE(test::file_exists(folder.file("Temperature.txt"))) << name;
    }
    // The order matters: the promise is set first, so that join does not sit out the wait. The
    // join must be reached, because destroying a std::thread that was not joined ends the program;
    // the loop above therefore uses only checks that do not return from the test.
    done.set_value();
    late_writer.join();
}

TEST(Driver, AResultNameThatIsAFolderOrAPipeIsRefusedBeforeAnyFileIsTouched) {
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt", "Unfinished.txt"}) {
        // Each of the eight pairs of name and kind gets its own folder, so a file left by one pass
        // cannot upset the check for untouched names in another.
        for (const bool pipe : {false, true}) {
            ScratchFolder folder;
            std::vector<std::string> lines = test::default_par_lines();
            lines[0] = "2";
            lines[19] = folder.file("forcing.txt");
            test::write_file(folder.file("par.inf"), test::par_text(lines));
            test::write_file(folder.file("forcing.txt"), type_b_records(3));
            const std::string path = folder.file(name);
            ASSERT_EQ(pipe ? ::mkfifo(path.c_str(), 0600) : ::mkdir(path.c_str(), 0755), 0);
            RecordingConsole console;
            try {
                run_model(console, folder.path());
                ADD_FAILURE() << "ran with " << name << " a " << (pipe ? "pipe" : "folder");
            } catch (const InputError& e) {
                EXPECT_EQ(std::string(e.what()),
                          path +
                              ": the result file is not a plain file (a folder, a pipe or a "
                              "device); remove it or move it away");
            }
            // None of the other names may exist, even those that come before the refused one. With
            // Flux.txt a folder, for example, Temperature.txt must not have been created, so all
            // names have to be checked before the first file is opened.
            for (const char* other :
                 {"Temperature.txt", "Depth.txt", "Flux.txt", "Unfinished.txt"}) {
                if (std::string(other) != name) {
                    EXPECT_FALSE(test::file_exists(folder.file(other))) << name << ": " << other;
                }
            }
        }
    }
}

TEST(Driver, AForcingFileThatIsAResultFileIsRefusedUntouched) {
    ScratchFolder folder;
    // Two valid records for N = 1 would be enough for a full run, so the only reason left to
    // refuse is that the file is also a result file.
    const std::string forcing = "1 0 -40 5 4 4.5 3\r\n2 0 -40 5 4 4.5 3\r\n";
    test::write_file(folder.file("Flux.txt"), forcing);
    std::vector<std::string> lines = test::default_par_lines();
    lines[0] = "1";
    // The extra "/./" spells the same file differently, so comparing the two paths as text would
    // not find the match.
    lines[19] = folder.path() + "/./Flux.txt";
    test::write_file(folder.file("par.inf"), test::par_text(lines));
    RecordingConsole console;
    try {
        run_model(console, folder.path());
        ADD_FAILURE() << "ran on its own result file";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("the forcing file is one of the result files"),
                  std::string::npos);
    }
    // Opening the file for writing would have emptied it, so equal contents show that the refusal
    // came first.
    EXPECT_EQ(read_file(folder.file("Flux.txt")), forcing);
}

TEST(Driver, TypeARunOverSeveralDaysStaysFinite) {
    std::string forcing;
    // Type A records have five fields where Type B has seven. The second one runs through 0 to 10
    // over and over.
    for (int i = 1; i <= 480; ++i) {
        forcing += std::to_string(i) + " " + std::to_string(i % 11) + " 12.5 8 4\r\n";
    }
    std::vector<std::string> lines = test::default_par_lines("", 2);
    lines[23] = "180";
    ModelRun run("479", forcing, lines);
    EXPECT_EQ(run.status, 0);
    const std::string flux = run.result("Flux.txt");
    // The search covers the whole file, so a NaN or an asterisk in any one of the 480 steps fails
    // the test, not just one in the last.
    EXPECT_EQ(flux.find("NaN"), std::string::npos);
    EXPECT_EQ(flux.find('*'), std::string::npos);
    EXPECT_EQ(run.lines_of("Flux.txt"), 481);
}

}  // namespace
}  // namespace quarn
