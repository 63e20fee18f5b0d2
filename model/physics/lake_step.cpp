// The single entry of the lake physics.
#include "model/physics/lake_step.h"

#include "model/physics/lake_column_step.h"
#include "model/physics/physics_constants.h"
#include "model/physics/radiation_profile.h"

namespace quarn {

LakeStepResult lake_step(StepWorkspace& ws, const LakeDescription& lake, double snowfall_rate,
                         double solar_in, double surface_heat_flux, double water_friction_velocity,
                         const LakeState& previous, PhysicsWarnings& warnings,
                         const PhysicsOptions& options) {
    using namespace physics;
    ws.snowfall_rate = snowfall_rate;
    ws.solar_in = solar_in;
    ws.water_friction_velocity = water_friction_velocity;

    // Exactly one slot receives the surface flux, chosen by the previous cover.
    ws.water_heat_flux = 0;
    // The workspace outlives the call, so the slots not chosen below would otherwise still hold
    // the flux of an earlier step.
    ws.ice_heat_flux = 0;
    ws.snow_heat_flux = 0;
    // Ice is tested first, so without ice the flux goes to the water whatever the snow thickness
    // says.
    if (previous.ice_thickness < ice_presence_min) {
        ws.water_heat_flux = surface_heat_flux;
    } else if (previous.snow_thickness >= snow_presence_min) {
        ws.snow_heat_flux = surface_heat_flux;
    } else {
        ws.ice_heat_flux = surface_heat_flux;
    }

    // The column step reads the previous state and the radiation fluxes from the workspace, so
    // both must be in place before it runs.
    ws.previous = previous;
    radiation_profile(ws, lake);
    lake_column_step(ws, lake, warnings, options);

    LakeStepResult r;
    // Copied out, so the result stays valid when the next call overwrites the workspace.
    r.next = ws.next;
    r.bottom_heat_flux = ws.bottom_heat_flux;
    return r;
}

}  // namespace quarn
