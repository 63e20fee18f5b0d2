// Moist-air and emission formulas.
#include "model/physics/moist_air.h"

#include <cmath>

#include "model/physics/physics_constants.h"

namespace quarn {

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
    return 0.6219800221013629 * e / (p - 0.37801997789863706 * e);
}

double wet_bulb_vapour_pressure(double Ta, double Tw, double ew, double p) {
    // Psychrometric constant: cp of air 1005 J/(kg K), latent heat 2501000 J/kg.
    const double c = p * 1005 / 2501000 / 0.6219800221013629;
    return ew - c * (Ta - Tw);
}

double air_density(double T, double q, double p) {
    return p / 287.05 / T / (1 + 0.6077686814143877 * q);
}

double surface_emission(double T) {
    const double t2 = T * T;
    return t2 * t2 * 5.6133e-8;
}

}  // namespace quarn
