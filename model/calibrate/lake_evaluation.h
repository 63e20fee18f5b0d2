// One evaluation of a calibration: a candidate set of values run in memory and scored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/calibrate/calibration_config.h"
#include "model/formats/forcing_table.h"
#include "model/formats/lake_parameters.h"
#include "model/formats/parameter_set.h"
#include "model/met/met_forcing_source.h"
#include "model/met/met_table.h"
#include "model/observations/observation_columns_sink.h"
#include "model/observations/observation_files.h"
#include "model/observations/observation_matching.h"
#include "model/observations/skill_scores.h"
#include "model/run/result_sink.h"

namespace quarn {

// What every evaluation shares, read once: the run folder's parameters and forcing records,
// and the observations. Read-only while evaluations run.
struct CalibrationBase {
    std::string par_path;  // the run folder's par.inf
    ParameterSet parameters;
    std::string forcing_path;  // the forcing file par.inf names, resolved
    ForcingTable forcing;
    ObservationSet observations;
    // With run: naming a lake.yaml: the configuration, its forcing adjustments (the start of
    // every candidate's), and for a met forcing the records the runs take (`forcing` then
    // stays empty; par_path is the lake.yaml and forcing_path the met file).
    std::shared_ptr<const LakeConfig> lake;
    ForcingAdjustments adjustments;
    std::shared_ptr<const MetRunPlan> met;
    // The wet bulbs of the met records of a run with measured radiation (Type B), worked out
    // once for every candidate whose air temperatures are the records' own.
    std::shared_ptr<const MetWetBulbs> wet_bulbs;
    long records() const;  // of the forcing the runs take
};

// Reads par.inf, the forcing file it names and the observation files. Throws InputError.
CalibrationBase load_calibration_base(const CalibrationConfig& config);

// A candidate turned into what a run takes: the par.inf values, the forcing adjustments and
// the physics options (the configuration's, with the candidate's coefficients).
struct CandidateRun {
    ParameterSet parameters;
    ForcingAdjustments adjustments;
    PhysicsOptions physics;
};

// `values` holds one value per configured parameter, in the configuration's order.
CandidateRun candidate_run(const CalibrationBase& base, const CalibrationConfig& config,
                           const std::vector<double>& values);

// The result of one evaluation.
struct Evaluation {
    long index = 0;              // 0: the uncalibrated run; 1, 2, ...: the search
    std::vector<double> values;  // one per configured parameter
    double objective = 0;        // weighted sum over the calibration period; +inf on failure
    ScoreTable calibration;
    ScoreTable validation;
    std::string failure;  // why the run stopped, empty when it ran to its end
};

// The objective of a score table: the sum of weight x objective_term; +inf when a weighted
// term is not defined.
double objective_value(const CalibrationConfig& config, const ScoreTable& scores);

// The name the calibration tests know the batch's sink by; both score a run alike.
using MatchColumnsSink = ObservationColumnsSink;

// Runs candidates one after another, on one thread at a time; it keeps its buffers from one
// run to the next.
class LakeEvaluator {
public:
    LakeEvaluator(const CalibrationBase& base, const CalibrationConfig& config)
        : base_(base), config_(config) {}

    // Runs the candidate and scores it; a run that stops is an evaluation with failure set.
    Evaluation evaluate(long index, const std::vector<double>& values);
    // Runs the base par.inf as it is, without forcing adjustments.
    Evaluation evaluate_uncalibrated();
    // The columns of the last run.
    const ModelColumns& columns() const { return sink_.columns; }

private:
    Evaluation run(long index, const std::vector<double>& values, const CandidateRun& run);

    const CalibrationBase& base_;
    const CalibrationConfig& config_;
    ObservationColumnsSink sink_;
    MetTable adjusted_;  // the met records with the candidate's adjustments
};

}  // namespace quarn
