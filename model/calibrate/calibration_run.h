// A whole calibration: read the run folder, search, and fill the output folder with the best
// set ("par.inf", the adjusted forcing file, its result files), evaluations.csv and report.html.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/calibration_search.h"
#include "model/calibrate/lake_evaluation.h"

namespace quarn {

struct CalibrationResult {
    Evaluation uncalibrated;
    bool have_best = false;
    Evaluation best;
    long evaluations = 0;
    long planned = 0;
    bool stopped = false;
    double seconds = 0;
    int threads = 1;
    std::vector<ScoreGroup> groups;     // the groups with observations
    std::vector<std::string> notes;     // what the user should know about the output
    std::vector<std::string> warnings;  // why the fit may not be believed
};

// Runs the calibration the configuration describes and writes the output folder. Throws
// InputError for bad input files, folders that cannot be written, and an output folder that
// check_output_folder refuses (with the forcing file par.inf names among the inputs), before
// anything is written. The notes begin with observation_notes for the rows the run cannot use.
// `progress` may be null; `stop`, when set during the search, ends it early: what was found is
// written all the same and the result says stopped.
CalibrationResult calibrate(const CalibrationConfig& config, SearchProgress* progress,
                            const std::atomic<bool>* stop);

// Writes "par.inf", the forcing file and the three result files of one candidate into
// `folder`, so that the model program run there reproduces the in-memory run. Returns notes
// (empty when the folder reproduces the run exactly).
std::vector<std::string> write_candidate_folder(const CalibrationBase& base,
                                                const CalibrationConfig& config,
                                                const std::vector<double>& values,
                                                const std::string& folder);

}  // namespace quarn
