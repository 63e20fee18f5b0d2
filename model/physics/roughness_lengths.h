// Roughness lengths of the lake surface over open water (Charnock, with fetch) and over ice.
#pragma once

namespace quarn {

struct RoughnessLengths {
    double charnock = 0;                     // Charnock parameter c_ch
    double threshold_friction_velocity = 0;  // m/s, u*_th
    double momentum = 0;                     // m, z0u
    double heat = 0;                         // m, z0t
    double moisture = 0;                     // m, z0q
};

// Roughness for fetch [m], wind speed [m/s], friction velocity [m/s] and ice thickness [m]
// (over ice when it is at least 1e-9 m).
RoughnessLengths roughness_lengths(double fetch, double wind_speed, double friction_velocity,
                                   double ice_thickness);

// The parts of the roughness that depend only on the wind, the fetch and the surface kind:
// computed once per step so the Newton passes of the surface exchange do not repeat them.
class SurfaceRoughness {
public:
    SurfaceRoughness(double fetch, double wind_speed, double ice_thickness);

    double charnock() const { return charnock_; }
    double threshold_friction_velocity() const { return threshold_; }
    // Momentum roughness z0u [m] at friction velocity u* [m/s].
    double momentum(double friction_velocity) const;
    // All roughness lengths at friction velocity u* [m/s]; equal to roughness_lengths().
    RoughnessLengths all(double friction_velocity) const;

private:
    bool over_ice_;
    double charnock_;
    double threshold_;
};

}  // namespace quarn
