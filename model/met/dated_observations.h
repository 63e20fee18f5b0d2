// Observation files with dates: a `datetime` column in place of `step`, in our layout or the
// ensemble tooling's, each date matched to the result line whose time is nearest.
#pragma once

#include <cstdint>
#include <string>

#include "model/observations/observation_files.h"

namespace quarn {

// The times of a run's result lines: line s (from 1) at first_time + (s - 1) * step.
struct LineDates {
    std::int64_t first_time = 0;  // s since 1970 UTC
    std::int64_t step = 0;        // s
    long lines = 0;
    int utc_offset_minutes = 0;  // of stamps without an offset of their own
};

// The line of an instant: the nearest, when it lies within half a step of it; 0 when the
// instant lies outside the run. Exactly half-way between two lines is the earlier.
long line_of_time(const LineDates& dates, std::int64_t utc);

// Each reader takes a file with a `step` column as the step readers do; otherwise its
// `datetime` column (ISO 8601) gives the line, and rows outside the run are counted in
// rows_without_step. The columns by date: temperature `depth_m`, `temp_C` or the ensemble's
// `Depth_meter`, `Water_Temperature_celsius`; ice events `event`; ice thickness
// `total_ice_cm` or the ensemble's `Ice_Height_meter`. InputError names the file and line
// of a bad stamp or value, line 1 for a missing column.
TemperatureObservations read_temperature_observations(const std::string& path,
                                                      const LineDates& dates);
IceEvents read_ice_events(const std::string& path, const LineDates& dates);
IceThicknessObservations read_ice_thickness_observations(const std::string& path,
                                                         const LineDates& dates);

}  // namespace quarn
