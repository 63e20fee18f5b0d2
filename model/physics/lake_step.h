// The single entry of the lake physics: advance the lake by one time step.
#pragma once

#include "model/physics/lake_description.h"
#include "model/physics/lake_state.h"
#include "model/physics/physics_options.h"
#include "model/physics/physics_warnings.h"
#include "model/physics/step_workspace.h"

namespace quarn {

struct LakeStepResult {
    LakeState next;               // the eleven prognostic fields and the next surface_temp
    double bottom_heat_flux = 0;  // W/m2, positive from the water into the sediments
};

// snowfall_rate [kg/(m2 s)], solar_in [W/m2], surface_heat_flux [W/m2, non-solar, positive
// downward], water_friction_velocity [m/s]; previous.surface_temp is not used.
// The sediment warning goes to `warnings` (used only during the call). `options` adds
// physics to the two-layer scheme; all off (the default) is the scheme exactly.
LakeStepResult lake_step(StepWorkspace& workspace, const LakeDescription& lake,
                         double snowfall_rate, double solar_in, double surface_heat_flux,
                         double water_friction_velocity, const LakeState& previous,
                         PhysicsWarnings& warnings,
                         const PhysicsOptions& options = PhysicsOptions{});

}  // namespace quarn
