// Spectral bands of solar radiation in snow, ice and water.
#pragma once

namespace quarn {

constexpr int max_optical_bands = 10;

// One medium: up to ten bands, each absorbed exponentially with depth.
// Bands beyond band_count hold fraction 0 and extinction 1e10 and never contribute.
struct OpticalParameters {
    int band_count = 0;
    double fractions[max_optical_bands] = {0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0};  // share of the solar flux
    double extinctions[max_optical_bands] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 1/m
};

// Snow and ice are opaque: one band, fraction 1, extinction 1e7 1/m.
OpticalParameters snow_optics();
OpticalParameters ice_optics();

// Water record for a transparency code: exactly 0 ("reference"), 1 ("transparent")
// or 2 ("opacue"); any other value gives the empty record (no bands, all fields 0).
OpticalParameters water_optics_for_code(double transparency_code);

}  // namespace quarn
