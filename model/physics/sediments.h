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

// Pause prompt shown when the layer growth meets a zero divisor (no leading blank).
extern const char* const sediment_zero_divisor_message;
// The message of that warning, for callers that collect warnings.
extern const char* const sediment_zero_divisor_warning;

// New sediment layer depth and temperature from the previous state in the workspace,
// bottom_heat_flux, solar_bottom and the new bottom temperature new_bottom_temp [K].
// A restart of the layer overwrites the previous-step layer values in the workspace.
SedimentResult sediment_step(StepWorkspace& workspace, const LakeDescription& lake,
                             double new_bottom_temp, PhysicsWarnings& warnings);

}  // namespace quarn
