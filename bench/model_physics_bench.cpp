// Speed of the lake physics alone (surface exchange and lake step, no files): ten years of
// 30-minute steps on an in-memory forcing with daily and seasonal cycles.
//
//   model_physics_bench [--repeat N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/console.h"
#include "model/lake_parameters.h"
#include "model/physics/lake_step.h"
#include "model/physics/moist_air.h"
#include "model/physics/surface_exchange.h"

namespace {

using namespace quarn;

struct Forcing {
    double wind, air_temp, humidity, pressure, solar, longwave;
};

constexpr double pi = 3.141592653589793;

std::vector<Forcing> make_forcing(int steps) {
    std::vector<Forcing> f(steps);
    for (int i = 0; i < steps; ++i) {
        const double day = i / 48.0;
        const double season = std::cos(2 * pi * (day - 200) / 365);
        const double hour = std::fmod(day, 1.0);
        const double air = 277.15 + 14 * season + 4 * std::sin(2 * pi * (hour - 0.375));
        const double p = 101325;
        const double e = 0.75 * sat_vapour_pressure(air, 0);
        f[i].wind = 3.5 + 2.5 * std::sin(2 * pi * day / 3.7) + 1.5 * std::sin(2 * pi * day / 0.61);
        f[i].air_temp = air;
        f[i].humidity = specific_humidity(e, p);
        f[i].pressure = p;
        f[i].solar = std::max(0.0, (450 + 350 * season) * std::sin(2 * pi * (hour - 0.25)));
        f[i].longwave = -60 - 20 * std::sin(2 * pi * day / 5.3);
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
    p.time_step = 1800;
    p.water_optics = water_optics_for_code(0);
    p.coriolis_parameter = 1.458e-4 * std::sin(59.42 * 3.1415927 / 180);
    p.sediments_on = true;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    if (argc == 3 && !std::strcmp(argv[1], "--repeat")) repeat = std::max(1, std::atoi(argv[2]));
    const int steps = 10 * 365 * 48;
    const std::vector<Forcing> forcing = make_forcing(steps);
    const LakeParameters lake = bench_lake();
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
            const double q = f.longwave - x.sensible_heat_flux - x.latent_heat_flux;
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
