// Throughput of quarn-batch: one-year hourly lakes (8,760 steps each) of varied latitude,
// depth and fetch on the sample generator's forcing, summaries only. Runs the real program
// from the run folder and prints runs and steps per second and the peak memory, for one
// thread and for all cores, and for 100 and for the full number of lakes (memory must not
// grow with the number of runs).
//
//   batch_bench [--lakes N] [--threads N] [--folder DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_run.h"
#include "model/support/csv_text.h"
#include "tools/sample_run.h"

namespace {

namespace fs = std::filesystem;

constexpr long steps_per_lake = 365L * 24;  // one year of hourly records

using Measurement = bench::ChildMeasurement;

// Runs quarn-batch with the arguments, output to /dev/null; wall time and peak RSS.
Measurement run_batch(const std::vector<std::string>& args) {
    return bench::measure_child(std::string(QUARN_RUN_DIR) + "/quarn-batch", args,
                                {std::string(), true});
}

// The runs table of `lakes` lakes, spread over latitude 45-70 N, depth 3-60 m and fetch
// 0.5-20 km, on the hourly Type A and Type B files in turn.
void write_table(const fs::path& path, long lakes) {
    std::ofstream out(path, std::ios::binary);
    out << "name,par,latitude,lake_depth,fetch,initial_ml_depth\n";
    for (long k = 0; k < lakes; ++k) {
        const double latitude = 45.0 + 25.0 * double((k * 37) % 101) / 100.0;
        const double depth = 3.0 + 57.0 * double((k * 53) % 97) / 96.0;
        const double fetch = 500.0 + 19500.0 * double((k * 71) % 89) / 88.0;
        out << "lake" << k << "," << (k % 2 ? "par_a.inf" : "par_b.inf") << "," << latitude << ","
            << depth << "," << fetch << "," << std::min(12.0, 0.5 * depth) << "\n";
    }
}

// Prints the figures of a batch from its summary: the steps actually made, and the failed runs.
void report(const char* what, const fs::path& out, const Measurement& m) {
    std::ifstream in(out / "summary.csv", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<quarn::CsvRecord> rows = quarn::parse_csv(text.str(), "summary.csv");
    double steps = 0;
    long failed = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        steps += std::atof(rows[r].fields.at(4).c_str());
        failed += rows[r].fields.at(2) != "ok";
    }
    const long lakes = rows.empty() ? 0 : long(rows.size() - 1);
    std::printf("%-28s %6ld lakes %8.2f s %9.1f runs/s %8.2f Msteps/s  peak %7ld KiB", what, lakes,
                m.seconds, double(lakes) / m.seconds, steps / m.seconds / 1e6, m.peak_kib);
    if (failed > 0 || m.status != 0) std::printf("  (%ld runs FAILED, exit %d)", failed, m.status);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    long lakes = 1000;
    int threads = int(std::thread::hardware_concurrency());
    fs::path folder = fs::temp_directory_path() / "quarn_batch_bench";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--lakes"))
            lakes = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--threads"))
            threads = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--folder"))
            folder = argv[i + 1];
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (char type : {'A', 'B'}) {
        const std::string forcing = std::string("forcing_") + type + ".txt";
        std::string command = quarn::sample_run::make_forcing_command(
            QUARN_MAKE_SAMPLE_FORCING, type, 1, (folder / forcing).string());
        command += " --step-minutes 60";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "cannot make the forcing: %s\n", command.c_str());
            return 1;
        }
        const std::string par = quarn::sample_run::par_inf_text(
            steps_per_lake, forcing, type == 'A' ? 2 : 1, QUARN_DEFAULT_PAR_FILE, 60);
        std::ofstream(folder / (std::string("par_") + char(type - 'A' + 'a') + ".inf"),
                      std::ios::binary)
            << par;
    }
    const long small = std::min(lakes, 100L);
    write_table(folder / "small.csv", small);
    write_table(folder / "all.csv", lakes);
    const std::string th = std::to_string(threads);
    std::printf(
        "quarn-batch, one-year hourly lakes (%ld steps each), summaries only, "
        "%u hardware threads\n",
        steps_per_lake, std::thread::hardware_concurrency());
    const std::string all = th + " threads";
    report("1 thread", folder / "out1",
           run_batch({(folder / "small.csv").string(), "--out", (folder / "out1").string(),
                      "--threads", "1", "--results", "none"}));
    report(all.c_str(), folder / "out2",
           run_batch({(folder / "small.csv").string(), "--out", (folder / "out2").string(),
                      "--threads", th, "--results", "none"}));
    report(all.c_str(), folder / "out3",
           run_batch({(folder / "all.csv").string(), "--out", (folder / "out3").string(),
                      "--threads", th, "--results", "none"}));
    fs::remove_all(folder);
    return 0;
}
