// Type A radiation derived from the clock, the sun and the clouds.
#include "model/formats/derived_radiation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarn {
namespace {

LakeParameters params_at(double latitude, float first_day, double time_step = 1800) {
    LakeParameters p;
    p.latitude = latitude;
    p.first_julian_day = first_day;
    p.time_step = time_step;
    return p;
}

// The result of the n-th call (earlier calls made with the same inputs).
DerivedRadiation nth_call(const LakeParameters& p, int n, float cloud, double air_temp,
                          double emission = 300) {
    RadiationClock clock;
    DerivedRadiation r;
    for (int i = 0; i < n; ++i) r = derive_radiation_forcing(clock, p, cloud, air_temp, emission);
    return r;
}

TEST(ClearSkyCoefficients, RowsByAirTemperature) {
    struct Case {
        double celsius;
        float a, b;
    };
    const Case cases[] = {
        {-10, 1.60f, 1.10f},
        {0, 1.60f, 1.10f},
        {5, 1.55f, 1.13f},
        {12, 1.50f, 1.13f},
        // 17.5 C gives f = 0.7375 as a float: the tie belongs to the lower row.
        {17.5, 1.48f, 1.14f},
        {20, 1.48f, 1.14f},
        {30, 1.45f, 1.18f},
        {35, 1.42f, 1.19f},
        {45, 1.40f, 1.22f},
    };
    for (const Case& c : cases) {
        const ClearSkyCoefficients k = clear_sky_coefficients(c.celsius + 273.15);
        EXPECT_EQ(k.a, c.a) << c.celsius;
        EXPECT_EQ(k.b, c.b) << c.celsius;
    }
}

TEST(DerivedRadiation, NoonOfTheEquinoxOnTheEquator) {
    // Declination 0 on day 81: a = 0, b = 1, the sun stands in the zenith at noon (record 24
    // of a 30-minute clock), class 9, cloud-free: S = 1.
    const LakeParameters p = params_at(0, 81);
    const DerivedRadiation r = nth_call(p, 24, 0, 293.15, 400);
    const double global = 1.48 * 0.698 * 1.0 * 0.99 * 1000;  // A, unit factor, tau, M
    EXPECT_NEAR(r.global_radiation, global, 1e-3);
    const double la = (293.15 * 293.15 * 1.026e-5 - 0.541) * 1000;  // clear sky: no cloud term
    EXPECT_NEAR(r.net_radiation, (1 - 0.06) * global - 0.91 * (400 - la), 2e-3);
}

TEST(DerivedRadiation, BothResultsAreSinglePrecisionValues) {
    // Regression: an optimising compiler dropped the rounding to float of both results, so
    // optimised builds wrote other last digits than unoptimised ones.
    const LakeParameters p = params_at(59.42, 172);
    RadiationClock clock;
    for (int i = 0; i < 96; ++i) {
        const DerivedRadiation r =
            derive_radiation_forcing(clock, p, float(i % 11), 283.15 + 0.37 * i, 311.7 + 0.13 * i);
        EXPECT_EQ(r.global_radiation, double(float(r.global_radiation))) << "record " << i + 1;
        EXPECT_EQ(r.net_radiation, double(float(r.net_radiation))) << "record " << i + 1;
    }
}

TEST(DerivedRadiation, NightRecordsGetNoSun) {
    // Regression: records after sunset used to get the sun of the daylight hours. On the
    // equator at the equinox the sun sets at 18:00; at 18:30 and at 00:30 there is none.
    const LakeParameters p = params_at(0, 81);
    EXPECT_EQ(nth_call(p, 37, 0, 293.15).global_radiation, 0.0);          // 18:30
    EXPECT_EQ(nth_call(p, 1, 0, 293.15).global_radiation, 0.0);           // 00:30
    EXPECT_NEAR(nth_call(p, 36, 0, 293.15).global_radiation, 0.0, 1e-3);  // 18:00, sunset
    EXPECT_GT(nth_call(p, 14, 0, 293.15).global_radiation, 100.0);        // 07:00
}

TEST(DerivedRadiation, MorningAndAfternoonAreSymmetricAboutNoon) {
    const LakeParameters p = params_at(59.42, 172);
    const double morning = nth_call(p, 20, 4, 288.15).global_radiation;    // 10:00
    const double afternoon = nth_call(p, 28, 4, 288.15).global_radiation;  // 14:00
    EXPECT_GT(morning, 200.0);
    EXPECT_NEAR(morning, afternoon, 1e-3 * morning);
    EXPECT_GT(nth_call(p, 24, 4, 288.15).global_radiation, morning);  // noon is highest
}

TEST(DerivedRadiation, CloudColumnsAndCloudTerm) {
    // Cloud 3.5: transmission from column 3 (trunc), table albedo from column 4 (anint),
    // cloud fraction 0.3 in the long-wave term.
    const LakeParameters p = params_at(0, 81);
    const double T = 293.15;
    const DerivedRadiation clear = nth_call(p, 24, 0, T, 400);
    const DerivedRadiation cloudy = nth_call(p, 24, 3.5f, T, 400);
    EXPECT_NEAR(cloudy.global_radiation / clear.global_radiation, 0.94, 1e-6);
    const double g = 0.74 - (T - 273.15 + 20) * 0.0118;
    const double la = (T * T * 1.026e-5 - 0.541) * (1 + g * 0.3 * 0.3) * 1000;
    EXPECT_NEAR(cloudy.net_radiation, (1 - 0.07) * cloudy.global_radiation - 0.91 * (400 - la),
                2e-3);
}

TEST(DerivedRadiation, RoundingNotTruncationPicksTheAlbedoColumn) {
    // Noon of the equinox on the equator is sun class 9, whose albedo columns 2 and 3 differ
    // (0.06, 0.07): a fractional cloud cover takes its albedo from the rounded column and its
    // transmission and cloud term from the truncated one.
    struct Case {
        float cloud;
        double albedo;        // column anint(cloud) of row 9
        double transmission;  // column trunc(cloud) of row 9
        double cloud_fraction;
    };
    const Case cases[] = {
        {2.4f, 0.06, 0.96, 0.2},
        {std::nextafter(2.5f, 0.0f), 0.06, 0.96, 0.2},  // the float just below a half
        {2.5f, 0.07, 0.96, 0.2},                        // a half goes up
        {2.6f, 0.07, 0.96, 0.2},
        {3.0f, 0.07, 0.94, 0.3},
    };
    const LakeParameters p = params_at(0, 81);
    const double T = 293.15;
    const double clear = nth_call(p, 24, 0, T, 400).global_radiation;
    for (const Case& c : cases) {
        const DerivedRadiation r = nth_call(p, 24, c.cloud, T, 400);
        EXPECT_NEAR(r.global_radiation / clear, c.transmission, 1e-6) << c.cloud;
        const double g = 0.74 - (T - 273.15 + 20) * 0.0118;
        const double la =
            (T * T * 1.026e-5 - 0.541) * (1 + g * c.cloud_fraction * c.cloud_fraction) * 1000;
        EXPECT_NEAR(r.net_radiation, (1 - c.albedo) * r.global_radiation - 0.91 * (400 - la), 2e-3)
            << c.cloud;
    }
}

TEST(DerivedRadiation, CloudCoverOutsideTheTableIsClamped) {
    const LakeParameters p = params_at(0, 81);
    const DerivedRadiation ten = nth_call(p, 24, 10, 293.15);
    const DerivedRadiation twelve = nth_call(p, 24, 12, 293.15);
    EXPECT_EQ(twelve.global_radiation, ten.global_radiation);
    EXPECT_EQ(twelve.net_radiation, ten.net_radiation);
    EXPECT_EQ(nth_call(p, 24, -1, 293.15).global_radiation,
              nth_call(p, 24, 0, 293.15).global_radiation);
}

TEST(DerivedRadiation, PolarNightStaysInTheTablesAndDark) {
    const LakeParameters p = params_at(80, 355);
    for (int n : {1, 12, 24, 36}) {
        const DerivedRadiation r = nth_call(p, n, 5, 250.0);
        EXPECT_EQ(r.global_radiation, 0.0) << n;
        EXPECT_TRUE(std::isfinite(r.net_radiation)) << n;
    }
}

TEST(DerivedRadiation, DayCounter) {
    // Hourly records from day 1: record n lies n hours after midnight, so records 1 to 23
    // belong to day 1 and record 24 starts day 2.
    const LakeParameters p = params_at(59.42, 1, 3600);
    RadiationClock clock;
    for (int n = 1; n <= 23; ++n) derive_radiation_forcing(clock, p, 0, 270, 300);
    EXPECT_EQ(clock.call_count, 23.0f);
    EXPECT_EQ(clock.day_number, 1.0f);
    EXPECT_EQ(clock.day_step, 22.0f);
    derive_radiation_forcing(clock, p, 0, 270, 300);
    EXPECT_EQ(clock.day_number, 2.0f);
    EXPECT_EQ(clock.day_step, 0.0f);
}

TEST(DerivedRadiation, MonthlyFactorStepsEvery31DaysAndWrapsPastTheTable) {
    // Cloud-free noon on the equator: the transmission is 1 in every elevation class, so
    // the result is S^B * A * 0.698 * M * 1000 with S the cosine of the declination.
    struct Case {
        float day;
        double factor;
    };
    const Case cases[] = {{1, 0.968},   {30, 0.968},  {31, 0.976},  {62, 0.99},
                          {341, 0.969}, {371, 0.969}, {396, 0.976}, {1096, 0.968}};
    for (const Case& c : cases) {
        const LakeParameters p = params_at(0, c.day);
        const DerivedRadiation r = nth_call(p, 24, 0, 293.15);
        const float declination = 0.400102f * std::sin(0.017214201f * (c.day - 81.0f));
        const double s = std::cos(declination);  // sine of the noon elevation on the equator
        EXPECT_NEAR(r.global_radiation, std::pow(s, 1.14) * 1.48 * 0.698 * c.factor * 1000, 0.02)
            << c.day;
    }
}

TEST(DerivedRadiation, KeptHourCosinesGiveTheResultsOfFreshOnes) {
    // The clock keeps the cosine of every clock time it meets. Time steps that divide the
    // day, that do not (clock times drift from day to day and share slots), that make more
    // records a day than there are slots, and that are not whole seconds, over four days:
    // each result must equal the one computed with the kept cosines forgotten.
    for (const double step : {1800.0, 420.0, 37.0, 1800.25}) {
        const LakeParameters p = params_at(45, 170, step);
        RadiationClock kept;
        const int calls = static_cast<int>(4 * 86400 / step);
        for (int n = 1; n <= calls; ++n) {
            RadiationClock fresh = kept;
            fresh.hours = RadiationClock::HourCache{};
            const DerivedRadiation a = derive_radiation_forcing(kept, p, 3, 290, 380);
            const DerivedRadiation b = derive_radiation_forcing(fresh, p, 3, 290, 380);
            ASSERT_EQ(a.global_radiation, b.global_radiation) << "step " << step << " call " << n;
            ASSERT_EQ(a.net_radiation, b.net_radiation) << "step " << step << " call " << n;
        }
    }
}

}  // namespace
}  // namespace quarn
