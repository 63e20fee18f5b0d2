// Roughness lengths of the lake surface over open water (Charnock, with fetch) and over ice.
#pragma once

#include "model/physics/wind_speed_memory.h"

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

// Charnock parameter and threshold friction velocity over water, kept by wind speed for one
// fetch. Both depend on nothing else, and a run meets the same wind speeds again and again, so
// each is computed once and then found here; another fetch forgets them. The owner keeps it
// for as long as it likes; an empty memory gives the same values as none.
class WaterRoughnessMemory {
public:
    struct Entry {
        double charnock = 0;
        double threshold = 0;  // m/s
    };
    // The values for the fetch [m] and wind speed [m/s], computed when they are not held.
    Entry find(double fetch, double wind_speed);

private:
    double fetch_ = 0;  // m, of the values held
    WindSpeedMemory<Entry, 11> kept_;
};

// The parts of the roughness that depend only on the wind, the fetch and the surface kind:
// computed once per step so the Newton passes of the surface exchange do not repeat them.
class SurfaceRoughness {
public:
    // Over water the values are taken from (or added to) `memory` when it is not null; the
    // values are the same either way.
    SurfaceRoughness(double fetch, double wind_speed, double ice_thickness,
                     WaterRoughnessMemory* memory = nullptr);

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
