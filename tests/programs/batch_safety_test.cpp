// The real quarn-batch against a second batch, links, damaged shards and summaries, runs of no
// step, and files that are not what a row says they are.
#include <sys/stat.h>
#include <sys/wait.h>

#include <optional>
#include <set>

#include "model/batch/batch_folder.h"
#include "model/support/run_folder_lock.h"
#include "tests/programs/batch_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace quarn::batch_test;
using quarn::test::read_text;
using quarn::test::write_text;

// Returns an empty folder beside inputs(), never inside it, so clearing one leaves the shared
// inputs alone. A name may hold a subfolder, as "copied_elsewhere/plain_b" does: the missing
// parents are made too, but only the last folder is emptied, so its siblings stay.
fs::path fresh(const std::string& name) {
    const fs::path folder = inputs().parent_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A table of two short rows, one with a forcing adjustment.
fs::path two_row_table() {
    // The par paths are relative, so the table has to sit in inputs(), next to the "lakes" folder.
    // The file is written again on each call, so a test gets the same two rows whatever ran before
    // it.
    const fs::path path = inputs() / "two_rows.csv";
    write_text(path,
               "name,par,wind_factor\n"
               "plain_b,lakes/par_B.inf,\n"
               "windy_b,lakes/par_B.inf,1.3\n");
    return path;
}

// The test process itself holds the lock, taken with the same library calls a holder would use,
// and the real program is then started as a second process. That makes each pairing exact, with no
// timing involved.
TEST(BatchSafety, AFolderAnotherBatchWritesIntoIsRefusedAtOnce) {
    struct Case {
        const char* what;
        int held_shard, held_count;  // the holder's lock: a batch (count 1) or shard K/N
        bool model_run;              // the holder is a model run (the run-folder lock)
        std::string arguments;
        const char* lock;  // the lock file the refusal names; "" when the batch may run
    };
    // A whole batch and a shard clash on ".quarn.lock", while 0/2 and 1/2 can share the folder.
    // Shards with the same index clash on the lock of their summary even when the counts differ:
    // 1/2 and 1/3 would both write summary-1.csv.
    const Case cases[] = {
        {"two whole batches", 0, 1, false, "", ".quarn.lock"},
        {"a shard beside a whole batch", 0, 1, false, "--shard 0/2", ".quarn.lock"},
        {"a whole batch beside a shard", 1, 2, false, "", ".quarn.lock"},
        {"one shard twice", 1, 2, false, "--shard 1/2", ".quarn-summary-1.lock"},
        {"one summary from two shardings", 1, 2, false, "--shard 1/3", ".quarn-summary-1.lock"},
        {"gathering while a shard runs", 1, 2, false, "--gather", ".quarn.lock"},
        {"a batch where the model runs", 0, 1, true, "", ".quarn.lock"},
        {"two shards side by side", 1, 2, false, "--shard 0/2", ""},
    };
    for (const Case& c : cases) {
        const fs::path out = fresh("locked");
        // Marker files stand where the summaries go. A refused batch must leave all three
        // untouched, which shows that the refusal comes before a summary is opened for writing.
        for (const char* name : {"summary.csv", "summary-0.csv", "summary-1.csv"})
            write_text(out / name, "kept\n");
        // Both are declared in the loop body, outside the branch that fills one of them, so the
        // lock object lives through the batch call and the checks after it. Moving them into the
        // branches would end the lock before the batch starts.
        std::optional<quarn::BatchFolderLocks> held;
        std::optional<quarn::RunFolderLock> model;
        if (c.model_run)
            model.emplace(out.string());
        else
            held = quarn::lock_batch_folder(out.string(), c.held_shard, c.held_count);
        // Gathering takes only the output folder, with no table or result options, so "--gather"
        // in a case stands for a whole command and is not appended to the usual one.
        const std::string arguments = c.arguments == "--gather"
                                          ? "--gather " + quoted(out)
                                          : quoted(two_row_table()) + " --out " + quoted(out) +
                                                " --results none " + c.arguments;
        const Outcome o = batch(arguments);
        if (*c.lock) {
            EXPECT_EQ(o.status, 2) << c.what << ": " << o.output;
            EXPECT_NE(o.output.find((out / c.lock).string() + ": "), std::string::npos)
                << c.what << ": " << o.output;
            for (const char* name : {"summary.csv", "summary-0.csv", "summary-1.csv"})
                EXPECT_EQ(read_text(out / name), "kept\n") << c.what << ": " << name;
        } else {
            EXPECT_EQ(o.status, 0) << c.what << ": " << o.output;
            // Shard 0/2 of the two-row table has one row. The marker text would parse as a header
            // with no rows, so a count of 1 also shows that the batch replaced it.
            EXPECT_EQ(summary_rows(out / "summary-0.csv").size(), 1u) << c.what;
        }
    }
}

// Two real batches: the second, started while the first writes its summary, stops at once and
// leaves the first one's summary whole.
TEST(BatchSafety, ASecondBatchOnTheSameOutIsRefusedWhileTheFirstRuns) {
    std::string text = "name,par\n";
    // With 3000 rows on one thread, the first batch should still be busy when the second starts.
    // The names differ so that a row written twice can be told from two runs.
    for (int k = 0; k < 3000; ++k) text += "lake" + std::to_string(k) + ",lakes/par_B.inf\n";
    const fs::path table = inputs() / "runs_long.csv";
    write_text(table, text);
    for (const std::string shard : {"", " --shard 1/2"}) {
        const fs::path out = fresh("two_batches");
        const std::string summary = shard.empty() ? "summary.csv" : "summary-1.csv";
        const std::string program = "\"" + std::string(QUARN_RUN_DIR) + "/quarn-batch\" " +
                                    quoted(table) + " --out " + quoted(out) +
                                    " --threads 1 --results none" + shard;
        const fs::path second = out.parent_path() / "second_output.txt";
        const fs::path script = out.parent_path() / "two_batches.sh";
        // The script starts the first batch in the background and polls up to 600 times, 0.1 s
        // apart, until its summary has at least 4 lines. Only then does the second batch run, in
        // the foreground. Its status is saved before the kill and the wait, which would overwrite
        // $?, and becomes the status of the script. The wait also lets the first batch end before
        // the test reads its summary.
        write_text(script, program +
                               " > /dev/null 2>&1 < /dev/null &\n"
                               "first=$!\n"
                               "for i in $(seq 600); do\n"
                               "  [ -f " +
                               quoted(out / summary) + " ] && [ $(wc -l < " +
                               quoted(out / summary) +
                               ") -ge 4 ] && break\n"
                               "  sleep 0.1\n"
                               "done\n" +
                               program + " > " + quoted(second) +
                               " 2>&1 < /dev/null\n"
                               "status=$?\n"
                               "kill -INT $first\n"
                               "wait $first\n"
                               "exit $status\n");
        const int raw = std::system(("sh " + quoted(script)).c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2) << read_text(second);
        const std::string lock = shard.empty() ? ".quarn.lock" : ".quarn-summary-1.lock";
        EXPECT_NE(read_text(second).find((out / lock).string()), std::string::npos)
            << read_text(second);
        // In a whole batch, 4 lines are the header and 3 rows, which agrees with the bound below.
        // A summary cut or mixed by the second batch would show up as a bad status, a repeated
        // name or a failure to parse.
        const std::vector<Row> rows = summary_rows(out / summary);
        EXPECT_GE(rows.size(), 3u);
        std::set<std::string> names;
        for (const Row& row : rows) {
            EXPECT_EQ(row.at("status"), "ok");
            EXPECT_TRUE(names.insert(row.at("name")).second) << row.at("name");
        }
    }
}

// Something else is put where the batch wants to write, and a file outside the output folder shows
// whether the write went through. A bad summary file stops the whole batch with status 2. A bad
// run folder or run file fails only that run, with status 1.
TEST(BatchSafety, LinksAndOtherFilesInPlaceOfItsFilesAreNotWrittenThrough) {
    enum class Kind { symlink, hard_link, fifo, folder, file };
    struct Case {
        const char* name;  // in the output folder
        Kind kind;
        std::string extra;  // arguments
        const char* message;
        const char* failed_run;  // the run that fails on it; "" : the batch is refused
    };
    const Case cases[] = {
        {"summary.csv", Kind::symlink, "", "summary.csv: the summary file is a symbolic link", ""},
        {"summary.csv", Kind::hard_link, "", "summary.csv: the summary file is a hard link", ""},
        {"summary.csv", Kind::fifo, "", "summary.csv: the summary file is not a plain file", ""},
        {"summary.csv", Kind::folder, "", "summary.csv: the summary file is not a plain file", ""},
        {"summary-0.csv", Kind::symlink, "--shard 0/2",
         "summary-0.csv: the summary file is a "
         "symbolic link",
         ""},
        {"summary-0.csv", Kind::hard_link, "--shard 0/2 --resume",
         "summary-0.csv: the summary file is a hard link", ""},
        {"plain_b", Kind::symlink, "", "plain_b: the run's folder is a symbolic link", "plain_b"},
        {"plain_b", Kind::file, "", "plain_b: the run's folder is not a folder", "plain_b"},
        {"plain_b/par.inf", Kind::symlink, "", "par.inf: the run's file is a symbolic link",
         "plain_b"},
        {"plain_b/Temperature.txt", Kind::hard_link, "",
         "Temperature.txt: the run's file is a hard link", "plain_b"},
        {"plain_b/Flux.txt", Kind::fifo, "", "Flux.txt: the run's file is not a plain file",
         "plain_b"},
        {"windy_b/forcing_adjusted.txt", Kind::symlink, "",
         "forcing_adjusted.txt: the run's file is a symbolic link", "windy_b"},
        {"windy_b/Depth.txt", Kind::symlink, "", "Depth.txt: the run's file is a symbolic link",
         "windy_b"},
    };
    for (const Case& c : cases) {
        const fs::path out = fresh("links");
        const fs::path victims = fresh("links_victims");
        const fs::path victim = victims / "par.inf";
        write_text(victim, "another folder's par.inf\n");
        fs::create_directories(victims / "folder");
        const fs::path place = out / c.name;
        // For "plain_b/par.inf" this makes plain_b a real folder, so that only the file inside it
        // is a link. For a name without a folder it is the output folder, which exists already.
        fs::create_directories(place.parent_path());
        switch (c.kind) {
            case Kind::symlink:
                // A link in place of a run's folder must lead to a real folder, or writing through
                // it would fail for another reason and prove nothing. The other links lead to the
                // victim file.
                fs::create_symlink(fs::path(c.name) == "plain_b" ? victims / "folder" : victim,
                                   place);
                break;
            case Kind::hard_link:
                fs::create_hard_link(victim, place);
                break;
            case Kind::fifo:
                // Opening a FIFO for writing normally blocks until a reader comes, and here there
                // is none. The program therefore has to look at the kind of the file before such
                // an open, or this test would hang.
                ASSERT_EQ(::mkfifo(place.c_str(), 0666), 0);
                break;
            case Kind::folder:
                fs::create_directories(place);
                break;
            case Kind::file:
                write_text(place, "in the way\n");
                break;
        }
        const Outcome o = batch(quoted(two_row_table()) + " --out " + quoted(out) +
                                " --results files " + c.extra);
        // A hard link shares its content with the victim and a symbolic link leads to it, so a
        // write through either would show here. The empty folder does the same for the link in
        // place of plain_b.
        EXPECT_EQ(read_text(victim), "another folder's par.inf\n") << c.name;
        EXPECT_TRUE(fs::is_empty(victims / "folder")) << c.name;
        if (!*c.failed_run) {
            EXPECT_EQ(o.status, 2) << c.name << ": " << o.output;
            EXPECT_NE(o.output.find(c.message), std::string::npos) << c.name << ": " << o.output;
            continue;
        }
        EXPECT_EQ(o.status, 1) << c.name << ": " << o.output;
        // The two-row table gives one run that meets the obstacle and one that does not. The other
        // must still end "ok", so the failure stays within its own run.
        for (const Row& row : summary_rows(out / "summary.csv")) {
            if (row.at("name") != c.failed_run) {
                EXPECT_EQ(row.at("status"), "ok") << c.name;
                continue;
            }
            EXPECT_EQ(row.at("status"), "failed") << c.name;
            EXPECT_NE(row.at("message").find(c.message), std::string::npos)
                << c.name << ": " << row.at("message");
        }
    }
}

// Three good shards are made, one is damaged, and the gathering must then name the file at fault
// and write no summary.csv. A partial summary would look like a complete one to whoever reads it
// later.
TEST(BatchSafety, GatherRefusesAShardThatIsMissingOrCut) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path& out);
        const char* message;
    };
    const Case cases[] = {
        {"the last shard missing", [](const fs::path& out) { fs::remove(out / "summary-2.csv"); },
         "no summary-2.csv of shard 2/3"},
        {"a shard cut",
         [](const fs::path& out) {
             const std::string text = read_text(out / "summary-1.csv");
             // Half the text loses the end line that closes a finished shard. That line is what
             // tells a cut shard from a short one, since the rows before the cut can still be well
             // formed.
             write_text(out / "summary-1.csv", text.substr(0, text.size() / 2));
         },
         "summary-1.csv: unfinished: no end line"},
        {"a shard emptied", [](const fs::path& out) { write_text(out / "summary-0.csv", ""); },
         "summary-0.csv: the file is empty"},
        {"a shard of another table",
         [](const fs::path& out) {
             const fs::path other = inputs() / "other_runs.csv";
             write_text(other, read_text(mixed_table()) + "extra,lakes/par_B.inf,,,,,,,\n");
             batch(quoted(other) + " --out " + quoted(out) + " --results none --shard 1/3");
         },
         "summary-1.csv:1: the shard is of another batch than"},
    };
    for (const Case& c : cases) {
        const fs::path out = fresh("gather");
        // The statuses are not checked here, because mixed_table() holds runs that are meant to
        // fail and a batch with failed runs does not exit with 0.
        for (int k = 0; k < 3; ++k)
            batch(quoted(mixed_table()) + " --out " + quoted(out) + " --results none --shard " +
                  std::to_string(k) + "/3");
        c.damage(out);
        const Outcome g = batch("--gather " + quoted(out));
        EXPECT_EQ(g.status, 2) << c.what << ": " << g.output;
        EXPECT_NE(g.output.find(c.message), std::string::npos) << c.what << ": " << g.output;
        EXPECT_FALSE(fs::exists(out / "summary.csv")) << c.what;
    }
}

// Resuming relies on the rows already in the summary, so a row that cannot be read must stop the
// batch and not be skipped or repaired. The file has to keep its exact bytes after the refusal.
TEST(BatchSafety, ResumeRefusesASummaryWithGarbledRows) {
    const fs::path out = fresh("garbled");
    batch(quoted(mixed_table()) + " --out " + quoted(out) + " --results none");
    std::string text = read_text(out / "summary.csv");
    // The third line spliced into the middle of the second, as two writers at once leave it.
    const std::size_t second = text.find('\n') + 1, third = text.find('\n', second) + 1;
    const std::string spliced =
        text.substr(0, second + 10) + text.substr(third, text.find('\n', third) + 1 - third);
    write_text(out / "summary.csv", spliced + text.substr(third));
    const std::string before = read_text(out / "summary.csv");
    const Outcome o = batch(quoted(mixed_table()) + " --out " + quoted(out) + " --resume");
    EXPECT_EQ(o.status, 2) << o.output;
    EXPECT_NE(o.output.find("summary.csv:2: "), std::string::npos) << o.output;
    EXPECT_EQ(read_text(out / "summary.csv"), before);
}

// A negative number of steps runs no step: the summary and the exit status say so.
TEST(BatchSafety, ARunOfNoStepIsMarked) {
    std::string par = read_text(inputs() / "lakes" / "par_B.inf");
    // Only the text before the first line break is replaced, so the line ending stays as it was.
    // The first line of a par.inf holds the number of steps.
    par.replace(0, par.find_first_of("\r\n"), "-5");
    write_text(inputs() / "lakes" / "par_no_steps.inf", par);
    const fs::path table = inputs() / "no_steps.csv";
    write_text(table, "name,par\nnone,lakes/par_no_steps.inf\nyear,lakes/par_B.inf\n");
    const fs::path out = fresh("no_steps");
    const Outcome o = batch(quoted(table) + " --out " + quoted(out) + " --results none");
    // The run counts as done and not as failed, yet the exit status is 1, so a script that looks
    // only at the status still notices it. The second row, an ordinary year, shows that the mark
    // applies to one run and not to the batch.
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("2 runs done, 0 failed, 1 made no step"), std::string::npos)
        << o.output;
    const std::vector<Row> rows = summary_rows(out / "summary.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("status"), "no_steps");
    EXPECT_EQ(rows[0].at("steps"), "0");
    EXPECT_NE(rows[0].at("message").find("made no step"), std::string::npos);
    EXPECT_EQ(rows[1].at("status"), "ok");
}

// Type B columns scaled: the run's folder holds the forcing the run used, and 1qn there
// repeats the run.
TEST(BatchSafety, AShortwaveFactorIsInTheForcingOfTheRunsFolder) {
    const fs::path table = inputs() / "bright.csv";
    write_text(table, "name,par,shortwave_factor\nbright,lakes/par_B.inf,1.5\n");
    const fs::path out = fresh("bright");
    const Outcome o = batch(quoted(table) + " --out " + quoted(out) + " --results files");
    ASSERT_EQ(o.status, 0) << o.output;
    const fs::path folder = out / "bright";
    // The line break before the name ties it to the start of a line, so par.inf must name the file
    // in its own folder, without a path in front.
    EXPECT_NE(read_text(folder / "par.inf").find("\r\nforcing_adjusted.txt"), std::string::npos);
    std::istringstream original(read_text(inputs() / "forcing_B.txt"));
    std::istringstream adjusted(read_text(folder / "forcing_adjusted.txt"));
    long compared = 0;
    for (long k = 0; k < year_steps; ++k) {
        double o_step, o_global, o_net, a_step, a_global, a_net;
        std::string o_rest, a_rest;
        original >> o_step >> o_global >> o_net;
        // Only the first three columns are compared. The rest of the line is read away so that the
        // next pass starts at a new record in both files.
        std::getline(original, o_rest);
        adjusted >> a_step >> a_global >> a_net;
        std::getline(adjusted, a_rest);
        ASSERT_TRUE(original && adjusted) << "record " << k + 1;
        EXPECT_EQ(a_step, o_step);
        // The tolerance is relative, so it vanishes for the zeros of the night and is too tight
        // for tiny values rounded in the file. At 400 the adjusted value must be 600 within 0.4.
        if (o_global > 10) {
            EXPECT_NEAR(a_global, 1.5 * o_global, 1e-3 * o_global) << "record " << k + 1;
            ++compared;
        }
    }
    // Guards against a loop that compares next to nothing, for example if the forcing were almost
    // all dark. The year has 8760 records.
    EXPECT_GT(compared, 1000);
    const char* files[] = {"Temperature.txt", "Depth.txt", "Flux.txt"};
    // Running 1qn in the folder writes the same three files again, so the results of the batch are
    // copied out first.
    const fs::path kept = fresh("bright_kept");
    for (const char* f : files) fs::copy_file(folder / f, kept / f);
    run_1qn(folder);
    for (const char* f : files) expect_same_file(kept / f, folder / f);
}

// A row may name any readable file; a file that is not of the kind the column wants is
// described in the summary, never copied into it, and a long path is named once, shortened.
TEST(BatchSafety, FilesOfAnotherKindAreDescribedNotQuoted) {
    const std::string secret = "root:$6$SECRETSALT$" + std::string(80, 'h') + ":19000:0:99999:7:::";
    write_text(inputs() / "shadow", secret + "\ndaemon:*:19000:0:99999:7:::\n");
    // The length of 16 is given because the text holds NUL bytes, at which a plain literal would
    // end: 4 + 3 + 3 + 6 bytes. The literal is split after "\x7f" because the E that follows is a
    // hex digit and would be read as part of the escape.
    write_text(inputs() / "binary", std::string("\x7f"
                                                "ELF\x02\x01\x01\0\0\0SECRET",
                                                16));
    write_text(inputs() / "long_line", std::string(5000, '7') + "SECRET\n");
    const fs::path deep = inputs() / std::string(150, 'd');
    fs::create_directories(deep);
    const fs::path table = inputs() / "foreign.csv";
    write_text(table,
               "name,par,forcing,obs_temperature\n"
               "shadow_par,shadow,,\n"
               "binary_par,binary,,\n"
               "shadow_forcing,lakes/par_B.inf,shadow,\n"
               "long_forcing,lakes/par_B.inf,long_line,\n"
               "shadow_obs,lakes/par_B.inf,,shadow\n"
               "deep,lakes/par_B.inf," +
                   (deep / "forcing_B.txt").string() + ",\n");
    fs::copy_file(inputs() / "forcing_bad.txt", deep / "forcing_B.txt",
                  fs::copy_options::overwrite_existing);
    const fs::path out = fresh("foreign");
    const Outcome o = batch(quoted(table) + " --out " + quoted(out) + " --results none");
    EXPECT_EQ(o.status, 1) << o.output;
    const std::map<std::string, std::string> expected{
        {"shadow_par",
         "does not look like a parameter file (par.inf): its first line begins "
         "\"root:$6$SECR...\""},
        {"binary_par", "does not look like a parameter file (par.inf): its start is binary data"},
        {"shadow_forcing", "does not look like a forcing file: its first line begins"},
        {"long_forcing", "does not look like a forcing file: its first line is over 300 bytes"},
        {"shadow_obs", "does not look like an observation file: its first line begins"},
        {"deep", ":100: "},
    };
    const std::vector<Row> rows = summary_rows(out / "summary.csv");
    ASSERT_EQ(rows.size(), expected.size());
    for (const Row& row : rows) {
        const std::string& message = row.at("message");
        EXPECT_EQ(row.at("status"), "failed") << row.at("name");
        EXPECT_NE(message.find(expected.at(row.at("name"))), std::string::npos)
            << row.at("name") << ": " << message;
        EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
        EXPECT_LT(message.size(), 400u) << message;
    }
    // The deep path once, shortened: its start and its file name, not its middle.
    const std::string& deep_message = rows.back().at("message");
    // The folder name is 150 letters long, so finding all of them would mean that the path was not
    // shortened. The first and the last place of the file name must be the same, which shows that
    // the path is given only once.
    EXPECT_EQ(deep_message.find(std::string(150, 'd')), std::string::npos) << deep_message;
    EXPECT_NE(deep_message.find("...ddd"), std::string::npos) << deep_message;
    EXPECT_EQ(deep_message.find("forcing_B.txt"), deep_message.rfind("forcing_B.txt"))
        << deep_message;
}

TEST(BatchSafety, BadNamesAndPathsRunNothing) {
    // Ten megabytes in a single field check that a message does not repeat the field in full. The
    // output must stay under 1000 bytes, and the failure texts below print at most 300 of them.
    const std::string huge(10 * 1024 * 1024, 'x');
    struct Case {
        std::string table;
        std::string message;
    };
    // The NUL is added as a string of length 1, since a literal with a NUL inside would be cut
    // there. The name of 256 letters is one over the limit of 255.
    const Case cases[] = {
        {"name,par\na,lakes/par_B.inf" + std::string(1, '\0') + "junk\n",
         "runs.csv:2: par: expected a path without a NUL byte, found a NUL byte after "
         "\"lakes/par_B.inf\""},
        {"name,par\n" + std::string(256, 'n') + ",lakes/par_B.inf\n",
         "runs.csv:2: name: expected a name of at most 255 bytes"},
        {"name,par\nsummary.csv,lakes/par_B.inf\n",
         "runs.csv:2: name: expected a name other than those the batch writes"},
        {"name,par\nok,lakes/par_B.inf\nsummary-3.csv,lakes/par_B.inf\n",
         "runs.csv:3: name: expected a name other than those the batch writes"},
        {"name,par\n.quarn.lock,lakes/par_B.inf\n",
         "runs.csv:2: name: expected a name other than those the batch writes"},
        {"name,par\nLake,lakes/par_B.inf\nlake,lakes/par_B.inf\n",
         "runs.csv:3: name: expected a name that differs from every other row's by more than "
         "case"},
        {"name,par\n" + huge + ",lakes/par_B.inf\n", "runs.csv:2: name: expected a name of at"},
        {"name,par\na," + huge + "\n", "runs.csv:2: par: expected an existing file, found \"xxx"},
    };
    for (const Case& c : cases) {
        // This is the same file that mixed_table() writes. The tests do not disturb each other,
        // because that function writes its table afresh on each call.
        const fs::path table = inputs() / "runs.csv";
        write_text(table, c.table);
        const fs::path out = inputs().parent_path() / "refused";
        fs::remove_all(out);
        const Outcome o = batch(quoted(table) + " --out " + quoted(out));
        EXPECT_EQ(o.status, 2) << o.output.substr(0, 300);
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output.substr(0, 300);
        EXPECT_LT(o.output.size(), 1000u) << o.output.substr(0, 300);
        EXPECT_FALSE(fs::exists(out)) << c.message;
    }
}

// A run's folder holds its forcing: copied anywhere, with the inputs of the batch gone, 1qn
// there repeats the run.
TEST(BatchSafety, ARunsFolderCopiedElsewhereStillRuns) {
    const fs::path own_inputs = fresh("copied_inputs");
    fs::create_directories(own_inputs / "lakes");
    fs::copy_file(inputs() / "forcing_B.txt", own_inputs / "forcing_B.txt");
    // The copy keeps the layout of the inputs, because par_B.inf names its forcing as
    // "../forcing_B.txt", relative to the "lakes" folder.
    fs::copy_file(inputs() / "lakes" / "par_B.inf", own_inputs / "lakes" / "par_B.inf");
    fs::copy_file(two_row_table(), own_inputs / "runs.csv");
    const fs::path out = fresh("copied");
    const Outcome o =
        batch(quoted(own_inputs / "runs.csv") + " --out " + quoted(out) + " --results files");
    ASSERT_EQ(o.status, 0) << o.output;
    // The inputs go away after the batch and before 1qn runs, so a run folder that still pointed
    // back at them could not repeat its run.
    fs::remove_all(own_inputs);
    for (const char* name : {"plain_b", "windy_b"}) {
        const fs::path elsewhere = fresh(std::string("copied_elsewhere/") + name);
        fs::copy(out / name, elsewhere, fs::copy_options::recursive);
        // Without this the copied results would still be there, and the comparison could pass even
        // if 1qn wrote nothing.
        for (const char* f : {"Temperature.txt", "Depth.txt", "Flux.txt"})
            fs::remove(elsewhere / f);
        run_1qn(elsewhere);
        for (const char* f : {"Temperature.txt", "Depth.txt", "Flux.txt"})
            expect_same_file(out / name / f, elsewhere / f);
    }
    EXPECT_NE(read_text(out / "plain_b" / "par.inf").find("\r\nforcing.txt"), std::string::npos);
}

// A row that reads a file its own run would write is refused, and the file stays.
TEST(BatchSafety, ARunNeverWritesOverItsOwnInput) {
    const fs::path out = fresh("own_input");
    batch(quoted(two_row_table()) + " --out " + quoted(out) + " --results files");
    const fs::path own = out / "plain_b" / "par.inf";
    const std::string before = read_text(own);
    const fs::path table = inputs() / "own_input.csv";
    // The row is named plain_b, so its run folder is the one that holds the par.inf it reads. The
    // depth of 30 differs from the one in that file, so a rewritten par.inf would not match the
    // text saved above.
    write_text(table, "name,par,lake_depth\nplain_b," + own.string() + ",30\n");
    const Outcome o = batch(quoted(table) + " --out " + quoted(out) + " --results files");
    EXPECT_EQ(o.status, 1) << o.output;
    const std::vector<Row> rows = summary_rows(out / "summary.csv");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("status"), "failed");
    EXPECT_NE(rows[0].at("message").find("an input of the run, which it would write over"),
              std::string::npos)
        << rows[0].at("message");
    EXPECT_EQ(read_text(own), before);
}

// With its output and error streams closed, the summary file, opened first, must not take
// their place: it holds its rows and no progress or end line.
TEST(BatchSafety, ClosedStreamsDoNotWriteIntoTheSummary) {
    // A newly opened file gets the lowest free descriptor. With 2 closed, the first file opened
    // can become descriptor 2, and text meant for the error stream would land in it. With 1 and 2
    // closed it would become 1, and with all three closed, 0. The batch() helper cannot be used
    // here, as it redirects all three streams itself.
    for (const char* closed : {"2>&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
        const fs::path out = fresh("closed_streams");
        const std::string command = "\"" + std::string(QUARN_RUN_DIR) + "/quarn-batch\" " +
                                    quoted(two_row_table()) + " --out " + quoted(out) +
                                    " --results none " + closed;
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0) << closed;
        const std::string text = read_text(out / "summary.csv");
        EXPECT_EQ(text.find("runs done"), std::string::npos) << closed << ": " << text;
        EXPECT_EQ(text.find("runs/s"), std::string::npos) << closed << ": " << text;
        EXPECT_EQ(summary_rows(out / "summary.csv").size(), 2u) << closed;
    }
}

}  // namespace
