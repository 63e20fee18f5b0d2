// Physics a run may add to the lake's two-layer scheme; every option is off by default, and
// a run with every option off is the two-layer scheme exactly, to the last bit.
#pragma once

namespace quarn {

struct PhysicsOptions {
    // A turbulent heat flux from the mixed layer into the thermocline on open water under
    // stable stratification, with a diffusivity K_z = a (N^2)^-alpha kept in [kz_min, kz_max].
    bool thermocline_diffusion = false;
    double thermocline_diffusion_a = 6.5e-8;       // m2/s, K_z at N^2 = 1 s^-2
    double thermocline_diffusion_alpha = 0.43;     // exponent of N^2
    double thermocline_diffusion_kz_min = 1.4e-7;  // m2/s (molecular heat diffusivity)
    double thermocline_diffusion_kz_max = 1.0e-4;  // m2/s

    // Turbulent surface exchange kept on in stable air above the critical Richardson number,
    // with the stability parameter z/L at the wind height capped at stable_zeta_max.
    bool stable_surface_layer = false;
    double stable_zeta_max = 1.0;  // -
};

}  // namespace quarn
