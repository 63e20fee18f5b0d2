// Monin-Obukhov surface-layer exchange between the lake surface and the air.
#include "model/physics/surface_exchange.h"

#include <algorithm>
#include <cmath>

#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"
#include "model/physics/roughness_lengths.h"

namespace quarn {
namespace {

constexpr double karman = 0.4;
constexpr double gravity = 9.81;                         // m/s2
constexpr double humidity_virtual = 0.6077686814143877;  // 1/0.6219800221013629 - 1
constexpr double air_viscosity = 1.5e-5;                 // m2/s, kinematic
constexpr double air_heat_diffusivity = 2.2e-5;          // m2/s, molecular
constexpr double air_vapour_diffusivity = 2.4e-5;        // m2/s, molecular
// Folded in double precision, stored as used:
constexpr double sqrt_heat_diffusivity = 0.00469041575982343;     // sqrt(2.2e-5)
constexpr double sqrt_vapour_diffusivity = 0.004898979485566357;  // sqrt(2.4e-5)
constexpr double free_convection_heat = 0.0006566582063752802;    // 0.14 * sqrt(2.2e-5)
constexpr double free_convection_vapour = 0.00068585712797929;    // 0.14 * sqrt(2.4e-5)
constexpr double air_specific_heat = 1005;                        // J/(kg K)
constexpr double latent_heat_vaporisation = 2501000;              // J/kg
constexpr double latent_heat_sublimation = 2831000;               // J/kg
constexpr int max_passes = 24;

// Parts of the momentum profile function that depend only on the stability parameter
// zeta, which stays fixed during the friction-velocity iteration.
struct StabilityTerms {
    double zeta;
    double x;  // (1 - 15 zeta)^0.25 in the unstable form
    double atan_x;
};

StabilityTerms stability_terms(double zeta) {
    StabilityTerms s{zeta, 0, 0};
    if (zeta <= 0) {
        s.x = std::pow(1 - 15 * zeta, 0.25);
        s.atan_x = std::atan(s.x);
    }
    return s;
}

// Log-profile factor for momentum at the wind height and, for zeta < 0, the value x0 that
// the Newton derivative needs.
struct MomentumProfile {
    double phi;
    double x0;
    double z0_ratio;  // min(z0u / zu, 1)
};

MomentumProfile momentum_profile(const StabilityTerms& s, double z0u, double zu) {
    MomentumProfile m;
    m.z0_ratio = std::min(z0u / zu, 1.0);
    double psi;
    if (s.zeta > 0) {
        psi = 5 * s.zeta * (1 - m.z0_ratio);
        m.x0 = 0;
    } else {
        const double x = s.x;
        m.x0 = std::pow(1 - 15 * s.zeta * m.z0_ratio, 0.25);
        psi = 2 * (s.atan_x - std::atan(m.x0)) + 2 * std::log((m.x0 + 1) / (x + 1)) +
              std::log((m.x0 * m.x0 + 1) / (x * x + 1));
    }
    m.phi = psi + std::log(zu / z0u);
    return m;
}

// Stability parameter at the wind height from the bulk Richardson number ri and the
// height ratio r = zt / zu.
double stability_parameter(double ri, double r) {
    if (ri >= 0) {
        return ((((std::sqrt(1 - (5 - 5 * r) * 4 * ri) - 1) + 10 * ri) * 0.5) / 5 / 5) /
               (0.2 * r - ri);
    }
    const double ri2 = ri * ri;
    double zeta = std::max(std::sqrt(r), 1.0) * ri;
    for (int pass = 0; pass < max_passes; ++pass) {
        const double f = (1 - 15 * r * zeta) * ri2 + (15 * zeta - 1) * (zeta * zeta);
        const double df = 45 * (zeta * zeta) - 2 * zeta - 15 * r * ri2;
        const double next = zeta - f / df;
        const bool converged =
            std::fabs(next - zeta) / std::max(std::fabs(next + zeta), 1e-7) <= 1e-7;
        zeta = next;
        if (converged) break;
    }
    return zeta;
}

// Friction velocity by Newton iteration on the log-wind profile, smooth or rough regime.
double friction_velocity(const SurfaceRoughness& roughness, const StabilityTerms& s,
                         double wind_speed, double zu, bool over_ice) {
    const double u_th = roughness.threshold_friction_velocity();
    // The profile depends on the pass only through u*; a pass whose u* equals the last one
    // (the first pass starts at u*_th, and the clamp to u*_th may hold) reuses it.
    double profile_u = u_th;
    MomentumProfile m = momentum_profile(s, roughness.momentum(u_th), zu);
    const double u_regime = m.phi * u_th / karman;
    const bool smooth = wind_speed <= u_regime;
    // Rough flow over ice: u* straight from the log profile at u*_th, no iteration.
    if (!smooth && over_ice) return wind_speed * karman / std::max(m.phi, 1e-4);
    double u_prev = u_th;
    double u_new = u_th;
    for (int pass = 0; pass < max_passes; ++pass) {
        const double u_star = smooth ? std::min(u_th, u_prev) : std::max(u_th, u_prev);
        if (u_star != profile_u) {
            m = momentum_profile(s, roughness.momentum(u_star), zu);
            profile_u = u_star;
        }
        double g;
        if (smooth) {
            g = s.zeta >= 0 ? m.phi + 1 + 5 * s.zeta * m.z0_ratio : m.phi + 1 / m.x0;
        } else {
            g = s.zeta >= 0 ? m.phi - 2 - 10 * s.zeta * m.z0_ratio : m.phi - 2 / m.x0;
        }
        u_new = u_prev - (m.phi * u_prev / karman - wind_speed) / (g / karman);
        const bool converged = std::fabs((u_new - u_prev) / (u_new + u_prev)) <= 1e-7;
        u_prev = u_new;
        if (converged) break;
    }
    return u_new;
}

// Keep the turbulent value unless a molecular or free-convection limit is larger.
double select_flux(double turbulent, double free_convection, double laminar, bool free_active) {
    double flux;
    if (free_active) {
        flux = std::fabs(turbulent) >= std::fabs(free_convection) ? turbulent : free_convection;
        if (std::fabs(laminar) > std::fabs(flux)) flux = laminar;
    } else {
        flux = std::fabs(turbulent) >= std::fabs(laminar) ? turbulent : laminar;
    }
    return flux;
}

}  // namespace

TurbulentTransfer turbulent_transfer(const LakeDescription& lake, double wind_speed,
                                     double ice_thickness, double zeta,
                                     WaterRoughnessMemory* memory) {
    const double zu = lake.wind_height;
    const double zt = lake.temperature_height;
    const double r = zt / zu;
    const bool over_ice = ice_thickness >= physics::ice_presence_min;
    const StabilityTerms s = stability_terms(zeta);
    const SurfaceRoughness roughness(lake.fetch, wind_speed, ice_thickness, memory);
    const double u_star = friction_velocity(roughness, s, wind_speed, zu, over_ice);

    const RoughnessLengths z0 = roughness.all(u_star);
    const double a = r * zeta;
    const double ratio_t = std::min(z0.heat / zt, 1.0);
    const double ratio_q = std::min(z0.moisture / zt, 1.0);
    double psi_t;
    double psi_q;
    if (zeta >= 0) {
        psi_t = 5 * a * (1 - ratio_t);
        psi_q = 5 * a * (1 - ratio_q);
    } else {
        const double y = std::sqrt(1 - 15 * a);
        const double yt = std::sqrt(1 - 15 * a * ratio_t);
        const double yq = std::sqrt(1 - 15 * a * ratio_q);
        psi_t = 2 * std::log((yt + 1) / (y + 1));
        psi_q = 2 * std::log((yq + 1) / (y + 1));
    }
    TurbulentTransfer t;
    t.friction_velocity = u_star;
    t.heat_divisor = std::max(psi_t + std::log(zt / z0.heat), 1e-4);
    t.vapour_divisor = std::max(psi_q + std::log(zt / z0.moisture), 1e-4);
    return t;
}

TurbulentTransfer CappedExchangeMemory::find(const LakeDescription& lake, double wind_speed,
                                             double ice_thickness, double zeta,
                                             WaterRoughnessMemory* memory) {
    if (!made_for(lake, zeta)) {
        kept_.clear();
        zeta_ = zeta;
        fetch_ = lake.fetch;
        wind_height_ = lake.wind_height;
        temperature_height_ = lake.temperature_height;
    }
    const unsigned kind = ice_thickness >= physics::ice_presence_min ? 1 : 0;
    if (const TurbulentTransfer* kept = kept_.find(wind_speed, kind)) return *kept;
    const TurbulentTransfer t = turbulent_transfer(lake, wind_speed, ice_thickness, zeta, memory);
    // Values that are not numbers never equal themselves: nothing is kept for them.
    if (made_for(lake, zeta)) kept_.keep(wind_speed, kind, t);
    return t;
}

bool CappedExchangeMemory::made_for(const LakeDescription& lake, double zeta) const {
    return zeta == zeta_ && lake.fetch == fetch_ && lake.wind_height == wind_height_ &&
           lake.temperature_height == temperature_height_;
}

namespace {

// The fluxes of one step; `memory` may be null.
SurfaceFluxes exchange(const LakeDescription& lake, double wind_speed, double air_temp,
                       double air_humidity, double surface_temp, double air_pressure,
                       double ice_thickness, WaterRoughnessMemory* memory,
                       const PhysicsOptions& options, CappedExchangeMemory* capped) {
    const double zu = lake.wind_height;
    const double zt = lake.temperature_height;
    const bool over_ice = ice_thickness >= physics::ice_presence_min;

    // Surface humidity and air density at the surface.
    const double es = sat_vapour_pressure(surface_temp, ice_thickness);
    const double qs = specific_humidity(es, air_pressure);
    const double rho = air_density(surface_temp, qs, air_pressure);

    const double dT = air_temp - surface_temp;
    const double dq = air_humidity - qs;

    // Molecular (laminar) fluxes, kinematic.
    const double tau_lam = -(wind_speed * air_viscosity) / zu;
    const double h_lam = -(dT * air_heat_diffusivity) / zt;
    const double e_lam = -(dq * air_vapour_diffusivity) / zt;

    // Free-convection limit.
    const double gamma = ((surface_temp - air_temp) / surface_temp) * sqrt_heat_diffusivity +
                         ((qs - air_humidity) * humidity_virtual) * sqrt_vapour_diffusivity;
    const bool free_active = gamma > 0;
    double h_fc = 0;
    double e_fc = 0;
    if (free_active) {
        const double c = std::pow((gamma * gravity) / air_viscosity, 1.0 / 3.0);
        h_fc = c * free_convection_heat * (surface_temp - air_temp);
        e_fc = (qs - air_humidity) * (c * free_convection_vapour);
    }

    const double r = zt / zu;
    const double u_min = std::max(wind_speed, 0.01);
    const double ri =
        ((dT / surface_temp + dq * humidity_virtual) * gravity / (u_min * u_min)) * zu;

    double tau_turb = 0;
    double h_turb = 0;
    double e_turb = 0;
    // Above the critical Richardson number the exchange is laminar, unless the stable surface
    // layer keeps it turbulent at the capped stability.
    const bool beyond_critical = ri > 0.2 * r - 1e-4;
    const bool stable_layer = options.stable_surface_layer;
    if (!(wind_speed < 0.01 || (beyond_critical && !stable_layer))) {
        double zeta = beyond_critical ? options.stable_zeta_max : stability_parameter(ri, r);
        if (stable_layer && zeta > options.stable_zeta_max) zeta = options.stable_zeta_max;
        TurbulentTransfer t;
        const bool at_cap = stable_layer && zeta == options.stable_zeta_max;
        if (at_cap && capped != nullptr) {
            t = capped->find(lake, wind_speed, ice_thickness, zeta, memory);
        } else {
            t = turbulent_transfer(lake, wind_speed, ice_thickness, zeta, memory);
        }
        tau_turb = -t.friction_velocity * t.friction_velocity;
        h_turb = -(t.friction_velocity * dT * karman) / t.heat_divisor;
        e_turb = -(t.friction_velocity * dq * karman) / t.vapour_divisor;
    }

    const double tau = std::min(std::min(tau_lam, 0.0), tau_turb);
    const double h = select_flux(h_turb, h_fc, h_lam, free_active);
    const double e = select_flux(e_turb, e_fc, e_lam, free_active);

    SurfaceFluxes out;
    out.momentum_flux = rho * tau;
    out.sensible_heat_flux = rho * h * air_specific_heat;
    out.vapour_flux = rho * e;
    out.latent_heat_flux =
        out.vapour_flux * (over_ice ? latent_heat_sublimation : latent_heat_vaporisation);
    return out;
}

}  // namespace

SurfaceFluxes surface_exchange(const LakeDescription& lake, double wind_speed, double air_temp,
                               double air_humidity, double surface_temp, double air_pressure,
                               double ice_thickness, const PhysicsOptions& options) {
    return exchange(lake, wind_speed, air_temp, air_humidity, surface_temp, air_pressure,
                    ice_thickness, nullptr, options, nullptr);
}

SurfaceFluxes surface_exchange(const LakeDescription& lake, double wind_speed, double air_temp,
                               double air_humidity, double surface_temp, double air_pressure,
                               double ice_thickness, WaterRoughnessMemory& memory,
                               const PhysicsOptions& options, CappedExchangeMemory* capped) {
    return exchange(lake, wind_speed, air_temp, air_humidity, surface_temp, air_pressure,
                    ice_thickness, &memory, options, capped);
}

}  // namespace quarn
