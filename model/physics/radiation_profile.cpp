// Solar radiation through snow, ice and water.
#include "model/physics/radiation_profile.h"

#include <cmath>

#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

// The bottom exponentials of the water bands, from the cache when depth and bands are those
// it was filled with.
const double* bottom_exponentials(BottomTransmissionCache& cache, const OpticalParameters& water,
                                  double depth) {
    bool same = cache.valid && cache.depth == depth;
    for (int k = 0; same && k < water.band_count; ++k) {
        same = cache.extinctions[k] == water.extinctions[k];
    }
    if (!same) {
        // Every slot, not just the bands in use: the new depth key must hold for all of them,
        // or a later record with more bands would meet exponentials of an older depth.
        for (int k = 0; k < max_optical_bands; ++k) {
            cache.extinctions[k] = water.extinctions[k];
            cache.band_exponentials[k] = std::exp(-water.extinctions[k] * depth);
        }
        cache.depth = depth;
        cache.valid = true;
    }
    return cache.band_exponentials;
}

// exp(x). Below -750 the exponential is far under the smallest subnormal and rounds to 0;
// opaque snow and ice (1e7 1/m) land there at every thickness above a tenth of a millimetre,
// and exp would take its slow underflow path each time to say so.
double decay(double x) { return x < -750 ? 0.0 : std::exp(x); }

}  // namespace

double band_transmission(const OpticalParameters& optics, double depth) {
    double sum = 0;
    for (int k = 0; k < optics.band_count; ++k) {
        sum += optics.fractions[k] * decay(-optics.extinctions[k] * depth);
    }
    return sum;
}

void radiation_profile(StepWorkspace& ws, const LakeDescription& lake) {
    using namespace physics;
    // The snow and ice records are fixed and opaque: one band, extinction 1e7 1/m.
    static const OpticalParameters snow = snow_optics();
    static const OpticalParameters ice = ice_optics();
    const OpticalParameters& water = lake.water_optics;

    const double solar_in = ws.solar_in;
    const double hi = ws.previous.ice_thickness;
    const double hs = ws.previous.snow_thickness;
    const double h = ws.previous.mixed_layer_depth;
    const double depth = lake.lake_depth;
    RadiationFluxes& r = ws.radiation;

    if (hi >= ice_presence_min) {
        if (hs >= snow_presence_min) {
            r.solar_snow = (1 - lake.snow_albedo) * solar_in;
            r.solar_ice = r.solar_snow * band_transmission(snow, hs);
        } else {
            r.solar_snow = solar_in;
            r.solar_ice = (1 - lake.ice_albedo) * solar_in;
        }
        r.solar_water = r.solar_ice * band_transmission(ice, hi);
    } else {
        r.solar_snow = solar_in;
        r.solar_ice = solar_in;
        r.solar_water = (1 - lake.water_albedo) * solar_in;
    }

    // Band sums of the water at the mixed-layer base and the bottom, each exponential taken
    // once: transmissions T(x) = sum f_k exp(-k_k x) and layer integrals
    // S(x1, x2) = sum f_k / k_k (exp(-k_k x1) - exp(-k_k x2)), summed band by band.
    // A fully mixed column has its base at the bottom: the same exponential serves both.
    const double* bottom_exp = bottom_exponentials(ws.bottom_transmission, water, depth);
    double at_base = 0;     // T(h)
    double at_bottom = 0;   // T(D)
    double above_base = 0;  // S(0, h)
    double below_base = 0;  // S(h, D)
    for (int k = 0; k < water.band_count; ++k) {
        const double f = water.fractions[k];
        const double e = water.extinctions[k];
        const double bottom = bottom_exp[k];
        const double base = h == depth ? bottom : std::exp(-e * h);
        at_base += f * base;
        at_bottom += f * bottom;
        above_base += (f / e) * (1.0 - base);
        below_base += (f / e) * (base - bottom);
    }

    const bool thin_mixed_layer = h < ml_depth_min;
    r.solar_ml_base = thin_mixed_layer ? r.solar_water : r.solar_water * at_base;
    r.solar_bottom = r.solar_water * at_bottom;
    r.solar_ml_mean = thin_mixed_layer ? r.solar_ml_base : (r.solar_water * above_base) / h;
    r.solar_thermocline_mean =
        depth - ml_depth_min < h ? r.solar_ml_base : (r.solar_water * below_base) / (depth - h);
    if (r.solar_bottom < flux_floor) r.solar_bottom = flux_floor;
}

}  // namespace quarn
