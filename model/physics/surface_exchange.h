// Turbulent exchange of momentum, heat and water vapour between the lake surface and the air.
#pragma once

#include "model/physics/lake_description.h"
#include "model/physics/physics_options.h"
#include "model/physics/roughness_lengths.h"

namespace quarn {

struct SurfaceFluxes {
    double momentum_flux = 0;       // N/m2, <= 0 (downward)
    double sensible_heat_flux = 0;  // W/m2, positive from the surface to the air
    double latent_heat_flux = 0;    // W/m2, positive from the surface to the air
    double vapour_flux = 0;         // kg/(m2 s), positive for evaporation or sublimation
};

// Fluxes for one step. wind_speed [m/s], air_temp [K], air_humidity [kg/kg],
// surface_temp [K], air_pressure [Pa], ice_thickness [m] (selects water or ice roughness).
// Turbulence stops above the critical bulk Richardson number 0.2 z_t/z_u - 1e-4; with the
// option stable_surface_layer it goes on in stable air with z/L capped at stable_zeta_max.
SurfaceFluxes surface_exchange(const LakeDescription& lake, double wind_speed, double air_temp,
                               double air_humidity, double surface_temp, double air_pressure,
                               double ice_thickness,
                               const PhysicsOptions& options = PhysicsOptions{});
// The same fluxes; the wind-only roughness values over water come from `memory` (not null),
// which the caller keeps from step to step.
SurfaceFluxes surface_exchange(const LakeDescription& lake, double wind_speed, double air_temp,
                               double air_humidity, double surface_temp, double air_pressure,
                               double ice_thickness, WaterRoughnessMemory& memory,
                               const PhysicsOptions& options = PhysicsOptions{});

}  // namespace quarn
