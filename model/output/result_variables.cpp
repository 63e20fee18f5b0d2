// Result columns by name, and temperature at depth.
#include "model/output/result_variables.h"

#include <algorithm>
#include <cmath>

namespace quarn {

const std::vector<ResultVariable>& result_variables() {
    static const std::vector<ResultVariable> variables = {
        {1, "Surfmod", "surface_temp", "degrees_Celsius",
         "temperature of the lake surface (water, ice or snow)"},
        {2, "Meanmod", "mean_water_temp", "degrees_Celsius",
         "mean temperature of the water column"},
        {3, "Botmod", "bottom_temp", "degrees_Celsius", "water temperature at the bottom"},
        {4, "Temperature.Botsedmax", "sediment_layer_temp", "degrees_Celsius",
         "temperature at the base of the upper sediment layer"},
        {5, "MixedLayer", "mixed_layer_temp", "degrees_Celsius", "mixed layer temperature"},
        {6, "Ice Tempr", "ice_surface_temp", "degrees_Celsius", "temperature of the ice surface"},
        {7, "Mixlayer", "mixed_layer_depth", "m", "mixed layer depth"},
        {8, "Ice", "ice_height", "m", "ice thickness"},
        {9, "Snow", "snow_height", "m", "snow thickness on the ice"},
        {10, "Depth.Botsedmax", "sediment_layer_depth", "m", "depth of the upper sediment layer"},
        {11, "LW Net", "longwave_net", "W m-2", "net long-wave radiation, positive downward"},
        {12, "Sensible", "sensible_heat_flux", "W m-2",
         "sensible heat flux, positive into the lake"},
        {13, "Latent", "latent_heat_flux", "W m-2", "latent heat flux, positive into the lake"},
        {14, "Total", "surface_heat_flux", "W m-2",
         "non-solar surface heat flux, positive downward"},
        {15, "SW Net", "solar_in", "W m-2", "incoming solar radiation"},
    };
    return variables;
}

std::vector<double> every_metre(double lake_depth) {
    std::vector<double> depths;
    for (int d = 0; d <= static_cast<int>(std::floor(lake_depth + 1e-9)); ++d) depths.push_back(d);
    return depths;
}

double results_temperature_at_depth(const LakeState& s, double lake_depth, double depth) {
    const double h = s.mixed_layer_depth;
    const double z = std::min(depth, lake_depth);
    if (z <= h || lake_depth - h <= 0) return s.mixed_layer_temp;
    const double zeta = (z - h) / (lake_depth - h);
    const double c = s.shape_factor;
    const double phi = (40.0 / 3 * c - 20.0 / 3) * zeta + (18 - 30 * c) * zeta * zeta +
                       (20 * c - 12) * zeta * zeta * zeta +
                       (5.0 / 3 - 10.0 / 3 * c) * zeta * zeta * zeta * zeta;
    return s.mixed_layer_temp - (s.mixed_layer_temp - s.bottom_temp) * phi;
}

}  // namespace quarn
