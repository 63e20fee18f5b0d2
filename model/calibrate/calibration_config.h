// The configuration of a calibration, read from a YAML file into a plain record.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/calibrate/calibration_space.h"
#include "model/observations/observation_matching.h"
#include "model/observations/skill_scores.h"
#include "model/physics/physics_options.h"

namespace quarn {

struct LakeConfig;  // model/lake_config/lake_config.h
struct MetRunPlan;  // model/lake_config/lake_run.h

// One varied parameter: a range [low, high] or a list of choices.
struct ParameterSpace {
    const CalibratableParameter* info = nullptr;
    bool is_choice = false;
    double low = 0, high = 0;     // a range, both quantised
    bool log_scale = false;       // [low, high, log]: sampled and refined on a log scale
    std::vector<double> choices;  // the values of a choice list, in the order given
    long config_line = 0;
};

// The largest objective weight accepted: beyond it the weighted sum of scores can overflow,
// and no useful objective needs one score a million times another.
constexpr double max_objective_weight = 1e6;

struct ObjectiveWeight {
    ScoreName score;
    double weight = 0;
    long config_line = 0;
};

// The most evaluations a calibration makes: every evaluation keeps its values and objective in
// memory until the report is written (about 150 bytes for ten parameters), and a million take
// from minutes to hours. A larger count is a typing mistake and is refused at its line.
constexpr long max_calibration_evaluations = 1000000;
// The most refinements side by side (each runs on a thread of its own, waiting for its turn).
constexpr long max_calibration_local_starts = 1024;

struct CalibrationConfig {
    std::string config_path;  // as given, for messages
    std::string run_folder;   // resolved against the configuration's folder
    long run_line = 0;
    // run: may name a lake.yaml instead of a folder: then run_folder is its folder, `lake`
    // the configuration (its forcing, calendar, physics and observations), and `met_plan`
    // the meteorology it runs on (null for a classic forcing file).
    std::string lake_path;
    std::shared_ptr<const LakeConfig> lake;
    std::shared_ptr<const MetRunPlan> met_plan;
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
    int local_starts = 16;      // local refinements in each round, side by side
    double local_share = 0.6;   // share of the evaluations the refinements take
    std::string output_folder;  // resolved
    long output_line = 0;       // 0: the default folder, no output line
};

// A file the calibration reads, for the check of the output folder: what it is for messages
// ("the run folder's par.inf", "the observation file") and its path.
struct CalibrationInput {
    std::string what;
    std::string path;
};

// The inputs a configuration names: the configuration itself, the run folder's par.inf and
// the observation files (the forcing file comes from par.inf and is added by the caller).
std::vector<CalibrationInput> configured_inputs(const CalibrationConfig& config);

// Refuses an output folder a calibration must not write into: the run folder itself, a
// folder above it, a folder that holds one of `inputs` (at any depth), and a folder where
// one of `written` (the names the calibration writes there) is already one of the inputs
// (a hard link). Paths are compared absolute and normalised, ".." resolved also through
// folders that do not exist yet and links of existing folders followed, and by device and
// inode where they exist. Throws InputError naming the configuration's output line.
void check_output_folder(const CalibrationConfig& config,
                         const std::vector<CalibrationInput>& inputs,
                         const std::vector<std::string>& written);

// A path for a message, in double quotes: printable, and a long one shortened to its first
// and last characters around "...".
std::string path_text(const std::string& path);

// Reads and checks the configuration. Paths are taken relative to the configuration's
// folder. Throws InputError naming the configuration file and line: YAML syntax errors,
// unknown keys and parameter names, values of the wrong kind, bad bounds, objective weights
// that are negative or above max_objective_weight, a second YAML document, run folders,
// "par.inf" files or observation files that do not exist, and an output folder that
// check_output_folder refuses. With run: naming a lake.yaml, the lake's read errors (its
// file and line), period bounds may be dates of its calendar (a date alone: from its first
// step to its last), its observations and physics options apply where the configuration
// gives none; a date with run: naming a folder is an error naming the line.
// `physics`, when not null, replaces the configuration's physics section (before the check
// that every varied coefficient belongs to an option that is on).
CalibrationConfig read_calibration_config(const std::string& path,
                                          const PhysicsOptions* physics = nullptr);

// Every physics coefficient among the parameters belongs to an option that is on in
// config.physics: InputError naming the configuration and the parameter's line otherwise.
void check_physics_parameters(const CalibrationConfig& config);

}  // namespace quarn
