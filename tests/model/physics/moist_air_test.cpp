// Moist-air and emission formulas.
#include "model/physics/moist_air.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarn {
namespace {

// Both exponents contain the factor T - 273.16, so exp(0) leaves the bare 610.78 Pa whichever
// branch is taken.
TEST(SatVapourPressure, ExponentVanishesAtReferenceTemperatureOverWaterAndIce) {
    EXPECT_EQ(sat_vapour_pressure(273.16, 0.0), 610.78);
    EXPECT_EQ(sat_vapour_pressure(273.16, 1.0), 610.78);
}

// The second argument is the ice thickness in metres, and the limit itself counts as ice. The
// temperature must differ from 273.16 K to tell the branches apart: here they give about 285 Pa
// over water and 259 Pa over ice.
TEST(SatVapourPressure, IceBranchStartsAtExactlyOneNanometre) {
    const double T = 263.15;
    const double over_water = 610.78 * std::exp(17.2693882 * (T - 273.16) / (T - 35.86));
    const double over_ice = 610.78 * std::exp(21.8745584 * (T - 273.16) / (T - 7.66));
    EXPECT_EQ(sat_vapour_pressure(T, 0.0), over_water);
    EXPECT_EQ(sat_vapour_pressure(T, 1e-10), over_water);
    EXPECT_EQ(sat_vapour_pressure(T, 1e-9), over_ice);
    // Below freezing the ice formula gives the lower pressure.
    EXPECT_LT(over_ice, over_water);
}

TEST(SatVapourPressure, MatchesTabulatedValueAt20C) {
    // About 2.34 kPa at 20 degrees C.
    EXPECT_NEAR(sat_vapour_pressure(293.15, 0.0), 2337.0, 5.0);
}

TEST(SpecificHumidity, ZeroVapourAndKnownValue) {
    EXPECT_EQ(specific_humidity(0.0, 101325.0), 0.0);
    // 1 kPa at 1000 hPa: about 6.24 g/kg.
    EXPECT_NEAR(specific_humidity(1000.0, 100000.0), 0.006243, 1e-6);
}

TEST(WetBulbVapourPressure, EqualTemperaturesReturnSaturationPressure) {
    EXPECT_EQ(wet_bulb_vapour_pressure(290.0, 290.0, 1917.0, 101325.0), 1917.0);
}

// A depression of 5 K takes off about 5 * 64.6 = 323 Pa, leaving some 1594 Pa. The third argument
// is the saturation pressure at the wet-bulb temperature, the second argument.
TEST(WetBulbVapourPressure, DepressionLowersVapourPressureByPsychrometricConstant) {
    const double p = 100000.0;
    const double c = p * 1005 / 2501000 / 0.6219800221013629;  // about 64.6 Pa/K
    EXPECT_NEAR(c, 64.6, 0.1);
    EXPECT_EQ(wet_bulb_vapour_pressure(295.0, 290.0, 1917.0, p), 1917.0 - c * 5.0);
}

TEST(AirDensity, DryAirIsIdealGas) {
    EXPECT_EQ(air_density(288.15, 0.0, 101325.0), 101325.0 / 287.05 / 288.15);
    EXPECT_NEAR(air_density(288.15, 0.0, 101325.0), 1.225, 1e-3);
    // Moist air is lighter.
    EXPECT_LT(air_density(288.15, 0.01, 101325.0), air_density(288.15, 0.0, 101325.0));
}

// DOUBLE_EQ tolerates a few units in the last place, so the order of the multiplications may
// differ from the one written here.
TEST(SurfaceEmission, FourthPowerLaw) {
    EXPECT_EQ(surface_emission(0.0), 0.0);
    EXPECT_DOUBLE_EQ(surface_emission(273.15), 273.15 * 273.15 * 273.15 * 273.15 * 5.6133e-8);
    EXPECT_NEAR(surface_emission(273.15), 312.4, 0.1);
    EXPECT_DOUBLE_EQ(surface_emission(2 * 273.15), 16 * surface_emission(273.15));
}

}  // namespace
}  // namespace quarn
