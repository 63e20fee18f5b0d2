// Two-layer bottom sediments: depth and temperature of the upper layer's lower boundary.
#pragma once

#include "model/physics/lake_description.h"
#include "model/physics/physics_warnings.h"
#include "model/physics/step_workspace.h"

namespace quarn {

struct SedimentResult {
    double layer_depth;  // m below the lake bottom
    double layer_temp;   // K
};

// New sediment layer depth and temperature from the previous state in the workspace,
// bottom_heat_flux, solar_bottom and the new bottom temperature new_bottom_temp [K].
// A restart of the layer overwrites the previous-step layer values in the workspace. When the
// layer's growth meets a zero divisor, warns of PhysicsWarning::sediment_zero_divisor and
// returns the layer at its limit.
SedimentResult sediment_step(StepWorkspace& workspace, const LakeDescription& lake,
                             double new_bottom_temp, PhysicsWarnings& warnings);

}  // namespace quarn
