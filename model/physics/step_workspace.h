// Working storage of the lake physics, owned by the driver and kept for the whole run.
#pragma once

#include "model/physics/lake_state.h"
#include "model/physics/optical_parameters.h"
#include "model/physics/roughness_lengths.h"
#include "model/physics/surface_exchange.h"

namespace quarn {

// Solar radiation at the levels of the column for one step, W/m2, positive downward.
struct RadiationFluxes {
    double solar_snow = 0;              // below the snow surface (incoming flux without snow)
    double solar_ice = 0;               // at the upper ice surface, below the snow
    double solar_water = 0;             // entering the water, below the ice or open surface
    double solar_ml_base = 0;           // at the base of the mixed layer
    double solar_bottom = 0;            // at the lake bottom, never below 1e-10
    double solar_ml_mean = 0;           // mean over the mixed layer
    double solar_thermocline_mean = 0;  // mean over the thermocline
};

// exp(-k x) of every water band at the lake bottom. The lake depth and the bands are fixed for
// a run, so the exponentials are taken once; the key makes a change of either recompute them.
struct BottomTransmissionCache {
    bool valid = false;
    double depth = 0;                                  // m, the key with the extinctions
    double extinctions[max_optical_bands] = {};        // 1/m
    double band_exponentials[max_optical_bands] = {};  // exp(-extinction * depth)
};

// Zero at program start and never reset. Fields of `next` that a step does not assign keep
// their value from the previous step; `previous` is refilled from the driver's arguments
// at the start of every step.
struct StepWorkspace {
    LakeState previous{};
    LakeState next{};

    double solar_in = 0;                 // W/m2
    double snowfall_rate = 0;            // kg/(m2 s)
    double water_friction_velocity = 0;  // m/s

    // Non-solar surface heat flux: exactly one slot holds the step's flux.
    double water_heat_flux = 0;
    double ice_heat_flux = 0;
    double snow_heat_flux = 0;

    RadiationFluxes radiation{};  // solar fluxes of the step, from radiation_profile
    BottomTransmissionCache bottom_transmission{};  // kept by radiation_profile
    // Charnock parameters by wind speed, for the driver's calls of surface_exchange.
    WaterRoughnessMemory roughness_memory{};
    // The turbulent transfer at the stability cap, for the option stable_surface_layer.
    CappedExchangeMemory capped_exchange_memory{};

    double bottom_heat_flux = 0;       // W/m2, water into sediments
    double mixing_heat_flux = 0;       // W/m2
    double ml_depth_rate = 0;          // m/s
    double ice_thickness_rate = 0;     // m/s
    double snow_thickness_rate = 0;    // m/s
    double convective_velocity = 0;    // m/s
    double thermocline_heat_flux = 0;  // W/m2, mixed layer into thermocline (option only)
};

}  // namespace quarn
