// Mixed layer, thermocline and water temperatures of the two-layer water column.
#pragma once

#include "model/physics/lake_description.h"
#include "model/physics/step_workspace.h"

namespace quarn {

struct WaterColumnResult {
    double mixed_layer_depth;  // m
    double shape_factor;
    double bottom_temp;  // K
};

// Given the new mean water temperature in workspace.next.mean_water_temp and the new ice
// thickness in workspace.next.ice_thickness, returns the new mixed-layer depth, shape factor
// and bottom temperature; writes the new mixed_layer_temp (and under ice may lower the mean
// temperature to 277.13 K). ice_formed: ice formed on open water in this step.
WaterColumnResult water_column_step(StepWorkspace& workspace, const LakeDescription& lake,
                                    bool ice_formed);

// Temperature-profile coefficient of the thermocline heat flux for a shape factor C.
// Its coefficients, 11/18 and 7/45 in double precision; 7/45 also enters the thermocline's
// profile integrals in the mixed-layer equations.
constexpr double thermocline_profile_slope = 0.6111111111111112;
constexpr double thermocline_profile_offset = 0.15555555555555556;
inline double heat_flux_shape(double C) {
    return thermocline_profile_slope * C - thermocline_profile_offset;
}

}  // namespace quarn
