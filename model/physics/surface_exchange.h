// Turbulent exchange of momentum, heat and water vapour between the lake surface and the air.
#pragma once

#include <cstddef>

#include "model/physics/lake_description.h"
#include "model/physics/physics_options.h"
#include "model/physics/roughness_lengths.h"
#include "model/physics/wind_speed_memory.h"

namespace quarn {

struct SurfaceFluxes {
    double momentum_flux = 0;       // N/m2, <= 0 (downward)
    double sensible_heat_flux = 0;  // W/m2, positive from the surface to the air
    double latent_heat_flux = 0;    // W/m2, positive from the surface to the air
    double vapour_flux = 0;         // kg/(m2 s), positive for evaporation or sublimation
};

// The parts of the turbulent exchange that depend only on the wind, the surface kind and the
// stability: friction velocity [m/s] and the divisors of the heat and vapour fluxes (their
// profile functions plus the log of height over roughness length, at least 1e-4).
struct TurbulentTransfer {
    double friction_velocity = 0;
    double heat_divisor = 0;
    double vapour_divisor = 0;
};
// The turbulent transfer at stability parameter zeta (at the wind height); `memory` as for
// surface_exchange, may be null.
TurbulentTransfer turbulent_transfer(const LakeDescription& lake, double wind_speed,
                                     double ice_thickness, double zeta,
                                     WaterRoughnessMemory* memory);

// The turbulent transfer at the stability cap of the option stable_surface_layer, kept by
// wind speed and surface kind. At the cap the stability is fixed, so the transfer depends on
// nothing else for one lake, and a run meets the same wind speeds again and again; another
// fetch, measurement height or cap forgets what is kept. Gives the values turbulent_transfer
// gives, to the bit.
class CappedExchangeMemory {
public:
    TurbulentTransfer find(const LakeDescription& lake, double wind_speed, double ice_thickness,
                           double zeta, WaterRoughnessMemory* memory);

private:
    // Whether the kept values were worked out for this lake and cap.
    bool made_for(const LakeDescription& lake, double zeta) const;
    // What the kept values were worked out for besides the wind speed and surface kind.
    double zeta_ = 0, fetch_ = 0, wind_height_ = 0, temperature_height_ = 0;
    WindSpeedMemory<TurbulentTransfer, 12> kept_;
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
// which the caller keeps from step to step, and so, when `capped` is not null, is the
// transfer at the stability cap (the same values as without it).
SurfaceFluxes surface_exchange(const LakeDescription& lake, double wind_speed, double air_temp,
                               double air_humidity, double surface_temp, double air_pressure,
                               double ice_thickness, WaterRoughnessMemory& memory,
                               const PhysicsOptions& options = PhysicsOptions{},
                               CappedExchangeMemory* capped = nullptr);

}  // namespace quarn
