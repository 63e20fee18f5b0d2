// `quarn run` of one hourly year (Mendota 2015 from the NLDAS CSV) with results.csv and
// results.nc at 26 depths, beside the same run in memory into a summary: the parts' times.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/physics/physics_warnings.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"

using namespace quarn;
namespace fs = std::filesystem;

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

template <class F>
double best_of(int n, F f) {
    double best = 1e30;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, ms_since(t0));
    }
    return best;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "quarn_run_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path example = QUARN_EXAMPLE_DIR;
    for (const char* name :
         {"lake.yaml", "LakeMendota_NLDAS.csv", "obs_profiles.csv", "obs_ice.csv"}) {
        fs::copy_file(example / name, dir / name);
    }
    const LakeConfig config = read_lake_config((dir / "lake.yaml").string());
    const int repeats = 7;

    // The in-memory run: the whole met table read, then run into a summary. quarn run scans the
    // file (plan_met_run) and streams its records while it writes the files.
    MetRunPlan plan;
    const double scan_ms = best_of(repeats, [&] { plan = plan_met_run(config); });
    MetTable table;
    const double read_ms =
        best_of(repeats, [&] { table = read_met_table(plan.met.file_name, plan.met.options); });
    const LakeParameters params = lake_parameters(plan.parameters, "par.inf");
    const double memory_ms = best_of(repeats, [&] {
        MetForcingSource source(table, params, plan.first_record, config.met_options);
        SummarySink sink;
        IgnoreWarnings warnings;
        run_lake(params, source, sink, warnings);
    });
    const double full_ms = best_of(repeats, [&] { run_lake_config(config); });
    LakeConfig csv_only = config;
    csv_only.write_netcdf = false;
    LakeConfig netcdf_only = config;
    netcdf_only.write_csv = false;
    const double csv_ms = best_of(repeats, [&] { run_lake_config(csv_only); });
    const double netcdf_ms = best_of(repeats, [&] { run_lake_config(netcdf_only); });
    std::printf(
        "quarn run, Mendota 2015 hourly (%ld steps), csv + netcdf at %zu depths, best of %d:\n",
        plan.records, config.depths.size(), repeats);
    std::printf("  reading the met CSV      %8.1f ms (the scan of quarn run: %.1f ms)\n", read_ms,
                scan_ms);
    std::printf("  run in memory (summary)  %8.1f ms\n", memory_ms);
    std::printf(
        "  run_lake_config (all)    %8.1f ms  = %.1f x the in-memory run, %.1f x read + run\n",
        full_ms, full_ms / memory_ms, full_ms / (read_ms + memory_ms));
    std::printf("  csv alone %.1f ms, netcdf alone %.1f ms\n", csv_ms, netcdf_ms);
    fs::remove_all(dir);
    return 0;
}
