// Fixed optical records of snow and ice and the water presets.
#include "model/physics/optical_parameters.h"

namespace quarn {
namespace {

// Both arrays must hold at least count entries, and count must not exceed max_optical_bands,
// because later band loops run to band_count.
OpticalParameters bands(int count, const double* fractions, const double* extinctions) {
    OpticalParameters o;
    o.band_count = count;
    for (int i = 0; i < max_optical_bands; ++i) {
        o.fractions[i] = i < count ? fractions[i] : 0.0;
        o.extinctions[i] = i < count ? extinctions[i] : 1e10;
    }
    return o;
}

// Thickness still matters: 1e-6 m passes exp(-10), about 0.00005, but 1e-9 m passes exp(-0.01),
// about 0.99.
OpticalParameters opaque() {
    const double f[] = {1.0};
    const double k[] = {1.0e7};
    return bands(1, f, k);
}

}  // namespace

OpticalParameters snow_optics() { return opaque(); }
OpticalParameters ice_optics() { return opaque(); }

OpticalParameters water_optics_for_code(double code) {
    if (code == 0.0) {
        const double f[] = {1.0};
        const double k[] = {1.0};
        return bands(1, f, k);
    }
    if (code == 1.0) {
        // At 1 m this passes 0.1 * exp(-2) + 0.9 * exp(-0.2), about 0.75.
        const double f[] = {0.1, 0.9};
        const double k[] = {2.0, 0.2};
        return bands(2, f, k);
    }
    if (code == 2.0) {
        const double f[] = {1.0};
        const double k[] = {1.2};
        return bands(1, f, k);
    }
    // With no bands, the water sums in radiation_profile stay 0, so solar_bottom ends at
    // flux_floor.
    return OpticalParameters{};
}

}  // namespace quarn
