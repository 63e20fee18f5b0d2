// Writing the calibration configuration and reading the calibration's output folder.
#include "frontend/core/CalibrationRequest.h"

#include <yaml-cpp/yaml.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <optional>
#include <vector>

#include "frontend/core/NumberText.h"
#include "frontend/core/ParameterFileText.h"
#include "frontend/core/RunFolderFiles.h"
#include "model/formats/named_forcing.h"
#include "model/formats/parameter_set.h"
#include "model/support/csv_text.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// The label of a line, as the window shows it.
QString label_of(const char* name) { return QString::fromLatin1(parameter_info(name).label); }

// Builds a parameter searched between two bounds; `chosen` is whether it starts out ticked.
CalibrationParameter range(const char* name, const QString& label, bool chosen, double low,
                           double high) {
    CalibrationParameter p;
    p.name = QString::fromLatin1(name);
    p.label = label;
    p.chosen = chosen;
    p.low = low;
    p.high = high;
    return p;
}

// Builds a parameter that takes one of the listed values. The bounds and the tick are not set here
// and keep the defaults of CalibrationParameter.
CalibrationParameter choice(const char* name, const QStringList& items) {
    CalibrationParameter p;
    p.name = QString::fromLatin1(name);
    p.label = label_of(name);
    p.is_choice = true;
    p.choices = items;
    return p;
}

std::string text(const QString& s) { return s.toStdString(); }

// The lines of "par.inf" the window shows a calibration's changes of: the lake's own lines a
// calibration may vary (the model's table), those checked in every run; the initial state
// (checked only when a run starts from it) is not offered.
std::vector<ParLine> lake_lines() {
    std::vector<ParLine> lines;
    for (const ParameterInfo& info : parameter_table())
        if (info.calibratable() && info.check == RangeCheck::always)
            lines.push_back(static_cast<ParLine>(info.line));
    return lines;
}

// The forcing file the "par.inf" at `par_path` names: line 20 as the model reads it, found by
// the model's rule (forcing_file_path), absolute and cleaned; empty when the file cannot be
// read as the model reads it or names none.
QString par_forcing_file(const QString& par_path) {
    // A relative name is looked up from the folder of this "par.inf", not from the program's
    // working folder. Any exception while reading counts as "no forcing file", so callers get an
    // empty string and no message.
    const std::string path = par_path.toStdString();
    std::string name;
    try {
        name = read_parameter_set(path).forcing_file;
    } catch (const std::exception&) {
        return {};
    }
    if (name.empty()) return {};
    const QString found = QString::fromStdString(forcing_file_path(parameter_folder(path), name));
    return QDir::cleanPath(QFileInfo(found).absoluteFilePath());
}

// The text of a line of the file (empty beyond its end).
QString line_text(const QStringList& lines, ParLine line) {
    // Line numbers count from 1 and the list from 0; value() gives an empty string for an index
    // outside the list, so a short file needs no check.
    return lines.value(line_number(line) - 1).trimmed();
}

bool read_lines(const QString& path, QStringList& lines, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot open the file").arg(path);
        return false;
    }
    lines = par_file_lines(file.readAll());
    return true;
}

// Absolute and cleaned, with the links of the part that exists followed: "/a/link/new/.."
// is the canonical "/a/link" target's path.
QString resolved_path(const QString& base, const QString& path) {
    // An absolute `path` ignores `base`. The ".." parts are folded here as text, before any link
    // is followed.
    const QString clean = QDir::cleanPath(QDir(base).absoluteFilePath(path));
    QString existing = clean;
    QString rest;
    // Climbs to the nearest ancestor that exists and collects the missing names in `rest`, since
    // only an existing path has a canonical form. If "/data/link" points to "/disk/runs",
    // "/data/link/out/a" leaves "out/a" in `rest` and comes back as "/disk/runs/out/a".
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        // The root is its own parent; without this test the loop would not end when nothing on the
        // path exists.
        if (parent == existing) return clean;
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // canonicalFilePath() is empty when the entry does not exist, for instance when it vanished
    // after the loop; the cleaned path then has to do.
    if (canonical.isEmpty()) return clean;
    return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
}

// True when `inner` is `outer` or lies below it (both resolved).
bool lies_within(const QString& inner, const QString& outer) {
    if (inner == outer) return true;
    // The separator keeps siblings apart: "/runs/out2" starts with "/runs/out" but not with
    // "/runs/out/". The root already ends in a slash and must not get a second one.
    const QString prefix = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
    return inner.startsWith(prefix);
}

// Picks the columns worth comparing before and after the calibration. The statistic is a suffix,
// so columns with a period prefix such as "cal_surface_rmse" pass as well.
bool is_score_column(const QString& name) {
    return name == QLatin1String("objective") || name.endsWith(QLatin1String("_rmse")) ||
           name.endsWith(QLatin1String("_bias")) || name.endsWith(QLatin1String("_n"));
}

}  // namespace

// The starting values of the window: ticked or not, then the low and high bound. The names go into
// the configuration as keys, so they must stay as the calibration knows them; the labels are only
// shown.
QList<CalibrationParameter> default_calibration_parameters() {
    return {
        range("wind_factor", QStringLiteral("Wind factor"), true, 0.6, 1.5),
        range("shortwave_factor", QStringLiteral("Short-wave factor"), true, 0.8, 1.2),
        range("water_albedo", label_of("water_albedo"), true, 0.04, 0.12),
        range("ice_albedo", label_of("ice_albedo"), true, 0.3, 0.8),
        range("fetch", label_of("fetch"), false, 200, 10000),
        choice("transparency", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}),
        choice("sediments", {QStringLiteral("on"), QStringLiteral("off")}),
    };
}

// Each entry holds the key written to the configuration, the label, the starting weight and, for
// the ice thickness, a factor from the weight shown to the weight written. A weight of 0 keeps the
// entry on offer but out of the file.
QList<CalibrationObjective> default_calibration_objectives() {
    return {
        {QStringLiteral("profile_rmse"), QStringLiteral("Whole-profile RMSE [C]"), 1.0},
        {QStringLiteral("surface_rmse"), QStringLiteral("Surface RMSE [C]"), 0.0},
        {QStringLiteral("bottom_rmse"), QStringLiteral("Bottom RMSE [C]"), 0.0},
        {QStringLiteral("ice_days_rmse"), QStringLiteral("Ice dates RMSE [days]"), 0.05},
        {QStringLiteral("ice_thickness_rmse"), QStringLiteral("Ice thickness RMSE [cm]"), 0.0,
         100.0},
        // Every observed temperature against the model's profile at its depth, and the
        // depth of each observed profile's steepest fall against the mixed-layer depth.
        {QStringLiteral("profile_rmse"), QStringLiteral("Profile RMSE [C]"), 0.0},
        {QStringLiteral("thermocline_depth_rmse"), QStringLiteral("Thermocline depth RMSE [m]"),
         0.0},
    };
}

// Returns the first problem found as a sentence for the user, or an empty string when the request
// can be written. calibration_yaml() checks none of this itself, so a request should pass here
// first.
QString calibration_request_problem(const CalibrationRequest& c) {
    bool any = false;
    for (const CalibrationParameter& p : c.parameters) {
        if (!p.chosen) continue;
        any = true;
        // Written as a negated "less than" so that equal bounds and a NaN are refused too.
        // Parameters that are not ticked were skipped above and may hold unfinished bounds.
        if (!p.is_choice && !(p.low < p.high))
            return QStringLiteral("%1: the low bound must be below the high bound").arg(p.label);
        if (p.is_choice && p.choices.size() < 2)
            return QStringLiteral("%1: give at least two choices").arg(p.label);
    }
    if (!any) return QStringLiteral("Tick at least one parameter to calibrate");
    if (c.calibration_from < 1 || c.calibration_to < c.calibration_from)
        return QStringLiteral("Calibration period: from must be at least 1 and not after to");
    // Both ends at 0 mean no validation period. A single end that is not 0 counts as an attempt at
    // one and is checked, so 0 to 50 is refused. calibration_yaml() uses the same test to decide
    // whether to write the period.
    const bool validation = c.validation_from != 0 || c.validation_to != 0;
    if (validation && (c.validation_from < 1 || c.validation_to < c.validation_from))
        return QStringLiteral("Validation period: from must be at least 1 and not after to");
    if (c.temperature_obs.isEmpty() && c.ice_obs.isEmpty() && c.ice_thickness_obs.isEmpty())
        return QStringLiteral("Name at least one observation file");
    bool weight = false;
    for (const CalibrationObjective& o : c.objective) weight = weight || o.weight > 0;
    if (!weight) return QStringLiteral("Give at least one objective a weight above 0");
    if (c.evaluations < 1) return QStringLiteral("Evaluations: at least 1");
    if (c.output_folder.isEmpty()) return QStringLiteral("Name the output folder");
    return {};
}

// Writes the request as a YAML map. Optional parts (observation files without a name, the
// validation period, objectives without weight, parameters not ticked) are left out instead of
// being written empty.
std::string calibration_yaml(const CalibrationRequest& c) {
    YAML::Emitter out;
    out << YAML::BeginMap;
    out << YAML::Key << "run" << YAML::Value << text(c.run_folder);
    out << YAML::Key << "observations" << YAML::Value << YAML::BeginMap;
    if (!c.temperature_obs.isEmpty())
        out << YAML::Key << "temperature" << YAML::Value << text(c.temperature_obs);
    if (!c.ice_obs.isEmpty()) out << YAML::Key << "ice" << YAML::Value << text(c.ice_obs);
    if (!c.ice_thickness_obs.isEmpty())
        out << YAML::Key << "ice_thickness" << YAML::Value << text(c.ice_thickness_obs);
    out << YAML::EndMap;
    out << YAML::Key << "periods" << YAML::Value << YAML::BeginMap;
    out << YAML::Key << "calibration" << YAML::Value << YAML::Flow << YAML::BeginSeq
        << c.calibration_from << c.calibration_to << YAML::EndSeq;
    if (c.validation_from != 0 || c.validation_to != 0)
        out << YAML::Key << "validation" << YAML::Value << YAML::Flow << YAML::BeginSeq
            << c.validation_from << c.validation_to << YAML::EndSeq;
    out << YAML::EndMap;
    out << YAML::Key << "objective" << YAML::Value << YAML::BeginMap;
    // The weight is entered per unit shown and written per unit of the file. Ice thickness is
    // shown in cm with a factor of 100, so a weight of 0.02 is written as 2.
    for (const CalibrationObjective& o : c.objective)
        if (o.weight > 0)
            out << YAML::Key << text(o.name) << YAML::Value << o.weight * o.file_scale;
    out << YAML::EndMap;
    out << YAML::Key << "parameters" << YAML::Value << YAML::BeginMap;
    for (const CalibrationParameter& p : c.parameters) {
        if (!p.chosen) continue;
        out << YAML::Key << text(p.name) << YAML::Value << YAML::Flow << YAML::BeginSeq;
        if (p.is_choice) {
            for (const QString& item : p.choices) {
                // Choices that read as whole numbers, such as "0" and "2", are emitted as
                // integers; others, such as "on", go out as strings.
                bool whole = false;
                const int n = item.toInt(&whole);
                if (whole)
                    out << n;
                else
                    out << text(item);
            }
        } else {
            // A range is a sequence of exactly two numbers, low before high; a choice parameter's
            // sequence lists its values instead.
            out << p.low << p.high;
        }
        out << YAML::EndSeq;
    }
    out << YAML::EndMap;
    out << YAML::Key << "evaluations" << YAML::Value << c.evaluations;
    out << YAML::Key << "seed" << YAML::Value << c.seed;
    out << YAML::Key << "threads" << YAML::Value << c.threads;
    out << YAML::Key << "output" << YAML::Value << text(c.output_folder);
    out << YAML::EndMap;
    // The emitter does not end its text with a line break, so one is added for the file.
    return std::string(out.c_str()) + "\n";
}

// Decides where the calibration may write. The result is `output` as given, a numbered sibling
// with `note` saying why, or an empty string with `problem` set. Relative paths count from the run
// folder. Nothing is created here.
QString calibration_output_folder(const QString& run_folder, const QString& output,
                                  const QStringList& inputs, QString& note, QString& problem) {
    note.clear();
    problem.clear();
    // Resolved before comparing, so that links, ".." and relative spellings of the same folder are
    // recognised as one.
    const QString out = resolved_path(run_folder, output);
    // Refuses the run folder and everything above it: for the run "/runs/lake", the output ".."
    // resolves to "/runs" and is turned down. A folder below the run folder, such as "cal",
    // passes.
    if (lies_within(resolved_path(run_folder, QStringLiteral(".")), out)) {
        problem = QStringLiteral(
                      "Output folder \"%1\" is the run folder or lies above it: its par.inf and "
                      "forcing file would be replaced. Name another folder.")
                      .arg(output);
        return {};
    }
    QString held;
    for (const QString& input : inputs) {
        // An input inside the output folder could be overwritten while the calibration still needs
        // it, for example observations kept in "cal" when the output is "cal" too. The first such
        // input is enough to move the output, and it is the one the note names.
        if (!input.isEmpty() && lies_within(resolved_path(run_folder, input), out)) {
            held = input;
            break;
        }
    }
    if (held.isEmpty()) return output;
    // Drops a trailing slash, so that "cal/" leads to "cal_2" beside it and not to "cal/_2" inside
    // it.
    const QString stem = QDir::cleanPath(output);
    // Counts up until a name is free: with "cal_2" present the answer is "cal_3". Whatever exists
    // under a name, file or folder, rules it out. The candidate stays relative if `output` was.
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(n);
        if (!QFileInfo::exists(QDir(run_folder).absoluteFilePath(candidate))) {
            note = QStringLiteral(
                       "\"%1\" holds \"%2\", which this calibration reads: it writes into "
                       "\"%3\" instead.")
                       .arg(output, held, candidate);
            return candidate;
        }
    }
}

QString named_forcing_file(const QString& run_folder) {
    return par_forcing_file(QDir(run_folder).filePath(par_file_name()));
}

// Reduces the calibration's log to two evaluations: the first record stands for "before", the one
// with the lowest objective for "after". On failure `rows` is empty and `error` says what was
// wrong.
bool read_score_table(const QString& csv_path, QList<ScoreRow>& rows, QString& error) {
    rows.clear();
    const QString name = QFileInfo(csv_path).fileName();
    // The log is read by the model's CSV rules, as every CSV file of the programs.
    std::vector<CsvRecord> records;
    try {
        records = read_csv_file(QFile::encodeName(csv_path).toStdString());
    } catch (const InputError& e) {
        error = QString::fromStdString(e.what());
        return false;
    }
    QStringList header;
    QStringList first;
    QStringList best;
    // Starts at infinity so that the first finite objective wins. A record whose objective is not
    // a number, NaN or infinite never becomes the best one.
    double best_objective = std::numeric_limits<double>::infinity();
    int objective_column = -1;
    for (const CsvRecord& record : records) {
        const long line_number = record.line;
        QStringList fields;
        for (const std::string& f : record.fields) fields.append(QString::fromStdString(f));
        if (header.isEmpty()) {
            header = fields;
            objective_column = static_cast<int>(header.indexOf(QStringLiteral("objective")));
            if (objective_column < 0) {
                error = QStringLiteral("%1:%2: no column \"objective\"").arg(name).arg(line_number);
                return false;
            }
            continue;
        }
        // Every record must match the header's width; the access by objective_column just below
        // and the loop over the header at the end depend on it.
        if (fields.size() != header.size()) {
            error = QStringLiteral("%1:%2: expected %3 fields, found %4")
                        .arg(name)
                        .arg(line_number)
                        .arg(header.size())
                        .arg(fields.size());
            return false;
        }
        // The first record is kept even if its objective cannot be read, because it is the
        // starting point and not a candidate by merit.
        if (first.isEmpty()) first = fields;
        bool ok = false;
        const double objective = fields[objective_column].toDouble(&ok);
        // Strictly less, so of equal objectives the earlier record stays: 2.1, 1.4, 1.4 picks the
        // second.
        if (ok && objective < best_objective) {
            best_objective = objective;
            best = fields;
        }
    }
    if (first.isEmpty() || best.isEmpty()) {
        error = QStringLiteral("%1: no evaluation with an objective value").arg(name);
        return false;
    }
    for (int c = 0; c < header.size(); ++c)
        if (is_score_column(header[c])) rows.append({header[c], first[c], best[c]});
    return true;
}

namespace {

// How one group of score columns is shown. `key` is the column name without its period prefix and
// its statistic suffix, as score_row_text() leaves it.
struct ScoreGroupText {
    const char* key;
    const char* label;
    const char* unit;
    double scale;  // file unit to the unit shown
    int decimals;
};

// The score groups of the calibration's log (unknown ones are shown by their key).
const ScoreGroupText score_groups[] = {
    {"surface", "surface", "C", 1, 2},
    {"mixed_layer", "mixed layer", "C", 1, 2},
    {"bottom", "bottom", "C", 1, 2},
    {"thermocline_mean", "thermocline mean", "C", 1, 2},
    {"profile", "profile", "C", 1, 2},
    {"thermocline_depth", "thermocline depth", "m", 1, 2},
    {"ice_on_days", "ice-on dates", "days", 1, 1},
    {"ice_off_days", "ice-off dates", "days", 1, 1},
    {"ice_days", "ice dates", "days", 1, 1},
    {"ice_thickness", "ice thickness", "cm", 100, 1},
};

// Text that is no number, such as an empty cell, is passed through unchanged. Otherwise the value
// is scaled first and then rounded: 0.034 with a scale of 100 becomes 3.4.
QString shown_number(const QString& text, double scale, int decimals) {
    const std::optional<double> v = text_to_float(text);
    if (!v) return text;
    return FixedText(*v * scale, 15, decimals);
}

}  // namespace

// Takes a column name apart from both ends and looks up what remains. "cal_ice_thickness_rmse"
// loses "cal_" and "_rmse", finds "ice_thickness" and is shown as "Calibration: ice thickness RMSE
// [cm]". The objective has neither period nor unit and is handled first.
ScoreRowText score_row_text(const ScoreRow& row) {
    if (row.name == QLatin1String("objective")) {
        const std::optional<double> b = text_to_float(row.before);
        const std::optional<double> a = text_to_float(row.after);
        return {QStringLiteral("Objective"), b ? GeneralText(*b, 4, 0) : row.before,
                a ? GeneralText(*a, 4, 0) : row.after};
    }
    QString key = row.name;
    QString period;
    if (key.startsWith(QLatin1String("cal_"))) {
        period = QStringLiteral("Calibration: ");
        key.remove(0, 4);
    } else if (key.startsWith(QLatin1String("val_"))) {
        period = QStringLiteral("Validation: ");
        key.remove(0, 4);
    }
    QString statistic;
    for (const char* s : {"_rmse", "_bias", "_n"})
        if (key.endsWith(QLatin1String(s))) {
            statistic = QString::fromLatin1(s + 1);
            // Removes the suffix with its underscore, which `statistic` does not hold: 4 + 1
            // characters for "_rmse".
            key.chop(static_cast<int>(statistic.size()) + 1);
            break;
        }
    for (const ScoreGroupText& g : score_groups) {
        if (key != QLatin1String(g.key)) continue;
        const QString group = QString::fromLatin1(g.label);
        // Counts have no unit and must not be scaled, so they are shown as they stand in the file.
        if (statistic == QLatin1String("n"))
            return {period + group + QStringLiteral(" count"), row.before, row.after};
        // Only RMSE and bias are left here as long as the name ends in one of the three suffixes,
        // which holds for the rows of read_score_table().
        const QString name =
            statistic == QLatin1String("rmse") ? QStringLiteral("RMSE") : QStringLiteral("bias");
        return {
            QStringLiteral("%1%2 %3 [%4]").arg(period, group, name, QString::fromLatin1(g.unit)),
            shown_number(row.before, g.scale, g.decimals),
            shown_number(row.after, g.scale, g.decimals)};
    }
    // A group missing from the table is still shown, under its full column name with blanks for
    // underscores and with the values as the file has them.
    QString readable = row.name;
    readable.replace(QLatin1Char('_'), QLatin1Char(' '));
    return {readable, row.before, row.after};
}

// Lists what differs between two parameter files, line by line, for the lines lake_lines() offers
// and for the forcing file. If either file cannot be read, `changes` stays empty and `error` names
// the file.
bool calibrated_changes(const QString& current_par, const QString& calibrated_par,
                        QList<ParameterChange>& changes, QString& error) {
    changes.clear();
    QStringList now;
    QStringList calibrated;
    if (!read_lines(current_par, now, error) || !read_lines(calibrated_par, calibrated, error))
        return false;
    for (const ParLine line : lake_lines()) {
        const QString before = line_text(now, line);
        const QString after = line_text(calibrated, line);
        // Compared as numbers only when both texts are numbers; otherwise the trimmed texts are
        // compared, so a value that became empty counts as a change.
        const std::optional<double> b = text_to_float(before);
        const std::optional<double> a = text_to_float(after);
        // Numbers that read the same count as unchanged ("0.60" and "0.6").
        if (a && b ? *a != *b : before != after)
            changes.append({line_number(line), QString::fromLatin1(parameter_info(line).label),
                            before, after});
    }
    // The calibrated file's forcing name is made absolute, because a relative one holds only from
    // that file's own folder. If it names none or cannot be read by the model's rules, no forcing
    // change is listed.
    const QString forcing = par_forcing_file(calibrated_par);
    if (!forcing.isEmpty()) {
        const QString before = line_text(now, ParLine::forcing_file);
        if (forcing != before)
            changes.append({line_number(ParLine::forcing_file),
                            QString::fromLatin1(parameter_info(ParLine::forcing_file).label),
                            before, forcing});
    }
    return true;
}

}  // namespace quarn
