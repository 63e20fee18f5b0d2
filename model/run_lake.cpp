// The time loop of a run.
#include "model/run_lake.h"

#include <cmath>
#include <cstddef>

#include "model/physics/lake_step.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"
#include "model/physics/surface_exchange.h"

namespace quarn {
namespace {

using physics::water_density;

// The values of a step that must be finite, in the order of run_lake's list, with their
// names for the message.
constexpr const char* checked_names[] = {
    "air humidity",
    "air temperature",
    "wind speed",
    "global radiation",
    "net long-wave radiation of the record",
    "momentum flux",
    "sensible heat flux",
    "latent heat flux",
    "net long-wave radiation",
    "water friction velocity",
    "surface temperature",
    "mixed layer temperature",
    "mean water temperature",
    "bottom temperature",
    "mixed layer depth",
    "shape factor",
    "ice thickness",
    "ice surface temperature",
    "snow thickness",
    "snow surface temperature",
    "sediment layer temperature",
    "sediment layer depth",
    "bottom heat flux",
    "long-wave emission of the new surface temperature",
};
constexpr std::size_t checked_count = sizeof checked_names / sizeof checked_names[0];

// Whether every value is finite. x - x is 0 for every finite x and NaN otherwise, so sums of
// these tell it without a test per value; four partial sums keep the chain of additions short.
bool all_finite(const double (&values)[checked_count]) {
    double a = 0, b = 0, c = 0, d = 0;
    std::size_t i = 0;
    for (; i + 4 <= checked_count; i += 4) {
        a += values[i] - values[i];
        b += values[i + 1] - values[i + 1];
        c += values[i + 2] - values[i + 2];
        d += values[i + 3] - values[i + 3];
    }
    for (; i < checked_count; ++i) a += values[i] - values[i];
    return (a + b) + (c + d) == 0;
}

// The place in the list of the first value that is not finite.
std::size_t first_non_finite(const double (&values)[checked_count]) {
    std::size_t i = 0;
    while (i + 1 < checked_count && std::isfinite(values[i])) ++i;
    return i;
}

std::string value_text(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "+infinity" : "-infinity";
}

}  // namespace

RunStopped::RunStopped(const InputError& cause, long long steps, Reason why, bool first)
    : InputError(cause), steps_done(steps), reason(why), first_record(first) {}

RunStopped::RunStopped(InputPlace where, std::string message, long long steps)
    : InputError(std::move(where), std::move(message)),
      steps_done(steps),
      reason(Reason::non_finite),
      first_record(false) {}

namespace {

// The time loop, for any source and sink; made for the final classes too, so that their
// per-step calls are direct and can be inlined.
template <class Source, class Sink>
RunOutcome run_steps(const LakeParameters& params, Source& forcing, Sink& sink,
                     PhysicsWarnings& warnings, StepObserver* observer) {
    ForcingRecord record;
    LakeState state;
    try {
        forcing.first(record, state);
    } catch (const InputError& e) {
        throw RunStopped(e, 0, RunStopped::Reason::bad_record, true);
    }
    StepWorkspace workspace{};

    const long long last_step = params.step_count;
    for (long long i = 0; i <= last_step; ++i) {
        const SurfaceFluxes fluxes = surface_exchange(
            params, record.wind_speed, record.air_temp, record.air_humidity, state.surface_temp,
            record.air_pressure, state.ice_thickness, workspace.roughness_memory);
        const double water_friction_velocity = std::sqrt(-fluxes.momentum_flux / water_density);
        double net_longwave = record.record_net_longwave;
        if (params.forcing_type == forcing_type_b) {
            // The emission of the measured surface is replaced by that of the modelled one.
            // Summed left to right: (record + measured emission) - modelled emission.
            net_longwave = record.record_net_longwave +
                           surface_emission(record.measured_surface_temp) -
                           surface_emission(state.surface_temp);
        }
        StepFluxes step_fluxes;
        step_fluxes.net_longwave = net_longwave;
        step_fluxes.sensible_heat_flux = fluxes.sensible_heat_flux;
        step_fluxes.latent_heat_flux = fluxes.latent_heat_flux;
        step_fluxes.surface_heat_flux =
            net_longwave - fluxes.sensible_heat_flux - fluxes.latent_heat_flux;
        step_fluxes.solar_in = record.global_radiation;

        const LakeStepResult next =
            lake_step(workspace, params, record.snowfall_rate, step_fluxes.solar_in,
                      step_fluxes.surface_heat_flux, water_friction_velocity, state, warnings);

        const LakeState& n = next.next;
        const double checked[checked_count] = {
            record.air_humidity,
            record.air_temp,
            record.wind_speed,
            record.global_radiation,
            record.record_net_longwave,
            fluxes.momentum_flux,
            fluxes.sensible_heat_flux,
            fluxes.latent_heat_flux,
            net_longwave,
            water_friction_velocity,
            n.surface_temp,
            n.mixed_layer_temp,
            n.mean_water_temp,
            n.bottom_temp,
            n.mixed_layer_depth,
            n.shape_factor,
            n.ice_thickness,
            n.ice_surface_temp,
            n.snow_thickness,
            n.snow_surface_temp,
            n.sediment_layer_temp,
            n.sediment_layer_depth,
            next.bottom_heat_flux,
            // The next step's long-wave balance takes the fourth power of the new surface
            // temperature: a record that drives it beyond any lake is the one to name.
            surface_emission(n.surface_temp),
        };
        if (!all_finite(checked)) {
            const std::size_t bad = first_non_finite(checked);
            const std::string name = checked_names[bad];
            const std::string found = value_text(checked[bad]);
            const RecordPlace place = forcing.last_place();
            RunStopped stop({place.file, place.line, place.line > 0 ? 0 : place.record},
                            "step " + std::to_string(i + 1) + ": the " + name + " is " + found +
                                " with this forcing record; the run stops before this step",
                            i);
            stop.field = name;
            stop.found = found;
            throw stop;
        }
        if (observer != nullptr) observer->step_done(i);
        sink.step(i, state, step_fluxes);
        state = n;

        if (i + 1 <= last_step) {
            try {
                forcing.next_from_state(state, record);
            } catch (const InputError& e) {
                throw RunStopped(e, i + 1, RunStopped::Reason::bad_record, false);
            }
        }
    }
    sink.finish();
    return {last_step >= 0 ? last_step + 1 : 0};
}

}  // namespace

RunOutcome run_lake(const LakeParameters& params, ForcingSource& forcing, ResultSink& sink,
                    PhysicsWarnings& warnings, StepObserver* observer) {
    // The runs of sweeps and calibrations: records from memory into the summary.
    if (auto* memory = dynamic_cast<MemoryForcingSource*>(&forcing)) {
        if (auto* summary = dynamic_cast<SummarySink*>(&sink)) {
            return run_steps(params, *memory, *summary, warnings, observer);
        }
    }
    return run_steps(params, forcing, sink, warnings, observer);
}

}  // namespace quarn
