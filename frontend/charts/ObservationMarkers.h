// Observation markers on a chart: observed temperatures as points beside the mixed-layer and
// bottom lines, observed ice-on and ice-off as vertical lines, observed ice thickness as
// points. Each kind has its own legend entry and can be switched off there.
#pragma once

#include "frontend/core/ObservationSkill.h"

namespace quarn {

class LineChart;

// Which markers a chart carries: temperature charts the temperature groups, depth charts the
// ice events and thickness.
enum class ObservationView { None, Temperature, Depth };

// Series indices of the markers of one chart (-1: not on this chart).
struct ObservationMarkerSeries {
    int mixed_layer = -1;  // surface and mixed-layer observations
    int bottom = -1;
    int ice_on = -1;
    int ice_off = -1;
    int ice_thickness = -1;
};

// Adds the marker series of a view to a chart (after its line series).
ObservationMarkerSeries add_observation_markers(LineChart* chart, ObservationView view);

// Puts the matched observations whose step lies in [lower, upper] on the marker series (the
// old markers go); call the chart's replot() afterwards.
void show_observation_markers(LineChart* chart, const ObservationMarkerSeries& series,
                              const MatchedObservations& matched, double lower, double upper);

}  // namespace quarn
