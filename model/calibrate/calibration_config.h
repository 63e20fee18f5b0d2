// The configuration of a calibration, read from a YAML file into a plain record.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/calibrate/calibration_space.h"
#include "model/observations/observation_matching.h"
#include "model/observations/skill_scores.h"
#include "model/physics/physics_options.h"

namespace quarn {

// One varied parameter: a range [low, high] or a list of choices.
struct ParameterSpace {
    const CalibratableParameter* info = nullptr;
    bool is_choice = false;
    double low = 0, high = 0;     // a range, both quantised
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
    PhysicsOptions physics;                  // of every run (the `physics` section)
    long physics_line = 0;                   // the section's line, 0 when none
    long evaluations = 1000;
    unsigned long seed = 1;
    int threads = 0;            // 0: all cores
    int local_starts = 4;       // local refinements from the best points of the design
    double local_share = 0.5;   // share of the evaluations the refinements take
    std::string output_folder;  // resolved
};

// Reads and checks the configuration. Paths are taken relative to the configuration's
// folder. Throws InputError naming the configuration file and line: YAML syntax errors,
// unknown keys and parameter names, values of the wrong kind, bad bounds, and run folders,
// "par.inf" files or observation files that do not exist.
// `physics`, when not null, replaces the configuration's physics section (before the check
// that every varied coefficient belongs to an option that is on).
CalibrationConfig read_calibration_config(const std::string& path,
                                          const PhysicsOptions* physics = nullptr);

// Every physics coefficient among the parameters belongs to an option that is on in
// config.physics: InputError naming the configuration and the parameter's line otherwise.
void check_physics_parameters(const CalibrationConfig& config);

}  // namespace quarn
