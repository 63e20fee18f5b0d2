// The lake configuration "lake.yaml": the lake by par.inf's names, the initial state, the
// dates of the run, its forcing (a meteorology CSV or a classic file), observations and
// output. Read strictly: every mistake names the file and line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/formats/forcing_table.h"
#include "model/formats/parameter_set.h"
#include "model/met/met_forcing_source.h"
#include "model/output/time_axis.h"
#include "model/physics/physics_options.h"

namespace quarn {

struct LakeConfig {
    std::string path;         // of the file, as given
    ParameterSet parameters;  // par.inf's defaults, then `lake:` and `initial:`

    // time:
    std::int64_t start = 0;  // s since 1970 UTC of the first step
    long start_line = 0;
    bool has_stop = false;
    std::int64_t stop = 0;  // the last step
    long stop_line = 0;
    int utc_offset_minutes = 0;  // of start/stop and of the written results
    std::string time_zone;       // or an IANA zone with daylight saving

    // forcing:
    std::string met_file;      // resolved path of a meteorology CSV, or
    std::string classic_file;  // resolved path of a classic forcing file
    std::string classic_file_as_written;
    int classic_type = 0;  // forcing_type_a or forcing_type_b with classic_file
    long forcing_line = 0;
    int forcing_utc_offset_minutes = 0;  // of stamps without an offset of their own
    MetRunOptions met_options;
    int fill_gaps = 0;  // records; 0 = none
    // wind_factor, shortwave_factor, air_temperature_offset: applied to the forcing's
    // records as a calibration applies them (a calibrated lake.yaml carries them).
    ForcingAdjustments adjustments;

    // physics: the options of the option table (all off unless given)
    PhysicsOptions physics;
    long physics_line = 0;  // the section's line, 0 when none

    // observations:
    std::string temperature_observations;  // resolved paths, "" when not given
    std::string ice_observations;
    std::string ice_thickness_observations;

    // output:
    std::string output_folder;  // resolved
    bool write_classic = false;
    bool write_csv = true;
    bool write_netcdf = false;
    std::vector<double> depths;  // of temp_<depth>, default every metre

    // The dates of the result lines from `start`, with a step of `step` s.
    TimeAxis time_axis(std::int64_t step) const;
};

// Reads and checks the file; relative paths are taken from the file's folder. Throws
// InputError (file, line) for a syntax error, an unknown key, a value of the wrong type or
// out of its range, a missing file, a local time that does not exist or occurs twice; the
// physics section by the option table's names and checks (read_physics_options).
LakeConfig read_lake_config(const std::string& path);

// The names of `lake:` and of `initial:`, in par.inf's line order (parameter_table's names).
const std::vector<const char*>& lake_section_names();
const std::vector<const char*>& initial_section_names();

// A lake.yaml of a parameter set: its lake and initial state, the classic forcing file it
// names (its type), a start on `start_text` ("" for the first Julian day of 2001, marked for
// the user to set), output of the classic files and the CSV.
std::string lake_config_text(const ParameterSet& set, const std::string& start_text = "");

// The instant of a date-time in the configuration's calendar: an explicit offset wins, else
// the time zone's local time or the utc_offset. False with `problem` set when the text is no
// date-time, or a local time that does not exist or occurs twice. `date_only` tells a date
// without a time of day (midnight).
bool lake_time_of(const LakeConfig& config, const std::string& text, std::int64_t& utc,
                  std::string& problem, bool* date_only = nullptr);

// The configuration as lake.yaml text with the given lake values, forcing adjustments and
// physics options: the time section as the file has it, the forcing, observation files and
// the lake.yaml itself named by absolute paths (so the text may be saved in another folder),
// output into `output_folder` as written; the lake and initial sections hold every value.
std::string lake_config_text_with(const LakeConfig& config, const ParameterSet& set,
                                  const ForcingAdjustments& adjustments,
                                  const PhysicsOptions& physics, const std::string& output_folder,
                                  const std::string& heading);

// The parameter set of a configuration with a classic forcing file: its name as written, its
// type, and the step count from the stop (else `records_in_file` - 1).
ParameterSet classic_run_parameters(const LakeConfig& config, long records_in_file);

}  // namespace quarn
