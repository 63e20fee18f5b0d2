// Keeping the columns the observations are matched with.
#include "model/observations/observation_columns_sink.h"

#include "model/physics/physics_constants.h"

namespace quarn {

ObservationColumnsSink::ObservationColumnsSink(long long expected_lines, double lake_depth_m,
                                               double time_step_s) {
    reset(lake_depth_m, time_step_s, expected_lines);
}

void ObservationColumnsSink::reset(double lake_depth_m, double time_step_s,
                                   long long expected_lines) {
    const auto n = static_cast<std::size_t>(expected_lines > 0 ? expected_lines : 0);
    for (std::vector<double>* c :
         {&columns.mixed_layer_temp_c, &columns.bottom_temp_c, &columns.thermocline_mean_c,
          &columns.mixed_layer_depth_m, &columns.shape_factor, &columns.ice_thickness_m}) {
        c->clear();
        c->reserve(n);
    }
    columns.lake_depth_m = lake_depth_m;
    columns.time_step_s = time_step_s;
}

void ObservationColumnsSink::step(long long, const LakeState& start, const StepFluxes&) {
    // Degrees C as the result files write them (K - 273.15); the thermocline mean and the
    // temperature at depth are formed from these degrees C.
    const double ml = start.mixed_layer_temp - physics::freezing_temp;
    const double bottom = start.bottom_temp - physics::freezing_temp;
    columns.mixed_layer_temp_c.push_back(ml);
    columns.bottom_temp_c.push_back(bottom);
    columns.thermocline_mean_c.push_back(thermocline_mean_temp(ml, bottom, start.shape_factor));
    columns.mixed_layer_depth_m.push_back(start.mixed_layer_depth);
    columns.shape_factor.push_back(start.shape_factor);
    columns.ice_thickness_m.push_back(start.ice_thickness);
}

}  // namespace quarn
