// Speed of a one-year hourly run from memory into the summary sink (the physics plus
// little else), next to 1qn end to end on the same forcing written as a file.
//
//   library_run_bench [--repeat N] [--type A|B] [--forcing FILE]
//
// --forcing runs a forcing file of your own (hourly, first Julian day 1) instead of the
// generated year. Also prints the share of steps on the turbulent branch of the surface
// exchange, which is what makes a step expensive.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_clock.h"
#include "bench_year.h"
#include "child_run.h"
#include "model/formats/parameter_file.h"
#include "model/physics/lake_step.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"
#include "model/physics/surface_exchange.h"
#include "model/run/forcing_source.h"
#include "model/run/run_lake.h"
#include "model/run/run_steps.h"

namespace {

using namespace quarn;

using quarn::bench::mendota_like_lake;
using quarn::bench::seconds_since;

// A run's states and the forcing records its steps took (made once, for the two figures
// below): the run into a column sink, then its forcing replayed on the run's surface
// temperatures as the driver feeds them back.
struct ReplayedRun {
    std::vector<LakeState> states;
    std::vector<ForcingRecord> records;
    LakeState initial;
};

ReplayedRun replayed_run(const LakeParameters& p, const ForcingTable& t) {
    MemoryForcingSource source(t, p);
    ColumnSink sink;
    IgnoreWarnings warnings;
    run_steps(p, source, sink, warnings);
    ReplayedRun run;
    run.states = std::move(sink.states);
    run.records.resize(run.states.size());
    MemoryForcingSource replay(t, p);
    replay.first(run.records[0], run.initial);
    for (std::size_t i = 1; i < run.records.size(); ++i) {
        run.records[i] = run.records[i - 1];
        replay.next(run.states[i].surface_temp, run.records[i]);
    }
    return run;
}

// Share of steps whose surface exchange takes the turbulent branch (wind at least 0.01 m/s
// and a bulk Richardson number below the critical one), from the states of a run.
double turbulent_share(const LakeParameters& p, const ReplayedRun& run) {
    const double zu = p.wind_height, zt = p.temperature_height, ratio = zt / zu;
    long turbulent = 0;
    for (std::size_t i = 0; i < run.states.size(); ++i) {
        const LakeState& s = run.states[i];
        const ForcingRecord& r = run.records[i];
        const double qs =
            specific_humidity(sat_vapour_pressure(s.surface_temp, s.ice_thickness), r.air_pressure);
        const double u = std::max(r.wind_speed, 0.01);
        const double ri = ((r.air_temp - s.surface_temp) / s.surface_temp +
                           (r.air_humidity - qs) * 0.6077686814143877) *
                          9.81 / (u * u) * zu;
        if (!(r.wind_speed < 0.01 || ri > 0.2 * ratio - 1e-4)) ++turbulent;
    }
    return double(turbulent) / double(run.states.size());
}

// The physics alone on the records of the run (made beforehand): surface exchange, the
// driver's three sums and lake_step, as run_lake calls them, without source, sink or checks.
double physics_alone_seconds(const LakeParameters& p, const ReplayedRun& run, int repeat) {
    IgnoreWarnings warnings;
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const auto start = std::chrono::steady_clock::now();
        LakeState s = run.initial;
        StepWorkspace ws{};
        for (const ForcingRecord& f : run.records) {
            const SurfaceFluxes x =
                surface_exchange(p, f.wind_speed, f.air_temp, f.air_humidity, s.surface_temp,
                                 f.air_pressure, s.ice_thickness, ws.roughness_memory);
            double lw = f.record_net_longwave;
            if (p.forcing_type == forcing_type_b) {
                lw = f.record_net_longwave + surface_emission(f.measured_surface_temp) -
                     surface_emission(s.surface_temp);
            }
            s = lake_step(ws, p, 0, f.global_radiation,
                          lw - x.sensible_heat_flux - x.latent_heat_flux,
                          std::sqrt(-x.momentum_flux / physics::water_density), s, warnings)
                    .next;
        }
        best = std::min(best, seconds_since(start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const quarn::bench::YearBenchArguments arguments =
        quarn::bench::year_bench_arguments(argc, argv);
    const int repeat = arguments.repeat;
    const int type = arguments.type;
    const ForcingTable table = quarn::bench::year_bench_forcing(arguments);
    const long records = table.records();

    // The file run needs a folder with par.inf and the forcing written out.
    char folder_pattern[] = "/tmp/library_run_bench_XXXXXX";
    const std::string folder = ::mkdtemp(folder_pattern);
    write_forcing_table(table, folder + "/forcing.txt");
    const ParameterSet set = mendota_like_lake(type, records, "forcing.txt");
    write_parameter_set(set, folder + "/par.inf");
    const LakeParameters params = lake_parameters(set, "par.inf");

    double best = 1e300;
    RunSummary summary;
    for (int r = 0; r < repeat; ++r) {
        const auto start = std::chrono::steady_clock::now();
        MemoryForcingSource source(table, params);
        SummarySink sink;
        IgnoreWarnings warnings;
        run_steps(params, source, sink, warnings);
        best = std::min(best, seconds_since(start));
        summary = sink.summary();
    }
    const ReplayedRun replayed = replayed_run(params, table);
    std::printf("library_run_bench: Type %s, %ld hourly records, %.0f%% of steps turbulent\n",
                type == forcing_type_a ? "A" : "B", records,
                100 * turbulent_share(params, replayed));
    std::printf(
        "  memory -> summary sink: best of %d %.2f ms, %.2f million steps/s, %.0f ns/step"
        " (max ice %.2f m, max surface %.1f C)\n",
        repeat, 1e3 * best, records / best / 1e6, 1e9 * best / records, summary.max_ice_thickness_m,
        summary.max_surface_temp_c);

    const double physics = physics_alone_seconds(params, replayed, repeat);
    std::printf(
        "  the physics alone:      best of %d %.2f ms, %.2f million steps/s, %.0f ns/step\n",
        repeat, 1e3 * physics, records / physics / 1e6, 1e9 * physics / records);

    // 1qn end to end (start, par.inf, reading the forcing, console, the three files).
    const std::string program = std::string(QUARN_RUN_DIR) + "/1qn";
    double best_program = 1e300;
    for (int r = 0; r < std::max(3, repeat / 2); ++r) {
        std::fflush(stdout);
        const ::bench::ChildMeasurement run = ::bench::measure_child(program, {}, {folder});
        if (run.status != 0) {
            std::printf("  1qn failed (status %d)\n", run.status);
            return 1;
        }
        best_program = std::min(best_program, run.seconds);
    }
    std::printf(
        "  1qn end to end:         best of %d %.2f ms, %.2f million steps/s, %.0f ns/step\n",
        std::max(3, repeat / 2), 1e3 * best_program, records / best_program / 1e6,
        1e9 * best_program / records);
    // Lakes side by side: runs per second on 1 thread and on `threads` threads.
    auto throughput = [&](int threads) {
        const int runs_per_thread = 8;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int k = 0; k < threads; ++k) {
            pool.emplace_back([&, k] {
                for (int j = 0; j < runs_per_thread; ++j) {
                    LakeParameters lake = params;
                    lake.lake_depth = 10 + (k + j) % 7 * 3;  // different lakes
                    lake.initial_ml_depth = lake.lake_depth;
                    MemoryForcingSource source(table, lake);
                    SummarySink sink;
                    IgnoreWarnings warnings;
                    run_steps(lake, source, sink, warnings);
                }
            });
        }
        for (std::thread& t : pool) t.join();
        return threads * runs_per_thread / seconds_since(start);
    };
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const double one = std::max(throughput(1), throughput(1));
    const double many = std::max(throughput(threads), throughput(threads));
    double load = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    std::printf(
        "  threads: 1 thread %.0f runs/s, %d threads %.0f runs/s: %.1f times"
        " (load average %.1f before; other work on the machine lowers the figure)\n",
        one, threads, many, many / one, load);

    const std::string cleanup = "rm -rf '" + folder + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
