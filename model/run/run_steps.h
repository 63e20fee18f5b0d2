// The time loop of a run as a template over the source and the sink: a caller whose source
// and sink are of final classes (MemoryForcingSource into SummarySink, say) gets per-step
// calls that are direct and can be inlined. run_lake is this loop over the interfaces; both
// make the same steps, bit for bit.
#pragma once

#include <cmath>
#include <cstddef>

#include "model/formats/lake_parameters.h"
#include "model/physics/lake_step.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"
#include "model/physics/physics_options.h"
#include "model/physics/physics_warnings.h"
#include "model/physics/surface_exchange.h"
#include "model/run/forcing_source.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"

namespace quarn {

namespace run_detail {

// The number of values of a step that must be finite (run_steps lists them; run_lake.cpp
// names them in the same order).
constexpr std::size_t checked_count = 24;

// Whether every value is finite. x - x is 0 for every finite x and NaN otherwise, so sums of
// these tell it without a test per value; four partial sums keep the chain of additions short.
inline bool all_finite(const double (&values)[checked_count]) {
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

// Throws the RunStopped of step `index` (from 0) for the first value that is not finite,
// naming `place`, the record that drove the step.
[[noreturn]] void stop_at_non_finite(const double (&values)[checked_count], long long index,
                                     const RecordPlace& place);

// Throws the RunStopped for a forcing record that holds an impossible value, before the step
// `step_number` (from 1) it would drive, after `steps_done` steps.
[[noreturn]] void stop_at_impossible(const ImpossibleRecord& e, long long step_number,
                                     long long steps_done);

}  // namespace run_detail

// run_lake's loop (see there) under the physics `options` for `Source` derived from ForcingSource
// and `Sink` derived from ResultSink, with the same contract. Call it with the final classes to
// have their per-step calls direct; run_lake calls it with the interfaces.
template <class Source, class Sink>
RunOutcome run_steps(const LakeParameters& params, const PhysicsOptions& options, Source& forcing,
                     Sink& sink, PhysicsWarnings& warnings, StepObserver* observer = nullptr) {
    ForcingRecord record;
    LakeState state;
    try {
        forcing.first(record, state);
    } catch (const ImpossibleRecord& e) {
        run_detail::stop_at_impossible(e, 1, 0);
    } catch (const InputError& e) {
        throw RunStopped(e, 0, RunStopped::Reason::bad_record, true);
    }
    StepWorkspace workspace{};

    const long long last_step = params.step_count;
    for (long long i = 0; i <= last_step; ++i) {
        const SurfaceFluxes fluxes = surface_exchange(
            params, record.wind_speed, record.air_temp, record.air_humidity, state.surface_temp,
            record.air_pressure, state.ice_thickness, workspace.roughness_memory, options,
            &workspace.capped_exchange_memory);
        const double water_friction_velocity =
            std::sqrt(-fluxes.momentum_flux / physics::water_density);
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

        const LakeStepResult next = lake_step(workspace, params, record.snowfall_rate,
                                              step_fluxes.solar_in, step_fluxes.surface_heat_flux,
                                              water_friction_velocity, state, warnings, options);

        const LakeState& n = next.next;
        const double checked[run_detail::checked_count] = {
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
        if (!run_detail::all_finite(checked)) {
            run_detail::stop_at_non_finite(checked, i, forcing.last_place());
        }
        if (observer != nullptr) observer->step_done(i);
        sink.step(i, state, step_fluxes);
        state = n;

        if (i + 1 <= last_step) {
            try {
                forcing.next_from_state(state, record);
            } catch (const ImpossibleRecord& e) {
                run_detail::stop_at_impossible(e, i + 2, i + 1);
            } catch (const InputError& e) {
                throw RunStopped(e, i + 1, RunStopped::Reason::bad_record, false);
            }
        }
    }
    sink.finish();
    return {last_step >= 0 ? last_step + 1 : 0};
}

// The same loop under the specified physics (every option off).
template <class Source, class Sink>
RunOutcome run_steps(const LakeParameters& params, Source& forcing, Sink& sink,
                     PhysicsWarnings& warnings, StepObserver* observer = nullptr) {
    return run_steps(params, PhysicsOptions{}, forcing, sink, warnings, observer);
}

}  // namespace quarn
