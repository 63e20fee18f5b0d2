// What the tests of the real quarn-batch share: generated inputs made once per test program
// (in the folder QUARN_BATCH_TEST_FOLDER of the test output), the program run with arguments,
// its summaries read back, and 1qn run in a result folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/support/csv_text.h"
#include "tests/text_files.h"
#include "tools/sample_run.h"

namespace quarn::batch_test {

namespace fs = std::filesystem;
using quarn::test::read_text;
using quarn::test::write_text;

constexpr long year_steps = 365L * 24;  // one year of hourly records
constexpr long bad_line = 100;          // the line of forcing_bad.txt that holds "5x"

// The inputs every test shares, made once: an hourly year of Type A and Type B forcing, a
// copy with a bad value, and "par.inf" files for them in a subfolder.
inline const fs::path& inputs() {
    static const fs::path folder = [] {
        const fs::path f = fs::path(QUARN_TEST_OUTPUT_DIR) / QUARN_BATCH_TEST_FOLDER / "inputs";
        fs::remove_all(f);
        fs::create_directories(f / "lakes");
        for (char type : {'A', 'B'}) {
            const std::string name = std::string("forcing_") + type + ".txt";
            const std::string command =
                quarn::sample_run::make_forcing_command(QUARN_MAKE_SAMPLE_FORCING, type, 1,
                                                        (f / name).string()) +
                " --step-minutes 60";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            write_text(f / "lakes" / (std::string("par_") + type + ".inf"),
                       quarn::sample_run::par_inf_text(
                           year_steps, "../" + name, type == 'A' ? 2 : 1,
                           QUARN_TEST_DATA_DIR "/par_front_end_defaults.inf", 60));
        }
        std::istringstream in(read_text(f / "forcing_B.txt"));
        std::string bad, line;
        for (long k = 1; std::getline(in, line); ++k) {
            if (k == bad_line) line = "100 0 -40 5x 4 4.5 3\r";
            bad += line + "\n";
        }
        write_text(f / "forcing_bad.txt", bad);
        write_text(
            f / "lakes" / "par_missing_forcing.inf",
            quarn::sample_run::par_inf_text(year_steps, "no_such_file.txt", 1,
                                            QUARN_TEST_DATA_DIR "/par_front_end_defaults.inf", 60));
        return f;
    }();
    return folder;
}

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs quarn-batch with the arguments (paths as given) and returns its exit status and output.
inline Outcome batch(const std::string& arguments) {
    const fs::path log = inputs().parent_path() / "batch_output.txt";
    const std::string command = "\"" + std::string(QUARN_RUN_DIR) + "/quarn-batch\" " + arguments +
                                " < /dev/null > \"" + log.string() + "\" 2>&1";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(log)};
}

inline std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// The summary as rows of fields by column name, without the wall-time column (a shard's
// first and end lines are not rows).
using Row = std::map<std::string, std::string>;
inline std::vector<Row> summary_rows(const fs::path& path) {
    std::vector<quarn::CsvRecord> records = quarn::parse_csv(read_text(path), path.string());
    const auto shard_line = [](const quarn::CsvRecord& r) {
        return r.fields.size() == 1 && r.fields[0].rfind("# ", 0) == 0;
    };
    records.erase(std::remove_if(records.begin(), records.end(), shard_line), records.end());
    std::vector<Row> rows;
    for (std::size_t r = 1; r < records.size(); ++r) {
        Row row;
        for (std::size_t k = 0; k < records[0].fields.size(); ++k)
            if (records[0].fields[k] != "seconds")
                row[records[0].fields[k]] = records[r].fields.at(k);
        rows.push_back(row);
    }
    return rows;
}

// A table of good and failing runs, written beside the inputs.
inline fs::path mixed_table() {
    const fs::path path = inputs() / "runs.csv";
    write_text(path,
               "name,par,forcing,latitude,lake_depth,fetch,initial_ml_depth,wind_factor,"
               "air_temperature_offset\n"
               "plain_b,lakes/par_B.inf,,,,,,,\n"
               "deep_a,lakes/par_A.inf,,52.5,40,12000,,,\n"
               "windy_b,lakes/par_B.inf,,,,,,1.3,-1.5\n"
               "bad_record,lakes/par_B.inf,forcing_bad.txt,,,,,,\n"
               "no_forcing,lakes/par_missing_forcing.inf,,,,,,,\n"
               "shallow_a,lakes/par_A.inf,forcing_A.txt,,3,800,2,,\n"
               "runaway,lakes/par_B.inf,,,,,,1e300,\n");
    return path;
}

inline void expect_same_file(const fs::path& a, const fs::path& b) {
    const std::string ta = read_text(a), tb = read_text(b);
    EXPECT_GT(ta.size(), 0u) << a;
    EXPECT_TRUE(ta == tb) << a << " differs from " << b;
}

// Runs the model program in `folder` on its par.inf.
inline void run_1qn(const fs::path& folder) {
    fs::copy_file(fs::path(QUARN_RUN_DIR) / "1qn", folder / "1qn",
                  fs::copy_options::overwrite_existing);
    const std::string command = "cd " + quoted(folder) + " && ./1qn < /dev/null > console.txt 2>&1";
    std::system(command.c_str());
}

}  // namespace quarn::batch_test
