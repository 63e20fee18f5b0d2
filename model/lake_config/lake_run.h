// One run of a lake configuration into its output folder: results.csv, results.nc and the
// classic result files, as the configuration asks.
#pragma once

#include <string>
#include <vector>

#include "model/lake_config/lake_config.h"
#include "model/result_sink.h"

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
struct MetRunPlan {
    MetShape met;  // the file checked through; its records are streamed by the run
    long first_record = 0;
    long records = 0;
    ParameterSet parameters;
};
MetRunPlan plan_met_run(const LakeConfig& config);

}  // namespace quarn
