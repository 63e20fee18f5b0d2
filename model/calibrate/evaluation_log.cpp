// Building the lines of evaluations.csv.
#include "model/calibrate/evaluation_log.h"

#include <cmath>
#include <cstdio>

#include "model/support/csv_text.h"
#include "model/support/number_format.h"

namespace quarn {
namespace {

// Turns evaluations into CSV rows whose columns are settled once, when the log is constructed. The
// constructor picks the score groups; header() and line() then walk the configured parameters,
// those groups and this array in the same order, which keeps each value under its heading. A
// change to the columns of one must be mirrored in the other. line() only reads the members, so
// the threads of run_search can share one log.
constexpr ScoreKind logged_kinds[] = {ScoreKind::n, ScoreKind::bias, ScoreKind::rmse,
                                      ScoreKind::mae, ScoreKind::nse};

// A text field on one line of the log (line ends become blanks: one evaluation, one line),
// quoted by the rules of every CSV file; a field that held a line end stays in quotes, as
// the log has always written it.
std::string one_line_field(std::string text) {
    const bool had_line_end = text.find_first_of("\r\n") != std::string::npos;
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    const std::string field = quoted_csv_field(text);
    return had_line_end && field.front() != '"' ? '"' + field + '"' : field;
}

}  // namespace

std::string csv_number_text(double value, int digits) {
    if (std::isnan(value)) return "";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return significant_number_text(value, digits);
}

EvaluationLog::EvaluationLog(const CalibrationConfig& config, const ObservationSet& observations,
                             const ModelColumns& any_run)
    : config_(config) {
    // A group is logged when the observations give it pairs in either period of a run.
    const Matches cal = match_observations(observations, any_run, config.calibration);
    Matches val;
    if (config.has_validation) val = match_observations(observations, any_run, config.validation);
    for (int g = 0; g < score_group_count; ++g) {
        if (!cal.groups[g].empty() || !val.groups[g].empty()) {
            groups_.push_back(static_cast<ScoreGroup>(g));
        }
    }
    // Weighted groups always appear, so the objective's parts can be read off the log.
    for (const ObjectiveWeight& w : config.objective) {
        // The check keeps a group with two weights, or one already found above, from getting its
        // columns twice.
        bool present = false;
        for (ScoreGroup g : groups_) present = present || g == w.score.group;
        if (!present) groups_.push_back(w.score.group);
    }
}

std::string EvaluationLog::header() const {
    std::string h = "index,phase,start,objective,status";
    for (const ParameterSpace& p : config_.parameters) h += std::string(",") + p.info->name;
    auto period = [&](const char* prefix) {
        for (ScoreGroup g : groups_) {
            for (ScoreKind k : logged_kinds)
                h += std::string(",") + prefix + score_name_text({g, k});
        }
    };
    period("cal_");
    if (config_.has_validation) period("val_");
    return h + "\n";
}

std::string EvaluationLog::line(const Evaluation& e, const char* phase, int start) const {
    std::string s =
        std::to_string(e.index) + "," + phase + "," +
        (start >= 0 ? std::to_string(start) : std::string()) + "," + csv_number_text(e.objective) +
        "," + (e.failure.empty() ? std::string("ok") : one_line_field("stopped: " + e.failure));
    for (double v : e.values) s += "," + csv_number_text(v);
    auto period = [&](const ScoreTable& t) {
        for (ScoreGroup g : groups_) {
            for (ScoreKind k : logged_kinds) s += "," + csv_number_text(score_value(t, {g, k}), 6);
        }
    };
    period(e.calibration);
    if (config_.has_validation) period(e.validation);
    return s + "\n";
}

}  // namespace quarn
