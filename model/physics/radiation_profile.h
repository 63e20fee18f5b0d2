// Solar radiation through snow, ice and water: fluxes at the levels of the column.
#pragma once

#include "model/physics/lake_description.h"
#include "model/physics/step_workspace.h"

namespace quarn {

// Fills the solar_* fields of the workspace from workspace.solar_in and the previous state
// (ice, snow and mixed-layer thickness). Fluxes in W/m2, positive downward.
void radiation_profile(StepWorkspace& workspace, const LakeDescription& lake);

// Transmission of one medium to a depth [m]: T(x) = sum f_k exp(-k_k x) over the bands in use.
double band_transmission(const OpticalParameters& optics, double depth);

}  // namespace quarn
