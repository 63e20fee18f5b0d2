// Readers of the observation files a run is compared with: temperatures (profiles), ice
// events and ice thickness. All three are comma-separated text with a header line; columns
// are found by name and other columns are ignored. `step` is the result line the observation
// belongs to (line s shows the state at the start of step s, s from 1); rows with an empty
// step lie outside the forcing period and are skipped and counted.
#pragma once

#include <string>
#include <vector>

namespace quarn {

// Columns `step`, `depth_m`, `temp_C`. Several rows at one step form a profile.
struct TemperatureObservation {
    long step = 0;
    double depth_m = 0;  // m below the surface, >= 0
    double temp_c = 0;   // degrees C, as observed
    long line = 0;       // 1-based line of the row in its file
};

struct TemperatureObservations {
    std::string file_name;
    std::vector<TemperatureObservation> rows;  // in file order
    long rows_without_step = 0;
};

enum class IceEventKind { ice_on, ice_off };

// Columns `step`, `event` (the text ice_on or ice_off).
struct IceEvent {
    long step = 0;
    IceEventKind kind = IceEventKind::ice_on;
    long line = 0;
};

struct IceEvents {
    std::string file_name;
    std::vector<IceEvent> events;  // in file order
    long rows_without_step = 0;
};

// Columns `step`, `total_ice_cm`; held in metres.
struct IceThicknessObservation {
    long step = 0;
    double thickness_m = 0;
    long line = 0;
};

struct IceThicknessObservations {
    std::string file_name;
    std::vector<IceThicknessObservation> rows;
    long rows_without_step = 0;
};

// Each reader throws InputError naming the file and the line of a bad row: a step that is
// not a whole number >= 1, a value that is not a number, a negative depth or thickness, an
// unknown event; and naming line 1 when a needed column is missing from the header.
TemperatureObservations read_temperature_observations(const std::string& path);
IceEvents read_ice_events(const std::string& path);
IceThicknessObservations read_ice_thickness_observations(const std::string& path);

// Everything one comparison uses; any part may be empty.
struct ObservationSet {
    TemperatureObservations temperature;
    IceEvents ice;
    IceThicknessObservations ice_thickness;
};

}  // namespace quarn
