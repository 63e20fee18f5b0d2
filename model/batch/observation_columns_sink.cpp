// Keeping the columns the observations are matched with.
#include "model/batch/observation_columns_sink.h"

namespace quarn {
namespace {

// Collects, for each result line, the lake state at the start of the step as degrees C and metres.
// The five vectors run in parallel and step ignores the index it is given, so a value's place is
// set by the order of the calls: one call per line, in run order.
constexpr double kelvin_offset = 273.15;  // degrees C = K - 273.15, as the result files write

}  // namespace

ObservationColumnsSink::ObservationColumnsSink(long long expected_lines, double lake_depth_m,
                                               double time_step_s) {
    // A negative count would become a huge size in the cast, so it reserves nothing. Lines beyond
    // the expected number still fit, as the vectors grow.
    const auto n = static_cast<std::size_t>(expected_lines > 0 ? expected_lines : 0);
    for (std::vector<double>* c :
         {&columns.mixed_layer_temp_c, &columns.bottom_temp_c, &columns.thermocline_mean_c,
          &columns.mixed_layer_depth_m, &columns.ice_thickness_m})
        c->reserve(n);
    columns.lake_depth_m = lake_depth_m;
    columns.time_step_s = time_step_s;
}

void ObservationColumnsSink::step(long long, const LakeState& start, const StepFluxes&) {
    const double ml = start.mixed_layer_temp - kelvin_offset;
    const double bottom = start.bottom_temp - kelvin_offset;
    columns.mixed_layer_temp_c.push_back(ml);
    columns.bottom_temp_c.push_back(bottom);
    columns.thermocline_mean_c.push_back(thermocline_mean_temp(ml, bottom, start.shape_factor));
    columns.mixed_layer_depth_m.push_back(start.mixed_layer_depth);
    columns.ice_thickness_m.push_back(start.ice_thickness);
}

}  // namespace quarn
