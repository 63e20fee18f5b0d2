// Speed of the lake physics alone (surface exchange and lake step, no files): ten years of
// hourly steps on an in-memory forcing that takes the turbulent branches of the surface
// exchange as measured forcing does (realistic_forcing.h).
//
//   model_physics_bench [--repeat N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/formats/forcing_file.h"
#include "model/formats/lake_parameters.h"
#include "model/physics/lake_step.h"
#include "model/physics/moist_air.h"
#include "model/physics/surface_exchange.h"
#include "model/support/console.h"
#include "realistic_forcing.h"

namespace {

using namespace quarn;

// One step's forcing as the driver hands it to the physics; longwave is the record's net
// long-wave flux plus the emission of its measured surface (the step subtracts the emission
// of the modelled surface, as the driver does for Type B).
struct Forcing {
    double wind, air_temp, humidity, pressure, solar, longwave;
};

// Realistic hourly Type B forcing (see realistic_forcing.h), derived as the file reader does.
std::vector<Forcing> make_forcing(int steps, const LakeParameters& lake) {
    const ForcingTable table = bench::realistic_forcing(forcing_type_b, steps);
    std::vector<Forcing> f(static_cast<std::size_t>(steps));
    RadiationClock clock{};
    for (int i = 0; i < steps; ++i) {
        ForcingRecord r;
        record_from_columns(table.row(i), forcing_type_b, r);
        complete_record_radiation(clock, lake, 0, false, 1, r);
        f[static_cast<std::size_t>(i)] = {
            r.wind_speed,       r.air_temp,
            r.air_humidity,     r.air_pressure,
            r.global_radiation, r.record_net_longwave + surface_emission(r.measured_surface_temp)};
    }
    return f;
}

LakeParameters bench_lake() {
    LakeParameters p;
    p.wind_height = 10;
    p.temperature_height = 2;
    p.lake_depth = 15;
    p.sediment_edge_depth = 5;
    p.fetch = 5000;
    p.water_albedo = 0.07;
    p.ice_albedo = 0.6;
    p.snow_albedo = 0.6;
    p.time_step = 3600;
    p.forcing_type = forcing_type_b;
    p.water_optics = water_optics_for_code(0);
    p.coriolis_parameter = 1.458e-4 * std::sin(59.42 * 3.1415927 / 180);
    p.sediments_on = true;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    if (argc == 3 && !std::strcmp(argv[1], "--repeat")) repeat = std::max(1, std::atoi(argv[2]));
    const int steps = 10 * 365 * 24;
    const LakeParameters lake = bench_lake();
    const std::vector<Forcing> forcing = make_forcing(steps, lake);
    RecordingConsole console;

    double best = 1e300;
    double checksum = 0;
    for (int r = 0; r < repeat; ++r) {
        LakeState s;
        s.mixed_layer_temp = s.bottom_temp = s.mean_water_temp = 277.15;
        s.snow_surface_temp = s.ice_surface_temp = 273.15;
        s.shape_factor = 0.5;
        s.mixed_layer_depth = lake.lake_depth;
        s.sediment_layer_depth = 5;
        s.sediment_layer_temp = 278.13;
        s.surface_temp = s.mixed_layer_temp;
        StepWorkspace ws{};
        const auto start = std::chrono::steady_clock::now();
        for (const Forcing& f : forcing) {
            // As the driver calls it: the Charnock parameters kept in the workspace.
            const SurfaceFluxes x =
                surface_exchange(lake, f.wind, f.air_temp, f.humidity, s.surface_temp, f.pressure,
                                 s.ice_thickness, ws.roughness_memory);
            const double q = f.longwave - surface_emission(s.surface_temp) - x.sensible_heat_flux -
                             x.latent_heat_flux;
            s = lake_step(ws, lake, 0, f.solar, q, std::sqrt(-x.momentum_flux / 1000), s, console)
                    .next;
        }
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        checksum = s.mean_water_temp;
    }
    std::printf(
        "model_physics_bench: %d steps, best of %d: %.3f s, %.0f steps/s, %.0f ns/step"
        " (final mean water %.3f K)\n",
        steps, repeat, best, steps / best, 1e9 * best / steps, checksum);
    return 0;
}
