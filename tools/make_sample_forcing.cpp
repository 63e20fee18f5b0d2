// Writes a deterministic synthetic forcing file (Type A or Type B) with 30-minute records
// for a lake near 59.4 N: seasonal and daily cycles of air temperature, a winter cold
// enough to freeze the lake, dew point below air temperature, non-negative sun.
//
//   make_sample_forcing --type A|B [--years N] [--step-minutes M] --out FILE
//
// The same arguments always give the same bytes: the noise comes from a fixed-seed
// generator with its own normal transform (no library distribution whose output could
// differ between standard libraries).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double latitude_deg = 59.4;

// 64-bit linear congruential generator with a Box-Muller transform.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double uniform() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double((state_ >> 11) + 1) / 9007199254740994.0;  // (0, 1)
    }
    double normal() {
        const double u1 = uniform();
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * pi * u2);
    }

private:
    std::uint64_t state_;
};

// First-order autoregressive noise with unit variance and a correlation time in steps.
class RedNoise {
public:
    RedNoise(Noise& source, double correlation_steps)
        : source_(source), keep_(std::exp(-1.0 / correlation_steps)) {}
    double next() {
        value_ = keep_ * value_ + std::sqrt(1.0 - keep_ * keep_) * source_.normal();
        return value_;
    }

private:
    Noise& source_;
    double keep_;
    double value_ = 0.0;
};

// Sine of the solar elevation at the given day of the year and local solar hour.
double sun_height(double day_of_year, double hour) {
    const double declination =
        23.44 * pi / 180.0 * std::sin(2.0 * pi * (day_of_year - 81.0) / 365.0);
    const double lat = latitude_deg * pi / 180.0;
    const double hour_angle = 2.0 * pi * (hour - 12.0) / 24.0;
    return std::sin(lat) * std::sin(declination) +
           std::cos(lat) * std::cos(declination) * std::cos(hour_angle);
}

// Magnus formula, vapour pressure over water [hPa] at t degrees C.
double vapour_hpa(double t) { return 6.112 * std::exp(17.62 * t / (243.12 + t)); }

// Wet-bulb temperature [C] from air temperature and dew point, by bisection of the
// psychrometric equation at 1000 hPa.
double wet_bulb(double t_air, double t_dew) {
    const double e = vapour_hpa(t_dew);
    double lo = t_dew;
    double hi = t_air;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double e_mid = vapour_hpa(mid) - 0.66 * (t_air - mid);
        (e_mid > e ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

void usage() {
    std::fprintf(
        stderr,
        "usage: make_sample_forcing --type A|B [--years N] [--step-minutes M] --out FILE\n");
}

}  // namespace

int main(int argc, char** argv) {
    char type = 0;
    int years = 1;
    int step_minutes = 30;
    const char* out_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--type") && has_value) {
            type = argv[++i][0];
        } else if (!std::strcmp(argv[i], "--years") && has_value) {
            years = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--step-minutes") && has_value) {
            step_minutes = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--out") && has_value) {
            out_path = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if ((type != 'A' && type != 'B') || years < 1 || step_minutes < 1 || 1440 % step_minutes ||
        !out_path) {
        usage();
        return 2;
    }

    std::FILE* out = std::fopen(out_path, "wb");
    if (!out) {
        std::fprintf(stderr, "make_sample_forcing: cannot create %s\n", out_path);
        return 1;
    }

    Noise noise(type == 'A' ? 20240101u : 20240102u);
    const double steps_per_day = 1440.0 / step_minutes;
    RedNoise weather(noise, 3.0 * steps_per_day);  // synoptic temperature anomalies
    RedNoise dryness(noise, 1.0 * steps_per_day);  // dew-point depression
    RedNoise clouds(noise, 0.7 * steps_per_day);
    RedNoise gusts(noise, 0.5 * steps_per_day);

    const long records = long(years) * 365 * long(steps_per_day);
    for (long n = 0; n < records; ++n) {
        const double days = n / steps_per_day;  // since midnight of 1 January
        const double day_of_year = std::fmod(days, 365.0) + 1.0;
        const double hour = std::fmod(days, 1.0) * 24.0;
        const double season = std::cos(2.0 * pi * (day_of_year - 20.0) / 365.0);  // +1 late January

        // Air temperature: -7 C in late January, 18 C in late July, warmest at 15 h.
        const double daily_range = 2.5 + 2.0 * (1.0 - season);
        const double t_air = 5.5 - 12.5 * season +
                             0.5 * daily_range * std::sin(2.0 * pi * (hour - 9.0) / 24.0) +
                             3.0 * weather.next();

        // Cloud cover in tenths, cloudier in winter.
        double cover = 6.5 + 1.0 * season + 3.5 * clouds.next();
        cover = std::fmin(10.0, std::fmax(0.0, std::round(cover)));

        // Dew point below the air temperature; drier air under clear sky.
        const double depression =
            std::fmax(0.3, 1.5 + 2.5 * (1.0 - cover / 10.0) +
                               0.8 * daily_range / 4.5 * std::sin(2.0 * pi * (hour - 9.0) / 24.0) +
                               1.0 * dryness.next());
        const double t_dew = t_air - depression;

        const double wind = std::fmax(0.3, 4.0 + 0.8 * season + 2.0 * gusts.next());
        const long step = n + 1;

        if (type == 'A') {
            std::fprintf(out, "%ld %.0f %.1f %.1f %.1f\r\n", step, cover, t_air, t_dew, wind);
            continue;
        }

        // Type B: measured radiation and lake surface temperature.
        const double sun = std::fmax(0.0, sun_height(day_of_year, hour));
        const double clear_sky = 1360.0 * sun * std::pow(0.75, 1.0 / std::fmax(sun, 0.05));
        const double global = clear_sky * (1.0 - 0.7 * std::pow(cover / 10.0, 2.0));
        // Surface: ice-covered (at most 0 C) from mid-December to late April, else open water.
        const bool ice_season = day_of_year >= 345.0 || day_of_year < 115.0;
        const double t_surface =
            ice_season
                ? std::fmin(0.0, 0.5 * t_air)
                : std::fmax(0.5, 9.0 - 10.0 * std::cos(2.0 * pi * (day_of_year - 35.0) / 365.0));
        const double albedo = ice_season ? 0.6 : 0.07;
        const double sigma = 5.67e-8;
        const double ta_k = t_air + 273.15;
        const double ts_k = t_surface + 273.15;
        const double sky_emissivity = 0.72 + 0.25 * cover / 10.0;
        const double net = (1.0 - albedo) * global + sky_emissivity * sigma * std::pow(ta_k, 4) -
                           0.97 * sigma * std::pow(ts_k, 4);
        std::fprintf(out, "%ld %.1f %.1f %.1f %.1f %.1f %.1f\r\n", step, global, net, t_air,
                     wet_bulb(t_air, t_dew), t_surface, wind);
    }

    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "make_sample_forcing: cannot write %s\n", out_path);
        return 1;
    }
    return 0;
}
