// Cost of each physics option: a one-year hourly run from memory into the summary sink with
// every option off, each option alone and both, and the extra time per step against off.
//
//   physics_options_bench [--repeat N] [--type A|B] [--forcing FILE]
//
// --forcing runs a forcing file of your own (hourly, first Julian day 1) instead of the
// generated year, e.g. examples/mendota/forcing_typeB.txt.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_year.h"
#include "model/formats/parameter_file.h"
#include "model/formats/parameter_set.h"
#include "model/physics/physics_options.h"
#include "model/physics/step_workspace.h"
#include "model/physics/surface_exchange.h"
#include "model/physics/thermocline_diffusion.h"
#include "model/run/forcing_source.h"
#include "model/run/run_lake.h"

namespace {

using namespace quarn;

using bench::seconds_since;

struct Timing {
    double best = 1e300;  // s
    RunSummary summary;
};

Timing time_runs(const LakeParameters& params, const PhysicsOptions& options,
                 const ForcingTable& table, int repeat) {
    Timing t;
    for (int r = 0; r < repeat; ++r) {
        const auto start = std::chrono::steady_clock::now();
        MemoryForcingSource source(table, params);
        SummarySink sink;
        IgnoreWarnings warnings;
        run_lake(params, options, source, sink, warnings);
        t.best = std::min(t.best, seconds_since(start));
        t.summary = sink.summary();
    }
    return t;
}

// The surface exchange of every step of a run, its inputs replayed from the run's states:
// best time of `repeat` passes over the steps with the given options.
double exchange_seconds(const LakeParameters& params, const PhysicsOptions& run_options,
                        const PhysicsOptions& options, const ForcingTable& table, int repeat) {
    MemoryForcingSource source(table, params);
    ColumnSink sink;
    IgnoreWarnings warnings;
    run_lake(params, run_options, source, sink, warnings);
    std::vector<ForcingRecord> records(sink.states.size());
    LakeState initial;
    MemoryForcingSource replay(table, params);
    replay.first(records[0], initial);
    for (std::size_t i = 1; i < records.size(); ++i) {
        records[i] = records[i - 1];
        replay.next(sink.states[i].surface_temp, records[i]);
    }
    double best = 1e300;
    double sum = 0;
    for (int r = 0; r < repeat; ++r) {
        auto workspace = std::make_unique<StepWorkspace>();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < records.size(); ++i) {
            const ForcingRecord& f = records[i];
            const LakeState& s = sink.states[i];
            sum +=
                surface_exchange(params, f.wind_speed, f.air_temp, f.air_humidity, s.surface_temp,
                                 f.air_pressure, s.ice_thickness, workspace->roughness_memory,
                                 options, &workspace->capped_exchange_memory)
                    .sensible_heat_flux;
        }
        best = std::min(best, seconds_since(start));
    }
    if (sum == 0.123) std::printf(" ");  // keeps the loop
    return best;
}

struct DiffusionWork {
    long steps = 0;      // open-water steps under stable stratification
    double seconds = 0;  // best time of the exchanges of those steps
};

// The exchange across the thermocline of every open-water step of a run with `options`,
// replayed from the run's states: best time of `repeat` passes.
DiffusionWork diffusion_work(const LakeParameters& params, const PhysicsOptions& options,
                             const ForcingTable& table, int repeat) {
    MemoryForcingSource source(table, params);
    ColumnSink sink;
    IgnoreWarnings warnings;
    run_lake(params, options, source, sink, warnings);
    DiffusionWork work;
    work.seconds = 1e300;
    double sum = 0;
    const double dt = params.time_step;
    for (int r = 0; r < repeat; ++r) {
        long steps = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const LakeState& s : sink.states) {
            if (s.ice_thickness > 0 || !(s.mixed_layer_depth < params.lake_depth)) continue;
            const ThermoclineExchange e =
                thermocline_exchange(options, s.mean_water_temp, s.mixed_layer_temp, s.bottom_temp,
                                     s.mixed_layer_depth, s.shape_factor, params.lake_depth, dt);
            sum += e.bottom_temp;
            if (e.diffusivity > 0) ++steps;
        }
        work.seconds = std::min(work.seconds, seconds_since(start));
        work.steps = steps;
    }
    if (sum == 0.123) std::printf(" ");  // keeps the loop
    return work;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::YearBenchArguments arguments = bench::year_bench_arguments(argc, argv);
    const int repeat = arguments.repeat;
    const int type = arguments.type;
    const ForcingTable table = bench::year_bench_forcing(arguments);
    const long records = table.records();
    const LakeParameters params =
        lake_parameters(bench::mendota_like_lake(type, records, "forcing.txt"), "par.inf");

    PhysicsOptions diffusion;
    diffusion.thermocline_diffusion = true;
    PhysicsOptions stable;
    stable.stable_surface_layer = true;
    PhysicsOptions both = diffusion;
    both.stable_surface_layer = true;
    const struct {
        const char* name;
        PhysicsOptions options;
    } cases[] = {{"all off", PhysicsOptions{}},
                 {"thermocline_diffusion", diffusion},
                 {"stable_surface_layer", stable},
                 {"both", both}};

    std::printf("physics_options_bench: Type %s, %ld hourly records, best of %d runs each\n",
                type == forcing_type_a ? "A" : "B", records, repeat);
    // Interleaved rounds, so that a slower spell of the machine falls on every case alike.
    Timing timings[4];
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 4; ++k) {
            const Timing t = time_runs(params, cases[k].options, table, repeat);
            if (t.best < timings[k].best) timings[k] = t;
        }
    const double off = timings[0].best;
    for (int k = 0; k < 4; ++k) {
        const double s = timings[k].best;
        std::printf(
            "  %-22s %7.2f ms, %5.0f ns/step, %+6.1f %% of the step with every option off"
            " (max surface %.1f C, max ice %.2f m)\n",
            cases[k].name, 1e3 * s, 1e9 * s / records, 100 * (s - off) / off,
            timings[k].summary.max_surface_temp_c, timings[k].summary.max_ice_thickness_m);
    }
    // A run with the stable surface layer takes another road through the year (a warmer
    // spring, more hours of unstable air, whose stability takes an iteration): part of its
    // extra time is that road, not the option's own work. The option's own work: the
    // exchange of the same steps (the states of the run with the option) with and without it.
    const double with_option = exchange_seconds(params, stable, stable, table, repeat);
    const double without = exchange_seconds(params, stable, PhysicsOptions{}, table, repeat);
    std::printf(
        "  stable_surface_layer on the same steps: exchange %.2f ms with, %.2f ms without,"
        " %+5.1f %% of the step with every option off\n",
        1e3 * with_option, 1e3 * without, 100 * (with_option - without) / off);
    // The road in the exchange: the exchange without the option over the steps of the run with
    // it, against the steps of the run with every option off (the same code, other air).
    const double off_steps =
        exchange_seconds(params, PhysicsOptions{}, PhysicsOptions{}, table, repeat);
    std::printf(
        "  stable_surface_layer's road: exchange without it %.2f ms on its steps, %.2f ms on"
        " those of the run with every option off, %+5.1f %% of the step\n",
        1e3 * without, 1e3 * off_steps, 100 * (without - off_steps) / off);
    // The diffusion's own work: the exchange across the thermocline replayed over the open-water
    // stratified steps of the run with it, alone and with the stable layer (whose warmer
    // spring stratifies the lake for longer).
    for (const PhysicsOptions* o : {&diffusion, &both}) {
        const DiffusionWork d = diffusion_work(params, *o, table, repeat);
        std::printf(
            "  thermocline_diffusion's own work in the run with %s: %ld stratified steps,"
            " %.1f us, %.1f ns a stratified step, %+5.1f %% of the step with every option off\n",
            o == &both ? "both" : "it alone", d.steps, 1e6 * d.seconds,
            1e9 * d.seconds / std::max(1L, d.steps), 100 * d.seconds / off);
    }
    // What is left of both's extra time besides the exchanges: the lake's other road.
    const double both_without = exchange_seconds(params, both, PhysicsOptions{}, table, repeat);
    const double both_with = exchange_seconds(params, both, stable, table, repeat);
    std::printf(
        "  both: the surface exchange's road %+5.1f %%, the stable layer's own work %+5.1f %%"
        " of the step\n",
        100 * (both_without - off_steps) / off, 100 * (both_with - both_without) / off);
    return 0;
}
