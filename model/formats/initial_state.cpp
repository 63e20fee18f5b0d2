// The initial lake state.
#include "model/formats/initial_state.h"

#include "model/physics/physics_constants.h"

namespace quarn {

// Fills the state in two stages: the switch picks where the water and ice values come from, then
// the remaining fields are derived from those, so the derived part must stay last. Temperatures
// are in kelvin.
LakeState initial_lake_state(const LakeParameters& params, const ForcingRecord& r) {
    using physics::freezing_temp;
    using physics::ice_presence_min;
    LakeState s;
    if (params.initial_state_switch == 0) {
        s.mixed_layer_temp =
            params.forcing_type == forcing_type_b ? r.measured_surface_temp : r.air_temp;
        s.bottom_temp = s.mixed_layer_temp;
        s.shape_factor = physics::shape_factor_min;
        // A mixed layer as deep as the lake makes the depth term of the mean temperature below
        // zero, so the mean equals the mixed-layer temperature.
        s.mixed_layer_depth = params.lake_depth;
        s.ice_thickness = 0;
        s.ice_surface_temp = freezing_temp;
    } else {
        s.mixed_layer_temp = params.initial_ml_temp;
        s.bottom_temp = params.initial_bottom_temp;
        s.shape_factor = params.initial_shape_factor;
        s.mixed_layer_depth = params.initial_ml_depth;
        s.ice_thickness = params.initial_ice_thickness;
        s.ice_surface_temp = params.initial_ice_temp;
    }
    s.sediment_layer_depth = params.sediment_edge_depth;
    s.sediment_layer_temp = 278.13;  // K, one kelvin above the edge temperature
    const double T = s.mixed_layer_temp;
    // With T = 290, bottom 280, shape factor 0.5 and a mixed layer of half the depth, the mean is
    // 290 - 0.5 * 0.5 * 10 = 287.5.
    s.mean_water_temp =
        T - s.shape_factor * (1 - s.mixed_layer_depth / params.lake_depth) * (T - s.bottom_temp);
    s.snow_thickness = 0;
    s.snow_surface_temp = s.ice_surface_temp;
    s.surface_temp = s.ice_thickness < ice_presence_min ? s.mixed_layer_temp : s.ice_surface_temp;
    return s;
}

}  // namespace quarn
