// The lake state a run starts from, built in one place for every forcing source.
#pragma once

#include "model/formats/forcing_record.h"
#include "model/formats/lake_parameters.h"
#include "model/physics/lake_state.h"

namespace quarn {

// The initial state from the parameters and the first record (made by record_from_columns;
// its radiation is not needed). With line 14 at 0 the lake starts fully mixed at the
// measured surface temperature (Type B) or the air temperature (Type A), without ice;
// otherwise from the initial values of the file. Sediment layer at its edge depth and
// 278.13 K, no snow, the snow surface at the ice surface temperature, the surface at the
// ice surface temperature under ice and at the mixed-layer temperature without.
LakeState initial_lake_state(const LakeParameters& params, const ForcingRecord& first);

}  // namespace quarn
