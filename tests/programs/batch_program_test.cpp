// The real quarn-batch from the run folder: statuses of good and bad rows, result files equal
// to the model program's, shards and gather, resume, and a bad table refused before any run.
#include "tests/programs/batch_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace quarn::batch_test;
using quarn::test::read_text;
using quarn::test::write_text;

TEST(BatchProgram, EveryRowGetsOneSummaryRowWithItsStatus) {
    const fs::path out = inputs().parent_path() / "mixed";
    fs::remove_all(out);
    const Outcome o = batch(quoted(mixed_table()) + " --out " + quoted(out) + " --threads 3");
    EXPECT_EQ(o.status, 1) << o.output;  // some runs failed
    EXPECT_NE(o.output.find("7 runs done, 3 failed"), std::string::npos) << o.output;
    const std::vector<Row> rows = summary_rows(out / "summary.csv");
    ASSERT_EQ(rows.size(), 7u);
    const char* names[] = {"plain_b",    "deep_a",    "windy_b", "bad_record",
                           "no_forcing", "shallow_a", "runaway"};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].at("name"), names[k]);  // table order, whatever thread finished first
        EXPECT_EQ(rows[k].at("line"), std::to_string(k + 2));
    }
    for (std::size_t k : {0u, 1u, 2u, 5u}) {
        EXPECT_EQ(rows[k].at("status"), "ok") << names[k] << ": " << rows[k].at("message");
        EXPECT_EQ(rows[k].at("steps"), std::to_string(year_steps));
        EXPECT_GE(std::stoi(rows[k].at("ice_winters")), 1)
            << names[k];  // the sample winter freezes
        EXPECT_FALSE(rows[k].at("mean_surface_temp_c").empty());
    }
    EXPECT_EQ(rows[3].at("status"), "failed");
    EXPECT_EQ(rows[3].at("steps"), std::to_string(bad_line - 1));
    EXPECT_NE(rows[3].at("message").find("forcing_bad.txt:100"), std::string::npos)
        << rows[3].at("message");
    EXPECT_TRUE(rows[3].at("mean_surface_temp_c").empty());
    EXPECT_EQ(rows[4].at("status"), "failed");
    EXPECT_NE(rows[4].at("message").find("no_such_file.txt"), std::string::npos)
        << rows[4].at("message");
    // A wind a thousand orders of magnitude too strong, beyond any at a lake: the run stops
    // at the step of the first record holding it, which its message names.
    EXPECT_EQ(rows[6].at("status"), "failed");
    EXPECT_GE(std::stol(rows[6].at("steps")), 0);
    EXPECT_LT(std::stol(rows[6].at("steps")), year_steps);
    EXPECT_NE(rows[6].at("message").find("forcing_B.txt:" +
                                         std::to_string(std::stol(rows[6].at("steps")) + 1)),
              std::string::npos)
        << rows[6].at("message");
    // Different lakes and forcing give different summaries.
    EXPECT_NE(rows[0].at("mean_surface_temp_c"), rows[2].at("mean_surface_temp_c"));
    EXPECT_NE(rows[1].at("mean_mixed_layer_depth_m"), rows[5].at("mean_mixed_layer_depth_m"));
}

TEST(BatchProgram, ResultFilesAreTheModelProgramsByteForByte) {
    const fs::path out = inputs().parent_path() / "files";
    fs::remove_all(out);
    batch(quoted(mixed_table()) + " --out " + quoted(out) + " --results files");
    const char* files[] = {"Temperature.txt", "Depth.txt", "Flux.txt"};

    // The plain row against 1qn on the untouched inputs in a folder of its own.
    const fs::path own = inputs().parent_path() / "files_1qn_plain";
    fs::remove_all(own);
    fs::create_directories(own);
    fs::copy_file(inputs() / "lakes" / "par_B.inf", own / "par.inf");
    fs::copy_file(inputs() / "forcing_B.txt", own / "forcing_B.txt");
    std::string par = read_text(own / "par.inf");
    par.replace(par.find("../forcing_B.txt"), 16, "forcing_B.txt");
    write_text(own / "par.inf", par);
    run_1qn(own);
    for (const char* f : files) expect_same_file(out / "plain_b" / f, own / f);

    // Rows with values put in, adjusted forcing, and the run cut short by a bad record: 1qn on
    // the par.inf the batch left in the run's folder writes the same files.
    for (const char* name : {"deep_a", "shallow_a", "windy_b", "bad_record"}) {
        const fs::path folder = out / name;
        const fs::path kept = inputs().parent_path() / (std::string("files_kept_") + name);
        fs::remove_all(kept);
        fs::create_directories(kept);
        for (const char* f : files) fs::copy_file(folder / f, kept / f);
        run_1qn(folder);
        for (const char* f : files) expect_same_file(kept / f, folder / f);
    }
    EXPECT_NE(read_text(out / "deep_a" / "par.inf").find("\r\n40\r\n"), std::string::npos);
    EXPECT_NE(read_text(out / "windy_b" / "par.inf").find("\r\nforcing_adjusted.txt\r\n"),
              std::string::npos);
}

TEST(BatchProgram, ShardsGatheredGiveTheSummaryOfOneRun) {
    const fs::path one = inputs().parent_path() / "one";
    const fs::path sharded = inputs().parent_path() / "sharded";
    fs::remove_all(one);
    fs::remove_all(sharded);
    batch(quoted(mixed_table()) + " --out " + quoted(one) + " --results none");
    for (int k = 0; k < 4; ++k)
        batch(quoted(mixed_table()) + " --out " + quoted(sharded) + " --results none --shard " +
              std::to_string(k) + "/4");
    EXPECT_EQ(summary_rows(sharded / "summary-1.csv").size(), 2u);  // rows 1 and 5 (from 0)
    EXPECT_EQ(summary_rows(sharded / "summary-3.csv").size(), 1u);  // row 3 only
    EXPECT_FALSE(fs::exists(sharded / "summary.csv"));
    const Outcome g = batch("--gather " + quoted(sharded));
    EXPECT_EQ(g.status, 0) << g.output;
    EXPECT_EQ(summary_rows(sharded / "summary.csv"), summary_rows(one / "summary.csv"));
}

TEST(BatchProgram, ResumeRunsOnlyWhatTheSummaryLacks) {
    const fs::path out = inputs().parent_path() / "resume";
    fs::remove_all(out);
    batch(quoted(mixed_table()) + " --out " + quoted(out) + " --results none");
    const std::string full = read_text(out / "summary.csv");
    const std::vector<Row> expected = summary_rows(out / "summary.csv");
    // Keep the header, two rows and half of the third, as a crash would leave it.
    std::size_t cut = 0;
    for (int k = 0; k < 3; ++k) cut = full.find('\n', cut) + 1;
    write_text(out / "summary.csv", full.substr(0, cut + 10));
    const std::string kept_rows = full.substr(0, cut);

    const Outcome o = batch(quoted(mixed_table()) + " --out " + quoted(out) + " --resume");
    EXPECT_NE(o.output.find("5 runs done, 3 failed, 2 already in the summary"), std::string::npos)
        << o.output;
    const std::string resumed = read_text(out / "summary.csv");
    EXPECT_EQ(resumed.substr(0, cut), kept_rows);  // the two runs were not made again
    EXPECT_EQ(summary_rows(out / "summary.csv"), expected);

    const Outcome again = batch(quoted(mixed_table()) + " --out " + quoted(out) + " --resume");
    EXPECT_NE(again.output.find("0 runs done, 0 failed, 7 already in the summary"),
              std::string::npos)
        << again.output;
    EXPECT_EQ(read_text(out / "summary.csv"), resumed);
}

TEST(BatchProgram, RunsWithObservationsGetTheirSkillScores) {
    // Surface temperatures near the modelled ones, at one line a day through the summer, and
    // an ice-on and ice-off date.
    std::string temperature = "step,depth_m,temp_C\n";
    for (long day = 150; day < 250; ++day)
        temperature +=
            std::to_string(day * 24 + 13) + ",0.5," + std::to_string(12 + day % 7) + "\n";
    write_text(inputs() / "obs_temperature.csv", temperature);
    write_text(inputs() / "obs_ice.csv", "step,event\n3300,ice_off\n7950,ice_on\n");
    const fs::path table = inputs() / "runs_obs.csv";
    write_text(table,
               "name,par,obs_temperature,obs_ice\n"
               "scored,lakes/par_B.inf,obs_temperature.csv,obs_ice.csv\n"
               "ice_only,lakes/par_B.inf,,obs_ice.csv\n"
               "unscored,lakes/par_B.inf,,\n"
               "bad_obs,lakes/par_B.inf," QUARN_TEST_DATA_DIR
               "/observations/bad_temperature_value.csv,\n");
    const fs::path out = inputs().parent_path() / "observed";
    fs::remove_all(out);
    const Outcome o = batch(quoted(table) + " --out " + quoted(out) + " --results none");
    EXPECT_EQ(o.status, 1) << o.output;
    const std::vector<Row> rows = summary_rows(out / "summary.csv");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].at("status"), "failed");  // a bad observation file fails its run
    EXPECT_NE(rows[3].at("message").find("bad_temperature_value.csv:"), std::string::npos)
        << rows[3].at("message");
    EXPECT_EQ(rows[0].at("surface_n"), "100");
    const double rmse = std::stod(rows[0].at("surface_rmse"));
    EXPECT_GT(rmse, 0);
    EXPECT_LT(rmse, 15);
    EXPECT_EQ(rows[0].at("ice_days_n"), "2");
    EXPECT_EQ(rows[0].at("bottom_n"), "0");
    EXPECT_EQ(rows[0].at("bottom_rmse"), "nan");
    EXPECT_EQ(rows[1].at("surface_n"), "0");
    EXPECT_EQ(rows[1].at("ice_days_n"), "2");
    EXPECT_EQ(rows[1].at("ice_days_rmse"), rows[0].at("ice_days_rmse"));
    EXPECT_EQ(rows[2].at("surface_n"), "");  // no observations: no scores
}

// The table shipped with the Lake Mendota example, as the user's guide runs it: three runs
// scored against the lake's observations, the windier and brighter forcing warming the
// too-cold surface (smaller RMSE) and taking the ice off earlier.
TEST(BatchProgram, TheMendotaExampleTableRunsAsTheGuideShows) {
    const fs::path table = fs::path(QUARN_EXAMPLES_DIR) / "mendota" / "runs.csv";
    const fs::path out = inputs().parent_path() / "mendota_example";
    fs::remove_all(out);
    const Outcome o = batch(quoted(table) + " --out " + quoted(out) + " --results none");
    EXPECT_EQ(o.status, 0) << o.output;
    const std::vector<Row> rows = summary_rows(out / "summary.csv");
    ASSERT_EQ(rows.size(), 3u);
    for (const Row& row : rows) {
        EXPECT_EQ(row.at("status"), "ok") << row.at("name") << ": " << row.at("message");
        EXPECT_EQ(row.at("steps"), "8753");
        EXPECT_EQ(row.at("ice_winters"), "1");
        EXPECT_EQ(row.at("ice_thickness_n"), "1");
        EXPECT_GT(std::stol(row.at("surface_n")), 100);
    }
    EXPECT_EQ(rows[0].at("name"), "mendota");
    EXPECT_EQ(rows[1].at("name"), "mendota_windy_bright");
    EXPECT_LT(std::stod(rows[1].at("surface_rmse")), std::stod(rows[0].at("surface_rmse")));
    EXPECT_LT(std::stol(rows[1].at("ice_off_steps")), std::stol(rows[0].at("ice_off_steps")));
    EXPECT_NE(rows[2].at("mean_surface_temp_c"), rows[0].at("mean_surface_temp_c"));
}

TEST(BatchProgram, CtrlCFinishesTheRunsUnderWayAndResumeGoesOn) {
    const long runs = 2000;  // far more than are made before the interrupt
    std::string text = "name,par\n";
    for (long k = 0; k < runs; ++k) text += "lake" + std::to_string(k) + ",lakes/par_B.inf\n";
    const fs::path table = inputs() / "runs_many.csv";
    write_text(table, text);
    const fs::path out = inputs().parent_path() / "interrupted";
    fs::remove_all(out);
    // Start the batch, wait (at most a minute) until some rows are in its summary, press
    // Ctrl-C, and give back its exit status.
    const std::string program = std::string(QUARN_RUN_DIR) + "/quarn-batch";
    const fs::path script = inputs().parent_path() / "interrupt.sh";
    write_text(script, "\"" + program + "\" " + quoted(table) + " --out " + quoted(out) +
                           " --threads 2 --results none > /dev/null 2>&1 < /dev/null &\n"
                           "pid=$!\n"
                           "for i in $(seq 600); do\n"
                           "  [ -f " +
                           quoted(out / "summary.csv") + " ] && [ $(wc -l < " +
                           quoted(out / "summary.csv") +
                           ") -ge 5 ] && break\n"
                           "  sleep 0.1\n"
                           "done\n"
                           "kill -INT $pid\n"
                           "wait $pid\n"
                           "exit $?\n");
    const int raw = std::system(("sh " + quoted(script)).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 130);
    const std::vector<Row> done = summary_rows(out / "summary.csv");
    EXPECT_GE(done.size(), 4u);
    EXPECT_LT(done.size(), std::size_t(runs));
    for (const Row& row : done) EXPECT_EQ(row.at("status"), "ok");  // whole rows only

    const Outcome o = batch(quoted(table) + " --out " + quoted(out) + " --resume");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find(std::to_string(done.size()) + " already in the summary"),
              std::string::npos)
        << o.output;
    const std::vector<Row> all = summary_rows(out / "summary.csv");
    ASSERT_EQ(all.size(), std::size_t(runs));
    for (long k = 0; k < runs; ++k)
        EXPECT_EQ(all[std::size_t(k)].at("name"), "lake" + std::to_string(k));
}

TEST(BatchProgram, BadTableOrArgumentsRunNothing) {
    struct Case {
        std::string table;  // "" : use the mixed table
        std::string extra;
        std::string message;
    };
    const Case cases[] = {
        {"name,par,lake_depth\nok,lakes/par_B.inf,15\nbad,lakes/par_B.inf,deep\n", "",
         "runs.csv:3: lake_depth: expected a number, found \"deep\""},
        {"name,par\nok,lakes/par_B.inf\nok,lakes/par_A.inf\n", "", "runs.csv:3: name:"},
        // Values the model refuses once they are put into the row's par.inf: the table's
        // fault, named by its line and column (or the row, when two values clash).
        {"name,par,lake_depth\nok,lakes/par_B.inf,15\nneg,lakes/par_B.inf,-5\n", "",
         "runs.csv:3: lake_depth: expected a positive depth in metres, found \"-5\""},
        {"name,par,fetch,latitude\nnorth,lakes/par_B.inf,900,95\n", "",
         "runs.csv:2: latitude: expected degrees from -90 to 90"},
        {"name,par,lake_depth\nshallow,lakes/par_B.inf,3\n", "",
         "runs.csv:2: the values of the row do not fit its par.inf: " +
             (inputs() / "lakes" / "par_B.inf").lexically_normal().string() +
             ":16: initial mixed layer depth: expected a depth from 0 to the lake depth of 3 m"},
        {"", "--shard 4/4", "--shard: expected K/N with 0 <= K < N, found \"4/4\""},
        {"", "--results some", "--results: expected files or none"},
    };
    for (const Case& c : cases) {
        const fs::path out = inputs().parent_path() / "refused";
        fs::remove_all(out);
        fs::path table = mixed_table();
        if (!c.table.empty()) {
            table = inputs() / "runs.csv";
            write_text(table, c.table);
        }
        const Outcome o = batch(quoted(table) + " --out " + quoted(out) + " " + c.extra);
        EXPECT_EQ(o.status, 2) << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
        EXPECT_FALSE(fs::exists(out)) << c.message;
    }
}

}  // namespace
