// One run of a lake configuration into its output folder: results.csv, results.nc and the
// classic result files, as the configuration asks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/lake_config/lake_config.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"

namespace quarn {

struct LakeRunReport {
    long long steps = 0;
    std::string first_stamp;  // of result line 1
    std::string last_stamp;
    TimeAxis axis;                     // the dates of the run's steps
    std::vector<std::string> written;  // paths of the files written
    std::vector<std::string> notes;    // ignored columns, filled records, snowfall
    // With observations: their scores ("surface_rmse 0.81 (n 75)"), and the rows outside.
    std::vector<std::string> scores;
};

// Runs the configuration (and scores it against its observations, by date or by step): the forcing
// from its met file (records from `time.start` to `time.stop` or the file's end) or its classic
// file; takes the output folder's lock (the folder is made when missing), refuses result names that
// are links, not plain files or one of the inputs, and writes every file through a temporary name.
// Throws InputError for bad input (RunStopped when a record stops the run: the files of a stopped
// run are not put in place).
// `also`, when given, gets every step too (after the files' sinks), and is finished with them.
LakeRunReport run_lake_config(const LakeConfig& config, ResultSink* also = nullptr);

// The parameter set and the first record of a configuration with a met file (read and checked
// through without keeping its records, scan_met_file): what
// run_lake_config runs (InputError naming time.start or time.stop when they lie outside the
// file or off its step).
// With `keep_records` the plan also holds the file's records in memory (`table`), for runs
// made many times over (a calibration, a batch row) and for runs with forcing adjustments;
// otherwise a run streams them from the file.
struct MetRunPlan {
    MetShape met;                           // the file checked through
    std::shared_ptr<const MetTable> table;  // its records, when kept
    long first_record = 0;
    long records = 0;
    ParameterSet parameters;
};
MetRunPlan plan_met_run(const LakeConfig& config, bool keep_records = false);

// The run of a configuration with a met file, as run_lake_config makes it (the forcing
// adjustments and physics options included), into `sink` alone: no file is written.
RunOutcome run_lake_config_in_memory(const LakeConfig& config, const MetRunPlan& plan,
                                     ResultSink& sink);

// `out` becomes `table` with the forcing adjustments applied, as a classic forcing takes them:
// the wind speed times wind_factor, the short-wave radiation times shortwave_factor, the air
// temperature plus air_temperature_offset (humidity, dew point and the rest as they are).
// `out` keeps its buffers from one call to the next.
void adjust_met_table(const MetTable& table, const ForcingAdjustments& adjustments, MetTable& out);

}  // namespace quarn
