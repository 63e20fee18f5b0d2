// The configuration of a calibration, read from a YAML file into a plain record.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/calibrate/calibration_space.h"
#include "model/observations/observation_matching.h"
#include "model/observations/skill_scores.h"

namespace quarn {

// One varied parameter: a range [low, high] or a list of choices.
struct ParameterSpace {
    const CalibratableParameter* info = nullptr;
    bool is_choice = false;
    double low = 0, high = 0;     // a range, both quantised
    bool log_scale = false;       // [low, high, log]: sampled and refined on a log scale
    std::vector<double> choices;  // the values of a choice list, in the order given
    long config_line = 0;
};

struct ObjectiveWeight {
    ScoreName score;
    double weight = 0;
    long config_line = 0;
};

struct CalibrationConfig {
    std::string config_path;  // as given, for messages
    std::string run_folder;   // resolved against the configuration's folder
    long run_line = 0;
    std::string temperature_path;  // empty when not given
    std::string ice_path;
    std::string ice_thickness_path;
    StepRange calibration;  // the whole run unless given
    StepRange validation;
    bool has_validation = false;
    std::vector<ObjectiveWeight> objective;
    std::vector<ParameterSpace> parameters;  // in the order of the file
    long evaluations = 1000;
    unsigned long seed = 1;
    int threads = 0;            // 0: all cores
    int local_starts = 16;      // local refinements in each round, side by side
    double local_share = 0.6;   // share of the evaluations the refinements take
    std::string output_folder;  // resolved
};

// Reads and checks the configuration. Paths are taken relative to the configuration's
// folder. Throws InputError naming the configuration file and line: YAML syntax errors,
// unknown keys and parameter names, values of the wrong kind, bad bounds, and run folders,
// "par.inf" files or observation files that do not exist.
CalibrationConfig read_calibration_config(const std::string& path);

}  // namespace quarn
