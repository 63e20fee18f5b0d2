// Turbulent heat exchange between the mixed layer and the thermocline (an option of the run).
#pragma once

#include "model/physics/physics_options.h"

namespace quarn {

// K_z = a (N^2)^-alpha bounded to [kz_min, kz_max], m2/s, for a buoyancy frequency squared
// n2 > 0 [1/s2].
double thermocline_diffusivity(const PhysicsOptions& options, double n2);

struct ThermoclineExchange {
    double mixed_layer_temp = 0;  // K, after the exchange
    double bottom_temp = 0;       // K, after the exchange
    double heat_flux = 0;         // W/m2 moved from the mixed layer into the thermocline
    double diffusivity = 0;       // m2/s, K_z of the step (0 without stable stratification)
    bool limited = false;         // the step's flux was cut so the layers cannot overshoot
};

// One step of the exchange at fixed profile shape and fixed column mean. Inputs: the mean
// water temperature mean_temp, the mixed-layer and bottom temperatures ml_temp and
// bottom_temp [K], the mixed-layer depth h [m], with 0 < h < depth, the shape factor c, the
// lake depth and the step dt [s]. Under stable stratification (the bulk N^2 of the
// thermocline, from the buoyancy parameter at the mean of the two temperatures, positive)
// the flux F = rho c_w K_z (T_ml - T_b) / (D - h) leaves the mixed layer and enters the
// thermocline: T_b changes by dt F / (rho c_w C) (1/(D - h) + (1 - C)/h) and T_ml follows
// from T_mn = T_ml - C (1 - h/D) (T_ml - T_b), so the mean is kept exactly. The flux is cut
// where it would bring the two temperatures past each other in one step (then they meet).
// Without stable stratification the temperatures are returned unchanged.
ThermoclineExchange thermocline_exchange(const PhysicsOptions& options, double mean_temp,
                                         double ml_temp, double bottom_temp, double h, double c,
                                         double depth, double dt);

}  // namespace quarn
