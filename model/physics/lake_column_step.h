// The order of computation of one lake step over the workspace, and its heat fluxes.
#pragma once

#include "model/physics/lake_description.h"
#include "model/physics/physics_options.h"
#include "model/physics/physics_warnings.h"
#include "model/physics/step_workspace.h"

namespace quarn {

// Advances the column from workspace.previous to workspace.next: water heat flux under ice,
// mixing and bottom heat fluxes, ice and snow, mean water temperature, water column,
// sediments, convective check and surface temperature. Needs the step inputs, the routed
// surface heat flux and the radiation fluxes already in the workspace. With the option
// thermocline_diffusion, heat crosses the thermocline on open water after the column step.
void lake_column_step(StepWorkspace& workspace, const LakeDescription& lake,
                      PhysicsWarnings& warnings, const PhysicsOptions& options = PhysicsOptions{});

}  // namespace quarn
