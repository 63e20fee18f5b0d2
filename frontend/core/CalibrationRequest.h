// The configuration the calibration window writes for "quarn-calibrate" (YAML), and what the
// window reads back from the program's output folder: the scores before and after, and the
// best lake parameters as changes to "par.inf".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string>

namespace quarn {

struct CalibrationParameter {
    QString name;         // the program's name ("wind_factor", "fetch", ...)
    QString label;        // what the window shows
    bool chosen = false;  // ticked for calibration
    bool is_choice = false;
    double low = 0;  // bounds of a range
    double high = 0;
    QStringList choices;  // items of a choice ("0", "1", "2" / "on", "off")
};

// The parameters that can be calibrated, with sensible default bounds; the four continuous
// ones that matter most are ticked.
QList<CalibrationParameter> default_calibration_parameters();

struct CalibrationObjective {
    QString name;  // "surface_rmse", "ice_days_rmse", ...
    QString label;
    double weight;  // per unit of the label (cm for ice thickness); 0: left out
    // The configuration's weight is `weight` times this: the calibration scores ice
    // thickness in metres, the window in centimetres.
    double file_scale = 1.0;
};
QList<CalibrationObjective> default_calibration_objectives();

struct CalibrationRequest {
    QString run_folder;       // folder with par.inf and the forcing file it names
    QString temperature_obs;  // observation files (empty: none)
    QString ice_obs;
    QString ice_thickness_obs;
    long long calibration_from = 1, calibration_to = 1;
    long long validation_from = 0, validation_to = 0;  // both 0: no validation period
    QList<CalibrationObjective> objective;
    QList<CalibrationParameter> parameters;
    int evaluations = 2000;
    int seed = 1;
    int threads = 0;
    QString output_folder;
};

// What is wrong with a configuration before it is written (empty when nothing is): no
// parameter ticked, a low bound not below its high bound, an empty period, no observations,
// no objective weight.
QString calibration_request_problem(const CalibrationRequest& config);

// The YAML text of the configuration.
std::string calibration_yaml(const CalibrationRequest& config);

// The output folder a calibration of `run_folder` may write into, given as typed (relative to
// the run folder or absolute). `inputs` are the files the calibration reads (the forcing file
// "par.inf" names, the observation files). The folder as typed when it holds none of them;
// when it holds one (after "Use these values" "par.inf" names the forcing file of an earlier
// output folder) the first of "<output>_2", "<output>_3", ... that does not exist yet, with
// `note` saying why. Empty with `problem` set when the folder is the run folder or lies
// above it. Paths are compared cleaned ("a/new/.." is "a"), links of existing folders followed.
QString calibration_output_folder(const QString& run_folder, const QString& output,
                                  const QStringList& inputs, QString& note, QString& problem);

// The forcing file the "par.inf" in `run_folder` names, as an absolute path: line 20 as the
// model reads it, found by the model's rule (forcing_file_path); empty when the file cannot
// be read as the model reads it or names none.
QString named_forcing_file(const QString& run_folder);

// One row of the before/after table.
struct ScoreRow {
    QString name;    // the column of "evaluations.csv" ("cal_ice_thickness_rmse")
    QString before;  // as the file holds it (metres for ice thickness)
    QString after;
};

// What the window shows of a score row: a readable name with its unit, and the numbers in
// that unit with sensible digits ("Calibration: ice thickness RMSE [cm]", "12.3").
struct ScoreRowText {
    QString label;
    QString before;
    QString after;
};
ScoreRowText score_row_text(const ScoreRow& row);
// Reads "evaluations.csv" of the output folder: the first data row is the run with the
// starting values, the row with the smallest "objective" the best one; every column named
// "objective" or ending in "_rmse", "_bias" or "_n" gives a row of the table. False with a
// message naming the file and line when it cannot be read.
bool read_score_table(const QString& csv_path, QList<ScoreRow>& rows, QString& error);

// A line of "par.inf" that the calibrated file changes.
struct ParameterChange {
    int line;        // 1-based line of "par.inf"
    QString label;   // what the line holds ("Fetch [m]", "Forcing file", ...)
    QString before;  // text of the line now
    QString after;   // text of the line in the calibrated file
};
// The lake parameter lines (latitude to sediments) and the forcing file line that differ
// between the current "par.inf" and the calibrated one. The calibrated file's forcing file
// is taken relative to its own folder and given as an absolute path.
bool calibrated_changes(const QString& current_par, const QString& calibrated_par,
                        QList<ParameterChange>& changes, QString& error);

}  // namespace quarn
