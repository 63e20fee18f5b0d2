// Readers of the observation files a run is compared with: temperatures (profiles), ice
// events and ice thickness. All three are comma-separated text with a header line; columns
// are found by name and other columns are ignored. `step` is the result line the observation
// belongs to (line s shows the state at the start of step s, s from 1); rows with an empty
// step lie outside the forcing period and are skipped and counted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/observations/csv_table.h"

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

// What no observation can be: a water temperature below absolute zero or above the boiling
// point, a depth beyond the deepest water on Earth, an ice thickness of more than 100 m.
constexpr double lowest_temperature_c = -273.15;
constexpr double highest_temperature_c = 100;
constexpr double deepest_observation_m = 11000;
constexpr double thickest_ice_cm = 10000;

// Each reader throws InputError naming the file and the line of a bad row: a step that is
// not a whole number >= 1, a value that is not a number (or not finite), a negative depth or
// thickness, a value beyond the limits above, an unknown event, a row with more fields than
// the header; and naming the header line when a needed column is missing from the header or
// named twice.
TemperatureObservations read_temperature_observations(const std::string& path);
IceEvents read_ice_events(const std::string& path);
IceThicknessObservations read_ice_thickness_observations(const std::string& path);

// The ice event of one row of an ice-event table, at result line `step`: the field in column
// event_col must read ice_on or ice_off, else InputError names the file and the row's line.
// The readers by step and by date share it.
IceEvent ice_event_of_row(const CsvTable& table, const CsvRow& row, std::size_t event_col,
                          long step);

// Everything one comparison uses; any part may be empty.
struct ObservationSet {
    TemperatureObservations temperature;
    IceEvents ice;
    IceThicknessObservations ice_thickness;
};

// What the user should know about rows that are read but that a run of `lines` result lines
// in a lake `lake_depth_m` deep cannot use as they are, one note per file and kind, with the
// count and the first line: rows without a step (not used), temperatures deeper than the lake
// (compared with the bottom temperature), rows at a step after the run's last line (not used).
// For example "obs.csv: 2 rows deeper than the lake (21 m), first at line 7: compared with
// the bottom temperature." Empty when every row fits.
std::vector<std::string> observation_notes(const ObservationSet& observations, double lake_depth_m,
                                           long lines);

}  // namespace quarn
