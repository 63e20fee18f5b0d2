// The water temperature at chosen depths, step by step: the column every comparison with
// observed temperatures at depth reads.
#pragma once

#include <vector>

#include "model/physics/lake_state.h"
#include "model/run/result_sink.h"

namespace quarn {

// The temperature (degrees C) at depth_m below the top of the water (under ice: the ice
// bottom) of a lake lake_depth_m deep in `state`: the mixed-layer and bottom temperatures
// in degrees C (K - 273.15) put into the column's profile (column_temperature).
double water_temperature_c(const LakeState& state, double lake_depth_m, double depth_m);

// Temperatures at depths, steps x depths, row by row: temp_c[(s - 1) * depths + k] is line s
// at depths_m[k].
struct DepthTemperatures {
    std::vector<double> depths_m;
    std::vector<double> temp_c;

    long long steps() const {
        return depths_m.empty() ? 0 : static_cast<long long>(temp_c.size() / depths_m.size());
    }
    double at(long long line, std::size_t k) const {
        return temp_c[static_cast<std::size_t>(line - 1) * depths_m.size() + k];
    }
};

// std::invalid_argument unless every depth is a finite number >= 0.
void check_depths(const std::vector<double>& depths_m);

// The temperatures of kept states (ColumnSink::states) at the depths.
DepthTemperatures depth_temperatures(const std::vector<LakeState>& states, double lake_depth_m,
                                     const std::vector<double>& depths_m);

// A sink keeping only the temperatures at the depths, one row a step.
class DepthTemperatureSink final : public ResultSink {
public:
    // std::invalid_argument for a bad depth (check_depths).
    DepthTemperatureSink(double lake_depth_m, std::vector<double> depths_m,
                         long long expected_steps = 0);
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;

    DepthTemperatures temperatures;

private:
    double lake_depth_m_;
};

}  // namespace quarn
