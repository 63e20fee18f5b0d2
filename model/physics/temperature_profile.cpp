// The temperature profile of the mixed layer and the thermocline.
#include "model/physics/temperature_profile.h"

namespace quarn {

// Finds the water temperature at a depth by scaling the part below the mixed layer to zeta between
// 0 and 1 and weighting the two layer temperatures with a quartic in Horner form. Its coefficients
// are linear in C and sum to 1 for every C; C = 0.5 gives 0, 3, -2, 0, so zeta 0.5 yields 0.5.
double thermocline_shape(double C, double zeta) {
    constexpr double third = 1.0 / 3.0;
    const double a1 = 40 * third * C - 20 * third;
    const double a2 = 18 - 30 * C;
    const double a3 = 20 * C - 12;
    const double a4 = 5 * third - 10 * third * C;
    return zeta * (a1 + zeta * (a2 + zeta * (a3 + zeta * a4)));
}

double column_temperature(double ml_temp, double bottom_temp, double shape_factor, double ml_depth,
                          double lake_depth, double z) {
    // Tested first, so a fully mixed column never reaches the division below, where ml_depth < z <
    // lake_depth keeps the divisor positive.
    if (z <= ml_depth || ml_depth >= lake_depth) return ml_temp;
    if (z >= lake_depth) return bottom_temp;
    const double zeta = (z - ml_depth) / (lake_depth - ml_depth);
    return ml_temp - (ml_temp - bottom_temp) * thermocline_shape(shape_factor, zeta);
}

double temperature_at(const LakeState& state, const LakeDescription& lake, double depth_m) {
    return column_temperature(state.mixed_layer_temp, state.bottom_temp, state.shape_factor,
                              state.mixed_layer_depth, lake.lake_depth, depth_m);
}

}  // namespace quarn
