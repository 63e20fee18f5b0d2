// Temperatures at depths from the two-layer state.
#include "model/run/depth_temperatures.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "model/physics/physics_constants.h"
#include "model/physics/temperature_profile.h"

namespace quarn {

// The state holds kelvin and the profile works in degrees C, so both temperatures are shifted
// first: a bottom at 277.15 K goes in as 4 C.
double water_temperature_c(const LakeState& s, double lake_depth_m, double depth_m) {
    return column_temperature(s.mixed_layer_temp - physics::freezing_temp,
                              s.bottom_temp - physics::freezing_temp, s.shape_factor,
                              s.mixed_layer_depth, lake_depth_m, depth_m);
}

void check_depths(const std::vector<double>& depths_m) {
    for (std::size_t k = 0; k < depths_m.size(); ++k) {
        // Written as a negated condition so that NaN, which fails every comparison, is refused
        // too. The message counts depths from 1.
        if (!(std::isfinite(depths_m[k]) && depths_m[k] >= 0)) {
            throw std::invalid_argument("depth " + std::to_string(k + 1) +
                                        ": expected a finite depth >= 0 m, found " +
                                        std::to_string(depths_m[k]));
        }
    }
}

DepthTemperatures depth_temperatures(const std::vector<LakeState>& states, double lake_depth_m,
                                     const std::vector<double>& depths_m) {
    check_depths(depths_m);
    DepthTemperatures out;
    out.depths_m = depths_m;
    out.temp_c.reserve(states.size() * depths_m.size());
    for (const LakeState& s : states) {
        for (double z : depths_m) out.temp_c.push_back(water_temperature_c(s, lake_depth_m, z));
    }
    return out;
}

DepthTemperatureSink::DepthTemperatureSink(double lake_depth_m, std::vector<double> depths_m,
                                           long long expected_steps)
    : lake_depth_m_(lake_depth_m) {
    check_depths(depths_m);
    // The argument is moved from here, so the code below takes the number of depths from the
    // member.
    temperatures.depths_m = std::move(depths_m);
    // The expected steps only reserve memory; a run may make more or fewer.
    if (expected_steps > 0)
        temperatures.temp_c.reserve(static_cast<std::size_t>(expected_steps) *
                                    temperatures.depths_m.size());
}

// Takes the state at the start of the step. The index is not used: rows follow the order of the
// calls, so steps must arrive in sequence.
void DepthTemperatureSink::step(long long, const LakeState& start, const StepFluxes&) {
    for (double z : temperatures.depths_m)
        temperatures.temp_c.push_back(water_temperature_c(start, lake_depth_m_, z));
}

}  // namespace quarn
