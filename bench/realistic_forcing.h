// A year of hourly forcing in memory that behaves like measured forcing of a mid-latitude
// lake (about 43 N, freezing in winter): synoptic weather in red noise over the seasonal
// and daily cycles, gusty winds, air often colder than the water in autumn and at night.
// Like real forcing, it keeps the surface exchange on its turbulent branches most of the
// time (a smooth synthetic forcing with air warmer than the water stays laminar and
// understates the cost of the physics about threefold).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/formats/forcing_table.h"

namespace quarn::bench {

class RedNoise {
public:
    RedNoise(std::uint64_t seed, double correlation_steps)
        : state_(seed), keep_(std::exp(-1.0 / correlation_steps)) {}
    double next() {
        value_ = keep_ * value_ + std::sqrt(1 - keep_ * keep_) * normal();
        return value_;
    }

private:
    double uniform() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double((state_ >> 11) + 1) / 9007199254740994.0;
    }
    double normal() {
        const double u1 = uniform();
        const double u2 = uniform();
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.141592653589793 * u2);
    }
    std::uint64_t state_;
    double keep_;
    double value_ = 0;
};

// `records` hourly records of the given type (1 = Type B, 2 = Type A) from 1 January.
inline ForcingTable realistic_forcing(int forcing_type, long records, std::uint64_t seed = 7) {
    constexpr double pi = 3.141592653589793;
    ForcingTable t = empty_forcing_table(forcing_type);
    t.values.reserve(static_cast<std::size_t>(records * t.columns));
    RedNoise weather(seed, 72), humidity(seed + 1, 30), wind(seed + 2, 18), gust(seed + 3, 2),
        cloud(seed + 4, 20);
    for (long i = 0; i < records; ++i) {
        const double day = i / 24.0;
        const double hour = std::fmod(i, 24.0);
        const double air = 8.5 - 15 * std::cos(2 * pi * (day - 20) / 365) +
                           4 * std::sin(2 * pi * (hour - 9) / 24) + 4 * weather.next();
        const double dew =
            air - std::max(0.3, 3 + 2.5 * humidity.next() + 2 * std::sin(2 * pi * (hour - 9) / 24));
        const double w =
            std::max(0.2, std::exp(std::log(4.2) + 0.45 * wind.next()) + 0.6 * gust.next());
        const double c = std::clamp(5 + 4 * cloud.next(), 0.0, 10.0);
        if (forcing_type == forcing_type_a) {
            const double row[] = {double(i + 1), std::round(c * 10) / 10, air, dew, w};
            t.values.insert(t.values.end(), row, row + 5);
            continue;
        }
        // Type B: sun from the day and hour at 43 N, the water surface lagging the air.
        const double decl = 0.409 * std::sin(2 * pi * (day - 80) / 365);
        const double lat = 43.1 * pi / 180;
        const double elevation =
            std::sin(lat) * std::sin(decl) +
            std::cos(lat) * std::cos(decl) * std::cos(2 * pi * (hour - 12) / 24);
        const double global = std::max(0.0, 1000 * elevation) * (1 - 0.65 * std::pow(c / 10, 3));
        const double surface = std::max(-0.5, 11 - 13.5 * std::cos(2 * pi * (day - 45) / 365) +
                                                  0.4 * std::sin(2 * pi * (hour - 14) / 24));
        const double longwave = -95 + 6.5 * c + 1.5 * (air - surface);
        const double wet_bulb = air - 0.4 * (air - dew);
        const double row[] = {double(i + 1), global, global * (1 - 0.07) + longwave, air, wet_bulb,
                              surface,       w};
        t.values.insert(t.values.end(), row, row + 7);
    }
    return t;
}

}  // namespace quarn::bench
