// Moist-air thermodynamics and thermal emission: small pure functions.
#pragma once

namespace quarn {

// Saturation vapour pressure [Pa] at T [K]; over ice when ice_thickness >= 1e-9 m.
double sat_vapour_pressure(double T, double ice_thickness);
// Specific humidity [kg/kg] from vapour pressure e [Pa] and air pressure p [Pa].
double specific_humidity(double e, double p);
// Vapour pressure of the air [Pa] from air temperature Ta [K], wet-bulb temperature Tw [K],
// saturation vapour pressure at Tw, ew [Pa], and air pressure p [Pa].
double wet_bulb_vapour_pressure(double Ta, double Tw, double ew, double p);
// Density of moist air [kg/m3] at T [K], specific humidity q [kg/kg], pressure p [Pa].
double air_density(double T, double q, double p);
// Long-wave emission [W/m2] of a surface at T [K].
double surface_emission(double T);

}  // namespace quarn
