// Small helpers shared by the lake physics tests: a lake and lake states to start from.
#pragma once

#include "model/formats/lake_parameters.h"
#include "model/physics/lake_state.h"
#include "model/physics/optical_parameters.h"

namespace quarn {
namespace test {

// A 10 m lake at about 59 N with the reference water, a 30-minute step, sediments off.
inline LakeParameters test_lake() {
    LakeParameters p;
    p.step_count = 0;
    p.latitude = 59.4;
    p.wind_height = 10;
    p.temperature_height = 2;
    p.lake_depth = 10;
    p.sediment_edge_depth = 5;
    p.fetch = 5000;
    p.water_albedo = 0.07;
    p.ice_albedo = 0.4;
    p.snow_albedo = 0.8;
    p.time_step = 1800;
    p.transparency_code = 0;
    p.water_optics = water_optics_for_code(0);
    p.coriolis_parameter = 1e-4;
    p.sediment_edge_temp = 277.13;
    p.sediments_on = false;
    return p;
}

// Open water, stratified: mixed layer 5 m at ml_temp over a bottom at bottom_temp.
inline LakeState open_water_state(double ml_temp, double bottom_temp, double ml_depth,
                                  double depth = 10, double shape = 0.6) {
    LakeState s;
    s.snow_surface_temp = 273.15;
    s.ice_surface_temp = 273.15;
    s.mixed_layer_temp = ml_temp;
    s.bottom_temp = bottom_temp;
    s.shape_factor = shape;
    s.mixed_layer_depth = ml_depth;
    s.mean_water_temp = ml_temp - shape * (1 - ml_depth / depth) * (ml_temp - bottom_temp);
    s.sediment_layer_temp = 278.13;
    s.sediment_layer_depth = 5;
    s.surface_temp = ml_temp;
    return s;
}

// Ice of thickness ice [m] at surface temperature ice_temp over a column below it.
inline LakeState ice_state(double ice, double ice_temp, double ml_depth = 5, double snow = 0) {
    LakeState s = open_water_state(273.15, 277.13, ml_depth);
    s.ice_thickness = ice;
    s.ice_surface_temp = ice_temp;
    s.snow_thickness = snow;
    s.snow_surface_temp = ice_temp;
    s.surface_temp = ice_temp;
    return s;
}

}  // namespace test
}  // namespace quarn
