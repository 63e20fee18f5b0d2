// Moist-air and emission formulas.
#include "model/physics/moist_air.h"

#include <cmath>

#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

constexpr double vapour_mass_ratio = 0.6219800221013629;     // molar mass water / dry air
constexpr double vapour_mass_ratio_c = 0.37801997789863706;  // 1 - vapour_mass_ratio
constexpr double humidity_virtual = 0.6077686814143877;      // 1/vapour_mass_ratio - 1
constexpr double dry_air_gas_constant = 287.05;              // J/(kg K)
constexpr double surface_emission_factor = 5.6133e-8;  // W/(m2 K4), emissivity * Stefan-Boltzmann

}  // namespace

double sat_vapour_pressure(double T, double ice_thickness) {
    // Magnus-Tetens form; the branch follows the ice cover, not the temperature.
    // The reference temperature is 273.16 K here.
    double a;
    double b;
    if (ice_thickness < physics::ice_presence_min) {
        a = 17.2693882 * (T - 273.16);
        b = T - 35.86;
    } else {
        a = 21.8745584 * (T - 273.16);
        b = T - 7.66;
    }
    return 610.78 * std::exp(a / b);
}

double specific_humidity(double e, double p) {
    return vapour_mass_ratio * e / (p - vapour_mass_ratio_c * e);
}

double wet_bulb_vapour_pressure(double Ta, double Tw, double ew, double p) {
    // Psychrometric constant: cp of air 1005 J/(kg K), latent heat 2501000 J/kg.
    const double c = p * 1005 / 2501000 / vapour_mass_ratio;
    return ew - c * (Ta - Tw);
}

double air_density(double T, double q, double p) {
    return p / dry_air_gas_constant / T / (1 + humidity_virtual * q);
}

double surface_emission(double T) {
    const double t2 = T * T;
    return t2 * t2 * surface_emission_factor;
}

}  // namespace quarn
