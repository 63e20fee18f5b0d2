// Solar and net radiation of Type A forcing, estimated from the day, the clock time, the
// latitude, the cloud cover and the air temperature. Computed in 32-bit floats.
#pragma once

#include <cstddef>

#include "model/formats/lake_parameters.h"

namespace quarn {

// Kept between calls for the whole run; all zero at program start, never reset.
struct RadiationClock {
    float call_count = 0;  // calls so far, including the current one
    float day_number = 0;  // day of the year of the current record
    float day_step = 0;    // records since day_number last changed (0 for a day's first)

    // The sun's daily geometry, kept while the day and the latitude stay the same (it
    // depends on nothing else, so keeping it changes no result).
    struct DailySun {
        bool valid = false;
        float day_number = 0;
        float latitude = 0;
        float a = 0;              // sin(latitude) * sin(declination)
        float b = 0;              // cos(latitude) * cos(declination)
        int elevation_class = 0;  // noon elevation in tens of degrees, 0..9
    } sun;

    // cos of the hour angle by clock time of the day [s], for the times met so far. The slot
    // is the record's place in its day (clock time / time step), so the records of a day get
    // slots of their own whenever the time step divides the day into at most `slots` parts.
    struct HourCache {
        static constexpr std::size_t slots = 1440;  // a day of one-minute records
        bool filled[slots] = {};
        double time_of_day[slots] = {};  // s, the key of the slot
        double cosine[slots] = {};
    } hours;
};

struct DerivedRadiation {
    double global_radiation = 0;  // W/m2, incoming solar (may be slightly negative: not clipped)
    double net_radiation = 0;     // W/m2, net all-wave at the surface
};

// The clear-sky coefficients A [cal/(cm2 min)] and exponent B chosen by the air temperature.
struct ClearSkyCoefficients {
    float a;
    float b;
};
ClearSkyCoefficients clear_sky_coefficients(double air_temp);

// One call per Type A record, in file order. Record n (the n-th call) lies n * time_step
// after midnight of the first day; its hour angle follows from that clock time, so records
// between sunset and sunrise get no solar radiation. cloud_cover in tenths (clamped to 0..10),
// air_temp in K, surface_emission in W/m2 (long-wave emission of the modelled surface).
// Day numbers past the table of monthly factors use the day of the year for that factor.
DerivedRadiation derive_radiation_forcing(RadiationClock& clock, const LakeParameters& params,
                                          float cloud_cover, double air_temp,
                                          double surface_emission);

}  // namespace quarn
