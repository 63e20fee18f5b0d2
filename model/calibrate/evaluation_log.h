// evaluations.csv: one line per evaluation, its values and its scores, written as it goes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/lake_evaluation.h"

namespace quarn {

// The columns of the log: index, phase, start, objective, status, the configured parameters,
// then n, bias, rmse, mae and nse of every group that has observations, for the calibration
// period ("cal_surface_rmse") and, when configured, the validation period ("val_...").
class EvaluationLog {
public:
    EvaluationLog(const CalibrationConfig& config, const ObservationSet& observations,
                  const ModelColumns& any_run);

    std::string header() const;
    // One CSV line (with its line end) for an evaluation of the given phase ("uncalibrated",
    // "design", "local") and local start (-1 when none).
    std::string line(const Evaluation& e, const char* phase, int start) const;

    const std::vector<ScoreGroup>& groups() const { return groups_; }

private:
    const CalibrationConfig& config_;
    std::vector<ScoreGroup> groups_;  // groups with observations in either period
};

// A number as a CSV field: shortest text up to 9 significant digits; "" for NaN, "inf".
std::string csv_number_text(double value, int digits = 9);

}  // namespace quarn
