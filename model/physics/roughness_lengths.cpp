// Roughness lengths over water and over ice.
#include "model/physics/roughness_lengths.h"

#include <algorithm>
#include <cmath>

#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

constexpr double gravity = 9.81;          // m/s2
constexpr double air_viscosity = 1.5e-5;  // m2/s

// Fetch-limited Charnock parameter over water; the exponent is the literal nine-digit value.
double water_charnock(double fetch, double wind_speed) {
    const double u = std::max(wind_speed, 0.01);
    // Short fetch or strong wind raises the value. At 5 m/s, a fetch of 10000 m gives about
    // 0.0567, while 1000 m gives about 0.108, which the next line cuts to 0.1. For a positive
    // fetch the result is at least 0.0123, so the divisions by it are sound.
    const double charnock = 0.7 * std::pow((u * u / gravity) / fetch, 0.333333333) + 0.0123;
    return charnock > 0.1 ? 0.1 : charnock;
}

// Threshold friction velocity of rough flow for a Charnock parameter.
double water_threshold(double charnock) {
    // Solves the rough-flow test in momentum() for u*, so both switch at the same speed; a
    // parameter of 0.1 gives about 0.053 m/s.
    return std::pow((0.1 / charnock) * gravity * air_viscosity, 1.0 / 3.0);
}

}  // namespace

WaterRoughnessMemory::Entry WaterRoughnessMemory::find(double fetch, double wind_speed) {
    if (fetch != fetch_) {
        kept_.clear();
        fetch_ = fetch;
    }
    // The second key is constant because ice surfaces never reach this memory.
    if (const Entry* kept = kept_.find(wind_speed, 0)) return *kept;
    Entry e;
    e.charnock = water_charnock(fetch, wind_speed);
    e.threshold = water_threshold(e.charnock);
    // A fetch that is not a number never equals itself: nothing is kept for it.
    if (fetch == fetch_) kept_.keep(wind_speed, 0, e);
    return e;
}

SurfaceRoughness::SurfaceRoughness(double fetch, double wind_speed, double ice_thickness,
                                   WaterRoughnessMemory* memory)
    : over_ice_(ice_thickness >= physics::ice_presence_min) {
    // Over ice both values are fixed, so neither wind, fetch nor memory is consulted.
    if (over_ice_) {
        charnock_ = 0.0123;
        threshold_ = 0.0015;
        return;
    }
    if (memory != nullptr) {
        const WaterRoughnessMemory::Entry e = memory->find(fetch, wind_speed);
        charnock_ = e.charnock;
        threshold_ = e.threshold;
        return;
    }
    charnock_ = water_charnock(fetch, wind_speed);
    threshold_ = water_threshold(charnock_);
}

double SurfaceRoughness::momentum(double u_star) const {
    // The two terms are equal at u* = 0.0015, the ice threshold set in the constructor. A zero u*
    // would divide by zero here and below.
    if (over_ice_) return std::max(1.5e-6 / u_star, 0.001);
    // Roughness Reynolds number decides between rough and smooth flow.
    const double reynolds = u_star * u_star * u_star / air_viscosity / gravity;
    // At the threshold both formulas give 1.5e-6 / u*, so the roughness has no jump there.
    if (reynolds > 0.1 / charnock_) return charnock_ * u_star * u_star / gravity;
    return 1.5e-6 / u_star;
}

RoughnessLengths SurfaceRoughness::all(double u_star) const {
    RoughnessLengths r;
    r.charnock = charnock_;
    r.threshold_friction_velocity = threshold_;
    r.momentum = momentum(u_star);
    if (over_ice_) {
        const double re = std::max(u_star * r.momentum / air_viscosity, 1e-7);
        const double l = std::log(re);
        double a;
        double b;
        // In smooth flow re is 0.1, where both caps hold: a is 1.25 and b is 1.61.
        if (re <= 2.5) {
            a = std::min(-0.55 * l + 0.149, 1.25);
            b = std::min(-0.628 * l + 0.351, 1.61);
        } else {
            a = -0.183 * (l * l) - 0.565 * l + 0.317;
            b = -0.18 * (l * l) - 0.512 * l + 0.396;
        }
        r.heat = r.momentum * std::exp(a);
        r.moisture = r.momentum * std::exp(b);
        return r;
    }
    const double reynolds = u_star * u_star * u_star / air_viscosity / gravity;
    // The inner maximum holds s at about 1.265 throughout smooth flow, making the heat roughness
    // about 2.17 times the momentum roughness.
    const double s = 4 * std::sqrt(charnock_ * std::max(reynolds, 0.1 / charnock_));
    r.heat = r.momentum * std::exp(-0.4 * (s - 3.2));
    r.moisture = r.momentum * std::exp(-0.4 * (s - 4.2));
    return r;
}

RoughnessLengths roughness_lengths(double fetch, double wind_speed, double friction_velocity,
                                   double ice_thickness) {
    return SurfaceRoughness(fetch, wind_speed, ice_thickness).all(friction_velocity);
}

}  // namespace quarn
