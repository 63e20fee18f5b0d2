// The surface exchange against a plain transcription of its formulas: every pass of the
// Newton loops recomputes all roughness lengths, the roughness starts with the 1e-4 call,
// and nothing is kept between calls. The faster code (wind-only values once per step, the
// Charnock memory, the profile of an unchanged friction velocity reused) must give the same
// fluxes bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/physics/moist_air.h"
#include "model/physics/surface_exchange.h"
#include "physics_test_support.h"

namespace quarn {
namespace {

using std::max;
using std::min;

// Charnock parameter, threshold friction velocity and roughness lengths z0u, z0t, z0q.
struct PlainRoughness {
    double cch, uth, z0u, z0t, z0q;
};

// Neither cch nor uth depends on us, only the three lengths do. us must be above 0, because the
// smooth-flow length divides by it.
PlainRoughness plain_roughness(double F, double U, double us, double hi) {
    PlainRoughness r;
    if (hi < 1e-9) {
        double Uh = max(U, 0.01);
        // For F = 5000 and U = 3 this gives 0.7 * 0.0568 + 0.0123 = 0.0521, and uth becomes about
        // 0.0656. The exponent has nine digits while uth uses 1.0 / 3.0; the results are compared
        // exactly, so neither may be rewritten as the other.
        r.cch = 0.7 * std::pow((Uh * Uh / 9.81) / F, 0.333333333) + 0.0123;
        if (r.cch > 0.1) r.cch = 0.1;
        r.uth = std::pow((0.1 / r.cch) * 9.81 * 1.5e-5, 1.0 / 3.0);
        double R = us * us * us / 1.5e-5 / 9.81;
        // The same test as us > uth, since uth cubed is 0.1 / cch * 9.81 * 1.5e-5. Both formulas
        // for z0u give the same length at that point, so it does not jump.
        if (R > 0.1 / r.cch)
            r.z0u = r.cch * us * us / 9.81;
        else
            r.z0u = 1.5e-6 / us;
        // In smooth flow the max leaves sqrt(0.1), so s stays at 1.265; z0t is then about 2.17
        // times z0u and z0q about 3.23 times.
        double s = 4 * std::sqrt(r.cch * max(R, 0.1 / r.cch));
        r.z0t = r.z0u * std::exp(-0.4 * (s - 3.2));
        r.z0q = r.z0u * std::exp(-0.4 * (s - 4.2));
    } else {
        r.cch = 0.0123;
        r.uth = 0.0015;
        // The first term wins only for us below 0.0015, which is uth over ice; from there on z0u
        // is a constant 1 mm.
        r.z0u = max(1.5e-6 / us, 0.001);
        double Re = max(us * r.z0u / 1.5e-5, 1e-7);
        double L = std::log(Re);
        double a, b;
        if (Re <= 2.5) {
            a = min(-0.55 * L + 0.149, 1.25);
            b = min(-0.628 * L + 0.351, 1.61);
        } else {
            a = -0.183 * (L * L) - 0.565 * L + 0.317;
            b = -0.18 * (L * L) - 0.512 * L + 0.396;
        }
        r.z0t = r.z0u * std::exp(a);
        r.z0q = r.z0u * std::exp(b);
    }
    return r;
}

// Momentum, sensible, latent and vapour fluxes.
struct PlainFluxes {
    // tau is never positive; sh, lh and ev are positive from the surface to the air.
    double tau, sh, lh, ev;
};

// Log-profile factor Phi for momentum at the wind height, and x0 of the unstable form.
void plain_momentum_profile(double zeta, double z0u, double zu, double& Phi, double& x0) {
    double psi;
    double mn = min(z0u / zu, 1.0);
    x0 = 0;
    // zeta = 0 takes the other branch, where x = x0 = 1 makes psi 0 and leaves the pure logarithm.
    // In stable air x0 stays 0, so callers may divide by it only for zeta < 0.
    if (zeta > 0) {
        psi = 5 * zeta * (1 - mn);
    } else {
        double x = std::pow(1 - 15 * zeta, 0.25);
        x0 = std::pow(1 - 15 * zeta * mn, 0.25);
        psi = 2 * (std::atan(x) - std::atan(x0)) + 2 * std::log((x0 + 1) / (x + 1)) +
              std::log((x0 * x0 + 1) / (x * x + 1));
    }
    Phi = psi + std::log(zu / z0u);
}

// Works out molecular, free-convection and turbulent fluxes separately, leaves at 0 those that do
// not apply, and picks by magnitude at the end.
PlainFluxes plain_surface_exchange(const LakeParameters& lake, double U, double Ta, double qa,
                                   double Ts, double p, double hi) {
    const double zu = lake.wind_height, zt = lake.temperature_height, F = lake.fetch;
    double es = sat_vapour_pressure(Ts, hi);
    double qs = specific_humidity(es, p);
    double rho = air_density(Ts, qs, p);
    double dT = Ta - Ts, dq = qa - qs;
    double tlam = -(U * 1.5e-5) / zu, hlam = -(dT * 2.2e-5) / zt, elam = -(dq * 2.4e-5) / zt;
    double G = ((Ts - Ta) / Ts) * 0.00469041575982343 +
               ((qs - qa) * 0.6077686814143877) * 0.004898979485566357;
    // G joins temperature and humidity, so a moister surface can convect although it is slightly
    // colder than the air; hfc is then downward while efc is upward.
    bool fc = G > 0;
    double hfc = 0, efc = 0;
    if (fc) {
        double c = std::pow((G * 9.81) / 1.5e-5, 1.0 / 3.0);
        hfc = c * 0.0006566582063752802 * (Ts - Ta);
        efc = (qs - qa) * (c * 0.00068585712797929);
    }
    double r = zt / zu;
    double Uh = max(U, 0.01);
    double Ri = ((dT / Ts + dq * 0.6077686814143877) * 9.81 / (Uh * Uh)) * zu;
    double tt = 0, ht = 0, et = 0;
    // Near Ri = 0.2 r the divisor of the stable formula goes to 0, and the 1e-4 margin keeps it
    // positive. For zt = 2 and zu = 10 the limit is 0.0399. Beyond it, or in calm air, tt, ht and
    // et stay 0.
    if (!(U < 0.01 || Ri > 0.2 * r - 1e-4)) {
        double zeta;
        if (Ri >= 0) {
            // The square root stays real: with Ri < 0.2 r its argument is above (1 - 2 r) squared
            // for r < 1, and at least 1 otherwise.
            zeta = ((((std::sqrt(1 - (5 - 5 * r) * 4 * Ri) - 1) + 10 * Ri) * 0.5) / 5 / 5) /
                   (0.2 * r - Ri);
        } else {
            // Newton search for the negative root of zeta^2 (1 - 15 zeta) = Ri^2 (1 - 15 r zeta).
            // With equal heights, r = 1, the start zeta = Ri already solves it.
            zeta = max(std::sqrt(r), 1.0) * Ri;
            for (int k = 0; k < 24; ++k) {
                double f = (1 - 15 * r * zeta) * (Ri * Ri) + (15 * zeta - 1) * (zeta * zeta);
                double df = 45 * (zeta * zeta) - 2 * zeta - 15 * r * (Ri * Ri);
                double zn = zeta - f / df;
                double crit = std::fabs(zn - zeta) / max(std::fabs(zn + zeta), 1e-7);
                zeta = zn;
                if (crit <= 1e-7) break;
            }
        }
        // This call only supplies uth; the next one gives z0u at that threshold.
        PlainRoughness r1 = plain_roughness(F, U, 1e-4, hi);
        PlainRoughness r2 = plain_roughness(F, U, r1.uth, hi);
        double uth = r2.uth;
        double Phi, x0;
        plain_momentum_profile(zeta, r2.z0u, zu, Phi, x0);
        // The wind at which the friction velocity is just uth. It splits the two searches, and the
        // clamps on us keep each one on its own formula for z0u when a Newton step overshoots.
        double Uth = Phi * uth / 0.4;
        double uprev = uth, unew = uth;
        if (U <= Uth) {
            for (int k = 0; k < 24; ++k) {
                double us = min(uth, uprev);
                PlainRoughness rr = plain_roughness(F, U, us, hi);
                plain_momentum_profile(zeta, rr.z0u, zu, Phi, x0);
                // Gd is the derivative of us * Phi by us. Here z0u falls as 1 / us, which adds 1
                // through the logarithm; in rough flow over water z0u grows as us squared, hence
                // the -2 in the other loop.
                double Gd = zeta >= 0 ? Phi + 1 + 5 * zeta * min(rr.z0u / zu, 1.0) : Phi + 1 / x0;
                unew = uprev - (Phi * uprev / 0.4 - U) / (Gd / 0.4);
                bool conv = std::fabs((unew - uprev) / (unew + uprev)) <= 1e-7;
                uprev = unew;
                if (conv) break;
            }
        } else {
            for (int k = 0; k < 24; ++k) {
                double us = max(uth, uprev);
                PlainRoughness rr = plain_roughness(F, U, us, hi);
                plain_momentum_profile(zeta, rr.z0u, zu, Phi, x0);
                double Gd = zeta >= 0 ? Phi - 2 - 10 * zeta * min(rr.z0u / zu, 1.0) : Phi - 2 / x0;
                if (hi < 1e-9) {
                    unew = uprev - (Phi * uprev / 0.4 - U) / (Gd / 0.4);
                    bool conv = std::fabs((unew - uprev) / (unew + uprev)) <= 1e-7;
                    uprev = unew;
                    if (conv) break;
                } else {
                    // Over ice z0u is constant from uth upwards, so Phi is final and one division
                    // solves the profile. The floor keeps the divisor positive.
                    unew = U * 0.4 / max(Phi, 1e-4);
                    break;
                }
            }
        }
        double us = unew;
        tt = -us * us;
        // The lengths of the last pass belong to the friction velocity before the final step, so
        // they are computed again.
        PlainRoughness rf = plain_roughness(F, U, us, hi);
        double a = r * zeta, pt, pq;
        if (zeta >= 0) {
            pt = 5 * a * (1 - min(rf.z0t / zt, 1.0));
            pq = 5 * a * (1 - min(rf.z0q / zt, 1.0));
        } else {
            double y = std::sqrt(1 - 15 * a);
            double yt = std::sqrt(1 - 15 * a * min(rf.z0t / zt, 1.0));
            double yq = std::sqrt(1 - 15 * a * min(rf.z0q / zt, 1.0));
            pt = 2 * std::log((yt + 1) / (y + 1));
            pq = 2 * std::log((yq + 1) / (y + 1));
        }
        ht = -(us * dT * 0.4) / max(pt + std::log(zt / rf.z0t), 1e-4);
        et = -(us * dq * 0.4) / max(pq + std::log(zt / rf.z0q), 1e-4);
    }
    double tau = min(min(tlam, 0.0), tt);
    double H, E;
    if (fc) {
        // On equal magnitudes the turbulent flux stays. Where turbulence was skipped ht is 0,
        // which leaves the larger of convection and molecular conduction.
        H = std::fabs(ht) >= std::fabs(hfc) ? ht : hfc;
        if (std::fabs(hlam) > std::fabs(H)) H = hlam;
        E = std::fabs(et) >= std::fabs(efc) ? et : efc;
        if (std::fabs(elam) > std::fabs(E)) E = elam;
    } else {
        H = std::fabs(ht) >= std::fabs(hlam) ? ht : hlam;
        E = std::fabs(et) >= std::fabs(elam) ? et : elam;
    }
    PlainFluxes out;
    out.tau = rho * tau;
    out.sh = rho * H * 1005;
    out.ev = rho * E;
    out.lh = hi < 1e-9 ? out.ev * 2501000 : out.ev * 2831000;
    return out;
}

TEST(SurfaceExchangeReference, FasterCodeGivesThePlainFormulasBitForBit) {
    // Winds from calm to gale (some to one decimal, met again and again), stable and
    // unstable air, water and ice, three measurement heights and fetches.
    const double p = 100000;
    // One memory serves all the cases, so a value kept for one fetch must not turn up at another.
    WaterRoughnessMemory memory;
    struct Heights {
        double wind, temperature, fetch;
    } heights[] = {{10, 2, 5000}, {2, 2, 300}, {5, 10, 20000}};

    for (const Heights& hgt : heights) {
        LakeParameters lake = test::test_lake();
        lake.wind_height = hgt.wind;
        lake.temperature_height = hgt.temperature;
        lake.fetch = hgt.fetch;
        for (const double ice : {0.0, 0.5e-9, 1e-9, 0.3}) {
            for (int w = 0; w <= 60; ++w) {
                // The first four winds, 0 to 0.015, lie around the calm limit of 0.01. After them
                // even w give tenths by integer division (4 gives 0.2, 60 gives 3.0), and odd w
                // reach 21.83.
                const double wind = w < 4 ? w * 0.005 : (w % 2 ? 0.37 * w : 0.1 * (w / 2));
                for (const double ts : {253.15, 273.15, 281.3, 297.6}) {
                    for (const double contrast : {-14.0, -3.0, -0.2, 0.0, 0.4, 5.0, 12.0}) {
                        const double ta = ts + contrast;
                        for (const double rh : {0.3, 0.95}) {
                            const double qa =
                                specific_humidity(rh * sat_vapour_pressure(ta, ice), p);
                            const SurfaceFluxes a =
                                surface_exchange(lake, wind, ta, qa, ts, p, ice, memory);
                            const PlainFluxes b =
                                plain_surface_exchange(lake, wind, ta, qa, ts, p, ice);
                            // ASSERT stops at the first difference among the 40992 cases. The
                            // comparison does not tell 0.0 from -0.0, but a NaN on either side
                            // fails.
                            ASSERT_EQ(a.momentum_flux, b.tau) << "wind " << wind << " ta " << ta
                                                              << " ts " << ts << " ice " << ice;
                            ASSERT_EQ(a.sensible_heat_flux, b.sh) << "wind " << wind << " ta " << ta
                                                                  << " ts " << ts << " ice " << ice;
                            ASSERT_EQ(a.latent_heat_flux, b.lh) << "wind " << wind << " ta " << ta
                                                                << " ts " << ts << " ice " << ice;
                            ASSERT_EQ(a.vapour_flux, b.ev) << "wind " << wind << " ta " << ta
                                                           << " ts " << ts << " ice " << ice;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace quarn
