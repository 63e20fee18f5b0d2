// The time loop of a run.
#include "model/run_lake.h"

#include <cmath>

#include "model/physics/lake_step.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"
#include "model/physics/surface_exchange.h"

namespace quarn {
namespace {

using physics::water_density;

// The values of a step that must be finite, with their names for the message.
struct CheckedValue {
    const char* name;
    double value;
};

// The first non-finite value of the list, or nullptr. x - x is 0 for every finite x and NaN
// otherwise, so one sum tells whether the slow search is needed.
const CheckedValue* first_non_finite(const CheckedValue* values, int count) {
    double probe = 0;
    for (int i = 0; i < count; ++i) probe += values[i].value - values[i].value;
    if (probe == 0) return nullptr;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i].value)) return &values[i];
    }
    return nullptr;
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

RunOutcome run_lake(const LakeParameters& params, ForcingSource& forcing, ResultSink& sink,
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
            lake_step(workspace, params, 0.0, step_fluxes.solar_in, step_fluxes.surface_heat_flux,
                      water_friction_velocity, state, warnings);

        const LakeState& n = next.next;
        const CheckedValue checked[] = {
            {"air humidity", record.air_humidity},
            {"air temperature", record.air_temp},
            {"wind speed", record.wind_speed},
            {"global radiation", record.global_radiation},
            {"net long-wave radiation of the record", record.record_net_longwave},
            {"momentum flux", fluxes.momentum_flux},
            {"sensible heat flux", fluxes.sensible_heat_flux},
            {"latent heat flux", fluxes.latent_heat_flux},
            {"net long-wave radiation", net_longwave},
            {"water friction velocity", water_friction_velocity},
            {"surface temperature", n.surface_temp},
            {"mixed layer temperature", n.mixed_layer_temp},
            {"mean water temperature", n.mean_water_temp},
            {"bottom temperature", n.bottom_temp},
            {"mixed layer depth", n.mixed_layer_depth},
            {"shape factor", n.shape_factor},
            {"ice thickness", n.ice_thickness},
            {"ice surface temperature", n.ice_surface_temp},
            {"snow thickness", n.snow_thickness},
            {"snow surface temperature", n.snow_surface_temp},
            {"sediment layer temperature", n.sediment_layer_temp},
            {"sediment layer depth", n.sediment_layer_depth},
            {"bottom heat flux", next.bottom_heat_flux},
        };
        if (const CheckedValue* bad =
                first_non_finite(checked, static_cast<int>(sizeof checked / sizeof checked[0]))) {
            const RecordPlace place = forcing.last_place();
            RunStopped stop({place.file, place.line, place.line > 0 ? 0 : place.record},
                            "step " + std::to_string(i + 1) + ": the " + bad->name + " is " +
                                value_text(bad->value) +
                                " with this forcing record; the run stops before this step",
                            i);
            stop.field = bad->name;
            stop.found = value_text(bad->value);
            throw stop;
        }
        if (observer != nullptr) observer->step_done(i);
        sink.step(i, state, step_fluxes);
        state = n;

        if (i + 1 <= last_step) {
            try {
                forcing.next(state.surface_temp, record);
            } catch (const InputError& e) {
                throw RunStopped(e, i + 1, RunStopped::Reason::bad_record, false);
            }
        }
    }
    sink.finish();
    return {last_step >= 0 ? last_step + 1 : 0};
}

}  // namespace quarn
