// Physical constants and presence thresholds shared by the lake physics.
#pragma once

namespace quarn {
namespace physics {

constexpr double freezing_temp = 273.15;                // K, fresh water
constexpr double max_density_temp = 277.13;             // K, fresh water
constexpr double water_density = 1000;                  // kg/m3
constexpr double water_specific_heat = 4200;            // J/(kg K)
constexpr double water_conductivity = 0.546;            // W/(m K)
constexpr double ice_density = 910;                     // kg/m3
constexpr double ice_specific_heat = 2100;              // J/(kg K), also used for snow
constexpr double ice_conductivity = 2.29;               // W/(m K)
constexpr double latent_heat_fusion = 330000;           // J/kg
constexpr double buoyancy_coefficient = 0.00016195329;  // m/(s2 K2)
constexpr double ice_thickness_max = 3.0;               // m
constexpr double lowest_surface_temp = 73.15;  // K, floor of ice and snow surface temperatures
constexpr double shape_factor_min = 0.5;       // also the value of a fully mixed column
constexpr double shape_factor_max = 0.8;

// Values folded in double precision from the constants above, stored as the physics uses
// them: a tidy-up that writes them as expressions must keep exactly these bits.
constexpr double ice_forming_temp = 273.15000000009996;  // freezing_temp + 1e-10
constexpr double melting_surface_temp = 273.1499999999;  // freezing_temp - 1e-10, as written
constexpr double freezing_below_max_density = -3.980000000000018;  // freezing - max density
constexpr double shape_factor_range = 0.30000000000000004;         // shape_factor_max - min
constexpr double fresh_snow_density = 100;                         // kg/m3, snow as it falls

constexpr double ice_presence_min = 1e-9;     // m: ice exists at or above this
constexpr double snow_presence_min = 1e-5;    // m: snow exists at or above this
constexpr double ml_depth_min = 0.01;         // m: mixed layer treated as zero at or below
constexpr double sediment_layer_min = 0.001;  // m
constexpr double flux_floor = 1e-10;          // smallest divisor flux or velocity

}  // namespace physics
}  // namespace quarn
