// Solar radiation through snow, ice and water: fluxes at the levels of the column.
#pragma once

#include "model/lake_parameters.h"
#include "model/physics/step_workspace.h"

namespace quarn {

// Fills the solar_* fields of the workspace from workspace.solar_in and the previous state
// (ice, snow and mixed-layer thickness). Fluxes in W/m2, positive downward.
void radiation_profile(StepWorkspace& workspace, const LakeParameters& params);

// Band sums of one medium: transmission T(x) = sum f_k exp(-k_k x) and layer integral
// S(x1, x2) = sum f_k / k_k (exp(-k_k x1) - exp(-k_k x2)), over the bands in use only.
double band_transmission(const OpticalParameters& optics, double depth);
double band_layer_integral(const OpticalParameters& optics, double top, double bottom);

}  // namespace quarn
