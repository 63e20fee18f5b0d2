// Material functions of water and snow shared by the ice, mixed-layer and sediment steps.
#pragma once

#include <algorithm>

#include "model/physics/physics_constants.h"

namespace quarn {

// Buoyancy parameter [m/(s2 K)] at temperature T [K]; negative below 277.13 K.
inline double buoyancy_parameter(double T) {
    return (T - physics::max_density_temp) * physics::buoyancy_coefficient;
}

// Snow density [kg/m3] for a snow thickness hs [m]: 100 without snow, capped at 400.
inline double snow_density(double hs) {
    return std::min(100 / std::max(1 - hs * 200 / 1000, 1e-10), 400.0);
}

// Heat conductivity of snow [W/(m K)] for a snow thickness hs [m], at most 1.5.
inline double snow_conductivity(double hs) {
    return std::min((hs * 1.3) * snow_density(hs) / 1000 + 0.2, 1.5);
}

}  // namespace quarn
