// The prognostic state of the lake that the driver carries from step to step.
#pragma once

namespace quarn {

// Field order is the order in which lake_step receives and returns them.
struct LakeState {
    double snow_surface_temp = 0;     // K
    double ice_surface_temp = 0;      // K
    double mean_water_temp = 0;       // K, whole column
    double mixed_layer_temp = 0;      // K
    double bottom_temp = 0;           // K, water-sediment interface
    double sediment_layer_temp = 0;   // K, lower boundary of the upper sediment layer
    double shape_factor = 0;          // thermocline profile shape, [0.5, 0.8] on open water
    double snow_thickness = 0;        // m
    double ice_thickness = 0;         // m
    double mixed_layer_depth = 0;     // m
    double sediment_layer_depth = 0;  // m below the lake bottom
    double surface_temp = 0;          // K, surface exchanging heat with the air
};

}  // namespace quarn
