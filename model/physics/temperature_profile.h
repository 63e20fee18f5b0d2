// The water temperature at any depth, from the two-layer state of the column.
#pragma once

#include "model/physics/lake_description.h"
#include "model/physics/lake_state.h"

namespace quarn {

// The thermocline's shape polynomial Phi(zeta) for a shape factor C, zeta = (z - h) / (D - h)
// in [0, 1]: (40/3 C - 20/3) zeta + (18 - 30 C) zeta^2 + (20 C - 12) zeta^3
// + (5/3 - 10/3 C) zeta^4. Phi(0) = 0, Phi(1) = 1, its mean over zeta is C and the integral
// over zeta of its integral from 0 is heat_flux_shape(C).
double thermocline_shape(double shape_factor, double zeta);

// The temperature at depth z (m) of a column with its mixed layer at ml_temp from the top of
// the water (under ice: the ice bottom) down to ml_depth, and below it
// ml_temp - (ml_temp - bottom_temp) Phi((z - h) / (D - h)) down to the bottom at lake_depth.
// Any temperature unit: the result is in the unit of the two temperatures. A depth above the
// water is in the mixed layer, one below the bottom at the bottom temperature; a column mixed
// to the bottom (ml_depth >= lake_depth) is at ml_temp everywhere.
double column_temperature(double ml_temp, double bottom_temp, double shape_factor, double ml_depth,
                          double lake_depth, double z);

// The temperature (K) at depth_m below the top of the water of a lake in `state`.
double temperature_at(const LakeState& state, const LakeDescription& lake, double depth_m);

}  // namespace quarn
