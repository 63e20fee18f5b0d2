// Ice formation, growth and melting, snow accumulation, ice and snow surface temperatures.
#pragma once

#include "model/physics/lake_description.h"
#include "model/physics/step_workspace.h"

namespace quarn {

// Writes the new ice and snow thicknesses and surface temperatures into workspace.next,
// and the ice and snow thickness rates. Reads the previous state, the routed surface heat
// fluxes and the solar fluxes. Returns true when ice formed on open water in this step
// (then workspace.water_heat_flux has been set to 0: the water's heat loss went into it).
bool ice_snow_step(StepWorkspace& workspace, const LakeDescription& lake);

}  // namespace quarn
