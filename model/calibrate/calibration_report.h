// report.html: a page in one file (no scripts, no network) with the scores before and after
// the calibration, the best parameters and charts drawn as inline SVG.
#pragma once

#include <string>
#include <vector>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/fit_analysis.h"
#include "model/calibrate/lake_evaluation.h"

namespace quarn {

struct ReportInput {
    const CalibrationConfig* config = nullptr;
    const ObservationSet* observations = nullptr;
    std::vector<ScoreGroup> groups;  // groups shown in the tables
    Evaluation uncalibrated;
    ModelColumns uncalibrated_columns;
    bool have_best = false;
    Evaluation best;
    ModelColumns best_columns;
    long evaluations = 0;
    long planned = 0;
    bool stopped = false;
    double seconds = 0;
    int threads = 1;
    std::vector<std::string> notes;     // shown as they are, one paragraph each
    std::vector<std::string> warnings;  // shown first, one paragraph each
    FitAnalysis analysis;               // of a search that found a best set
    TemperatureBand band;               // of the behavioural sets
    const std::vector<EvaluationRecord>* records = nullptr;  // every evaluation, index order
};

// The steps of the observed profiles (two depths or more) of `period` that the report draws:
// all of them when there are up to four, else the one nearest to each of four evenly spaced
// steps from the period's first profile to its last (the earlier on a tie), each once.
std::vector<long> report_profile_steps(const TemperatureObservations& observations,
                                       const StepRange& period, long lines);

// The page's text.
std::string calibration_report_html(const ReportInput& input);

}  // namespace quarn
