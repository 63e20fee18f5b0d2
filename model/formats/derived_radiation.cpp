// Empirical clear-sky formula with cloud transmission, table albedo, monthly factor and an
// atmospheric long-wave term. Literal constants are 32-bit floats.
#include "model/formats/derived_radiation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace quarn {
namespace {

constexpr float pi_single = 3.1415918f;  // the value of pi this method is calibrated with

constexpr float month_factor[12] = {0.968f, 0.976f, 0.99f,  1.007f, 1.022f, 1.032f,
                                    1.033f, 1.026f, 1.011f, 0.994f, 0.978f, 0.969f};

// Row: class of the noon sun elevation (tens of degrees, 0..9); column: cloud cover in tenths.
constexpr float cloud_transmission[10][11] = {
    {1.0f, 1.02f, 1.01f, 0.97f, 0.93f, 0.84f, 0.76f, 0.67f, 0.59f, 0.52f, 0.39f},
    {1.0f, 1.02f, 1.01f, 0.97f, 0.93f, 0.84f, 0.76f, 0.67f, 0.59f, 0.51f, 0.37f},
    {1.0f, 1.02f, 1.01f, 0.97f, 0.92f, 0.84f, 0.76f, 0.67f, 0.58f, 0.49f, 0.35f},
    {1.0f, 1.01f, 1.0f, 0.97f, 0.92f, 0.84f, 0.77f, 0.68f, 0.59f, 0.5f, 0.37f},
    {1.0f, 1.0f, 0.99f, 0.96f, 0.92f, 0.85f, 0.78f, 0.7f, 0.61f, 0.51f, 0.4f},
    {1.0f, 1.0f, 0.98f, 0.96f, 0.92f, 0.85f, 0.79f, 0.71f, 0.63f, 0.53f, 0.42f},
    {1.0f, 0.99f, 0.97f, 0.95f, 0.92f, 0.85f, 0.79f, 0.73f, 0.64f, 0.55f, 0.44f},
    {1.0f, 0.99f, 0.97f, 0.95f, 0.92f, 0.85f, 0.8f, 0.74f, 0.66f, 0.57f, 0.46f},
    {1.0f, 0.98f, 0.96f, 0.94f, 0.91f, 0.86f, 0.8f, 0.75f, 0.67f, 0.59f, 0.48f},
    {1.0f, 0.98f, 0.96f, 0.94f, 0.91f, 0.87f, 0.81f, 0.76f, 0.68f, 0.61f, 0.5f},
};

constexpr float water_surface_albedo[10][11] = {
    {0.26f, 0.26f, 0.26f, 0.25f, 0.24f, 0.24f, 0.24f, 0.23f, 0.22f, 0.22f, 0.22f},
    {0.21f, 0.21f, 0.2f, 0.2f, 0.2f, 0.19f, 0.19f, 0.18f, 0.18f, 0.18f, 0.18f},
    {0.16f, 0.16f, 0.16f, 0.16f, 0.15f, 0.15f, 0.15f, 0.14f, 0.14f, 0.14f, 0.14f},
    {0.12f, 0.12f, 0.12f, 0.12f, 0.12f, 0.12f, 0.12f, 0.12f, 0.12f, 0.12f, 0.12f},
    {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
    {0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.09f, 0.09f, 0.09f},
    {0.07f, 0.07f, 0.07f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f},
    {0.06f, 0.06f, 0.06f, 0.07f, 0.07f, 0.07f, 0.08f, 0.08f, 0.08f, 0.08f, 0.08f},
    {0.06f, 0.06f, 0.06f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f},
    {0.06f, 0.06f, 0.06f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f},
};

// fmod(x, divisor) for a whole divisor. The remainder is exact either way; for whole
// positive x below 2^53 the integer division finds it far faster.
double whole_remainder(double x, std::int64_t divisor) {
    constexpr double whole_limit = 9007199254740992.0;  // 2^53: all integers below are exact
    if (x > 0 && x < whole_limit) {
        const auto whole = static_cast<std::int64_t>(x);
        if (static_cast<double>(whole) == x) return static_cast<double>(whole % divisor);
    }
    return std::fmod(x, static_cast<double>(divisor));
}

// Rounds to the nearest whole number, halves away from zero.
int anint(double x) { return static_cast<int>(std::round(x)); }

// Index into month_factor; outside days 0..371 the day of the year ((d - 1) mod 365) + 1.
int month_index(float day_number) {
    double day = day_number;
    if (!(day >= 0 && day < 372)) {
        day = whole_remainder(day - 1, 365);
        if (day < 0) day += 365;
        day += 1;
    }
    return std::min(static_cast<int>(std::trunc(day / 31)), 11);
}

// The clock time of the day [s] from the time since the start of the first day.
double seconds_of_day(double seconds_since_start) {
    return whole_remainder(seconds_since_start, 86400);
}

// cos of the hour angle at a clock time of the day. A run's records fall on the same few
// clock times every day, so each cosine is taken once and then found in the cache.
double hour_angle_cosine(RadiationClock::HourCache& cache, double time_of_day, double time_step) {
    const double place = time_of_day / time_step;
    const std::size_t slot = place >= 0 && place < 1e15
                                 ? static_cast<std::size_t>(static_cast<std::uint64_t>(place) %
                                                            RadiationClock::HourCache::slots)
                                 : 0;
    if (cache.filled[slot] && cache.time_of_day[slot] == time_of_day) return cache.cosine[slot];
    const double hour_angle = 2 * 3.14159265358979323846 * (time_of_day / 86400 - 0.5);
    const double cosine = std::cos(hour_angle);
    cache.filled[slot] = true;
    cache.time_of_day[slot] = time_of_day;
    cache.cosine[slot] = cosine;
    return cosine;
}

}  // namespace

ClearSkyCoefficients clear_sky_coefficients(double air_temp) {
    // The temperature in C is formed in double from single-precision constants; f is then a
    // float and is compared with the thresholds as floats.
    const float f = static_cast<float>(0.79f - (air_temp - 273.15f) * 0.003f);
    if (f > 0.7875f) return {1.60f, 1.10f};
    if (f > 0.7625f) return {1.55f, 1.13f};
    if (f > 0.7375f) return {1.50f, 1.13f};
    if (f > 0.7125f) return {1.48f, 1.14f};
    if (f > 0.6875f) return {1.45f, 1.18f};
    if (f > 0.6625f) return {1.42f, 1.19f};
    return {1.40f, 1.22f};
}

DerivedRadiation derive_radiation_forcing(RadiationClock& clock, const LakeParameters& params,
                                          float cloud_cover, double air_temp,
                                          double surface_emission) {
    const float latitude = static_cast<float>(params.latitude);
    const float phi = latitude / 180.0f * pi_single;

    clock.call_count += 1.0f;
    const float n = clock.call_count;

    const float cloud = std::clamp(cloud_cover, 0.0f, 10.0f);
    const int ct = static_cast<int>(std::trunc(cloud));
    // Nearest tenth, halves up: cloud is within 0..10, where double(cloud) + 0.5 is exact,
    // so its whole part is what anint gives, without a call to the library's round.
    const int cr = static_cast<int>(static_cast<double>(cloud) + 0.5);

    // Day counter: record n lies n * time_step after midnight of the first day.
    if (n == 1.0f) {
        clock.day_number = params.first_julian_day;
        clock.day_step = 0;
    }
    const float previous_day = clock.day_number;
    const double seconds_since_start = static_cast<double>(n) * params.time_step;
    clock.day_number =
        static_cast<float>(std::trunc(seconds_since_start / 86400)) + params.first_julian_day;
    if (clock.day_number == previous_day) {
        if (n != 1.0f) clock.day_step += 1.0f;
    } else {
        clock.day_step = 0;
    }

    const float month = month_factor[month_index(clock.day_number)];
    const ClearSkyCoefficients coefficients = clear_sky_coefficients(air_temp);

    RadiationClock::DailySun& sun = clock.sun;
    if (!sun.valid || sun.day_number != clock.day_number || sun.latitude != latitude) {
        const float declination = 0.400102f * std::sin(0.017214201f * (clock.day_number - 81.0f));
        sun.a = std::sin(phi) * std::sin(declination);
        sun.b = std::cos(phi) * std::cos(declination);
        // a + b is the sine of the noon elevation; rounding may take it a hair past 1.
        const double noon_sine = std::clamp(static_cast<double>(sun.a + sun.b), -1.0, 1.0);
        sun.elevation_class = std::clamp(anint(std::asin(noon_sine) * 180 / pi_single / 10), 0, 9);
        sun.day_number = clock.day_number;
        sun.latitude = latitude;
        sun.valid = true;
    }
    const float a = sun.a;
    const float b = sun.b;
    const int j = sun.elevation_class;
    const float transmission = cloud_transmission[j][ct];
    const float table_albedo = water_surface_albedo[j][cr];

    // Hour angle from the clock time of the record; negative before noon.
    const double time_of_day = seconds_of_day(seconds_since_start);
    const double sun_sine =
        std::max(a + b * hour_angle_cosine(clock.hours, time_of_day, params.time_step), 0.0);

    // Below the horizon the power is 0 for the positive exponent B: no need to ask pow.
    const double sun_power = sun_sine == 0 ? 0.0 : std::pow(sun_sine, coefficients.b);
    const float global =
        static_cast<float>(sun_power * coefficients.a * 0.698f * transmission * month * 1000);

    const float g = static_cast<float>(0.74f - (air_temp - 273.15f + 20) * 0.0118f);
    const float nc = static_cast<float>(ct) / 10;
    const float la = static_cast<float>((air_temp * air_temp * 1.026f * 0.00001f - 0.541f) *
                                        (1 + g * nc * nc) * 1000);
    const float net =
        static_cast<float>((1 - table_albedo) * global - 0.91f * (surface_emission - la));
    return {global, net};
}

}  // namespace quarn
