// The calibration configuration as YAML, and the output folder read back.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frontend/core/CalibrationRequest.h"

namespace quarn {
namespace {

// Builds the path of a file below the calibration test data; the folder part is a literal fixed at
// compile time.
QString fixture(const char* name) {
    return QStringLiteral(QUARN_TEST_DATA_DIR "/calibration/") + QString::fromLatin1(name);
}

// A complete request in which calibration_request_problem finds nothing. The tests start from it
// and change single fields, so its values are also the ones expected in the YAML.
CalibrationRequest mendota() {
    CalibrationRequest c;
    c.run_folder = QStringLiteral("mendota/");
    c.temperature_obs = QStringLiteral("obs_profiles.csv");
    c.ice_obs = QStringLiteral("obs_ice.csv");
    c.calibration_from = 1;
    c.calibration_to = 5000;
    c.validation_from = 5001;
    c.validation_to = 8753;
    c.objective = default_calibration_objectives();
    c.parameters = default_calibration_parameters();
    // The default list has only some parameters ticked. Ticking all of them brings fetch,
    // transparency and sediments into the YAML as well.
    for (CalibrationParameter& p : c.parameters) p.chosen = true;
    c.output_folder = QStringLiteral("calibrated/");
    return c;
}

TEST(CalibrationRequest, YamlHoldsEveryPartAsTheProgramReadsIt) {
    const YAML::Node n = YAML::Load(calibration_yaml(mendota()));
    EXPECT_EQ(n["run"].as<std::string>(), "mendota/");
    EXPECT_EQ(n["observations"]["temperature"].as<std::string>(), "obs_profiles.csv");
    EXPECT_FALSE(n["observations"]["ice_thickness"]);  // not named: left out
    EXPECT_EQ(n["periods"]["calibration"][1].as<long long>(), 5000);
    EXPECT_EQ(n["periods"]["validation"][0].as<long long>(), 5001);
    // Weights of 0 are left out.
    EXPECT_EQ(n["objective"].size(), 2u);
    // The default objective: the whole profile plus the ice dates.
    EXPECT_DOUBLE_EQ(n["objective"]["profile_rmse"].as<double>(), 1.0);
    EXPECT_DOUBLE_EQ(n["objective"]["ice_days_rmse"].as<double>(), 0.05);
    EXPECT_DOUBLE_EQ(n["parameters"]["wind_factor"][0].as<double>(), 0.6);
    EXPECT_DOUBLE_EQ(n["parameters"]["fetch"][1].as<double>(), 10000);
    EXPECT_EQ(n["parameters"]["transparency"].size(), 3u);
    EXPECT_EQ(n["parameters"]["transparency"][2].as<int>(), 2);
    EXPECT_EQ(n["parameters"]["sediments"][0].as<std::string>(), "on");
    EXPECT_EQ(n["evaluations"].as<int>(), 2000);
    EXPECT_EQ(n["seed"].as<int>(), 1);
    EXPECT_EQ(n["threads"].as<int>(), 0);
    EXPECT_EQ(n["output"].as<std::string>(), "calibrated/");
}

TEST(CalibrationRequest, UntickedParametersAndNoValidationAreLeftOut) {
    CalibrationRequest c = mendota();
    // Assigning the list afresh undoes the ticks that mendota() set on every parameter.
    c.parameters = default_calibration_parameters();  // four ticked by default
    // Both ends at 0 stand for no validation period. If just one end is out of step, it is
    // reported as a problem, as the next test shows.
    c.validation_from = c.validation_to = 0;
    const YAML::Node n = YAML::Load(calibration_yaml(c));
    EXPECT_EQ(n["parameters"].size(), 4u);
    EXPECT_FALSE(n["parameters"]["fetch"]);
    EXPECT_FALSE(n["periods"]["validation"]);
}

TEST(CalibrationRequest, ProblemsAreNamed) {
    struct Case {
        void (*change)(CalibrationRequest&);
        const char* problem;
    };
    // Each lambda captures nothing and so converts to the plain function pointer in Case. The
    // first changes nothing and expects an empty text, which means no problem. A validation_to of
    // 10 fails because validation_from stays at 5001. Both observation files are cleared together,
    // since one alone would be enough.
    const Case cases[] = {
        {[](CalibrationRequest&) {}, ""},
        {[](CalibrationRequest& c) { c.parameters[0].low = 2; },
         "Wind factor: the low bound must be below the high bound"},
        {[](CalibrationRequest& c) {
             for (auto& p : c.parameters) p.chosen = false;
         },
         "Tick at least one parameter to calibrate"},
        {[](CalibrationRequest& c) { c.calibration_to = 0; },
         "Calibration period: from must be at least 1 and not after to"},
        {[](CalibrationRequest& c) { c.validation_to = 10; },
         "Validation period: from must be at least 1 and not after to"},
        {[](CalibrationRequest& c) { c.temperature_obs = c.ice_obs = QString(); },
         "Name at least one observation file"},
        {[](CalibrationRequest& c) {
             for (auto& o : c.objective) o.weight = 0;
         },
         "Give at least one objective a weight above 0"},
    };
    for (const Case& k : cases) {
        // A fresh request for every case keeps the changes from adding up, so each message comes
        // from one change alone.
        CalibrationRequest c = mendota();
        k.change(c);
        EXPECT_EQ(calibration_request_problem(c).toStdString(), k.problem);
    }
}

// The ice thickness weight is typed per centimetre (as every ice thickness on screen); the
// calibration scores metres, so the configuration holds a hundred times the typed weight.
TEST(CalibrationYaml, IceThicknessWeightIsPerCentimetreOnScreen) {
    CalibrationRequest c = mendota();
    for (CalibrationObjective& o : c.objective) {
        if (o.name != QLatin1String("ice_thickness_rmse")) continue;
        EXPECT_TRUE(o.label.contains(QLatin1String("[cm]")));
        o.weight = 0.5;
    }
    const YAML::Node n = YAML::Load(calibration_yaml(c));
    EXPECT_DOUBLE_EQ(n["objective"]["ice_thickness_rmse"].as<double>(), 50.0);
    // The other weights are written as they are.
    EXPECT_DOUBLE_EQ(n["objective"]["profile_rmse"].as<double>(), 1.0);
}

// The score table's rows as the window shows them: readable names, units, and ice thickness
// in centimetres as in the skill read-out.
TEST(CalibrationOutput, ScoreRowsReadWithUnitsAndSensibleDigits) {
    const struct {
        ScoreRow row;
        ScoreRowText shown;
    } cases[] = {
        {{"cal_ice_thickness_rmse", "0.123456789", "0.0456789012"},
         {"Calibration: ice thickness RMSE [cm]", "12.3", "4.6"}},
        {{"val_surface_bias", "-0.987654321", "0.5"},
         {"Validation: surface bias [C]", "-0.99", "0.50"}},
        {{"cal_ice_days_rmse", "8.04", "3.66666"},
         {"Calibration: ice dates RMSE [days]", "8.0", "3.7"}},
        {{"cal_surface_n", "120", "120"}, {"Calibration: surface count", "120", "120"}},
        {{"objective", "2.50000012", "1.23456789"}, {"Objective", "2.5", "1.235"}},
        {{"cal_new_group_rmse", "1", "2"}, {"cal new group rmse", "1", "2"}},
    };
    for (const auto& c : cases) {
        const ScoreRowText shown = score_row_text(c.row);
        EXPECT_EQ(shown.label, c.shown.label) << c.row.name.toStdString();
        EXPECT_EQ(shown.before, c.shown.before) << c.row.name.toStdString();
        EXPECT_EQ(shown.after, c.shown.after) << c.row.name.toStdString();
    }
}

// The log as the calibration writes it: the uncalibrated run first, quoted statuses with
// commas, a stopped evaluation without an objective.
TEST(CalibrationOutput, ScoreTableTakesTheFirstAndTheBestEvaluation) {
    // One row stands for one column of the log: `before` comes from the first evaluation and
    // `after` from the best one.
    QList<ScoreRow> rows;
    QString error;
    ASSERT_TRUE(read_score_table(fixture("calibrated/evaluations.csv"), rows, error))
        << error.toStdString();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].name, QStringLiteral("objective"));
    // Scores are compared as text, so the trailing zero matters: "2.5" would fail.
    EXPECT_EQ(rows[0].before, QStringLiteral("2.50"));
    EXPECT_EQ(rows[0].after, QStringLiteral("1.20"));
    EXPECT_EQ(rows[1].name, QStringLiteral("cal_surface_rmse"));
    EXPECT_EQ(rows[1].before, QStringLiteral("2.10"));
    EXPECT_EQ(rows[1].after, QStringLiteral("1.05"));
    EXPECT_EQ(rows[3].name, QStringLiteral("cal_surface_n"));
    // A file that cannot be read gives false and a message with its name instead of an exception.
    EXPECT_FALSE(read_score_table(fixture("none.csv"), rows, error));
    EXPECT_TRUE(error.contains(QStringLiteral("none.csv")));
}

// The window reads the log by the rules of every CSV file: a status whose quotes hold a line
// end is one field, later lines keep their numbers, and text after a closing quote is refused
// with the file and line.
TEST(CalibrationOutput, ScoreTableReadsByTheSharedCsvRules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto log_of = [&](const QByteArray& text) {
        const QString path = dir.filePath(QStringLiteral("evaluations.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    };
    const QByteArray head = "index,objective,status,cal_surface_rmse\r";
    QList<ScoreRow> rows;
    QString error;
    ASSERT_TRUE(read_score_table(log_of(head + "0,2.5,ok,2.1\r1,,\"stopped:\rtwo lines\",\r"
                                               "2,1.5,ok,1.1\r"),
                                 rows, error))
        << error.toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].before, QStringLiteral("2.1"));
    EXPECT_EQ(rows[1].after, QStringLiteral("1.1"));
    EXPECT_FALSE(read_score_table(log_of(head + "0,2.5,ok,2.1\r1,1.5,\"ok\"x,1.1\r"), rows, error));
    EXPECT_TRUE(error.contains(QStringLiteral("evaluations.csv:3: a field in quotes")))
        << error.toStdString();
}

TEST(CalibrationOutput, ChangesListTheLakeLinesAndTheAdjustedForcing) {
    // Each change carries its line in the lake file and the texts before and after. The list
    // follows the order of the lines, which is why the checks can use fixed indices.
    QList<ParameterChange> changes;
    QString error;
    ASSERT_TRUE(calibrated_changes(fixture("par_before.inf"), fixture("calibrated/par.inf"),
                                   changes, error))
        << error.toStdString();
    // Line 10 reads "0.6" against "0.60": the same number, no change.
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].line, 8);
    EXPECT_EQ(changes[0].before, QStringLiteral("5000"));
    EXPECT_EQ(changes[0].after, QStringLiteral("3200"));
    EXPECT_EQ(changes[1].label, QStringLiteral("Albedo water"));
    EXPECT_EQ(changes[2].line, 20);
    // cleanPath folds doubled slashes and ".." parts, so the comparison does not depend on how the
    // test data folder is spelled.
    EXPECT_EQ(changes[2].after, QDir::cleanPath(fixture("calibrated/adjusted_forcing.txt")));
}

// The forcing file a run folder's "par.inf" names is the one the model program started there
// opens: blanks at the end of line 20 are not part of the name, blanks at its start are.
TEST(CalibrationOutput, TheNamedForcingFileIsTheOneTheModelOpens) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile before(fixture("par_before.inf"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = before.readAll().split('\n');
    const struct {
        QByteArray line_20;
        QString found;
    } cases[] = {
        {"forcing.txt   \r", dir.filePath(QStringLiteral("forcing.txt"))},
        {" forcing.txt\r", dir.filePath(QStringLiteral(" forcing.txt"))},
        {"data/../forcing.txt\r", dir.filePath(QStringLiteral("forcing.txt"))},
        {"/elsewhere/f.txt\r", QStringLiteral("/elsewhere/f.txt")},
    };
    for (const auto& c : cases) {
        lines[19] = c.line_20;
        QFile par(dir.filePath(QStringLiteral("par.inf")));
        ASSERT_TRUE(par.open(QIODevice::WriteOnly | QIODevice::Truncate));
        par.write(lines.join('\n'));
        par.close();
        EXPECT_EQ(named_forcing_file(dir.path()), c.found) << c.line_20.toStdString();
    }
    // A "par.inf" the model cannot read names no forcing file.
    lines.erase(lines.begin() + 5, lines.end());
    QFile par(dir.filePath(QStringLiteral("par.inf")));
    ASSERT_TRUE(par.open(QIODevice::WriteOnly | QIODevice::Truncate));
    par.write(lines.join('\n'));
    par.close();
    EXPECT_EQ(named_forcing_file(dir.path()), QString());
}

// The output folder never holds what the calibration reads: a folder holding an input gives
// way to a fresh one, the run folder and folders above it are refused.
TEST(CalibrationOutput, AFolderHoldingAnInputGivesWayToAFreshOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString run = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(run + "/calibrated"));
    ASSERT_TRUE(QDir().mkpath(run + "/calibrated_2"));
    QFile(run + "/calibrated/forcing.txt").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(run, dir.filePath(QStringLiteral("run_link"))));
    const QString forcing = run + "/calibrated/forcing.txt";
    struct Case {
        QString output;
        QStringList inputs;
        QString expected;  // empty: refused
        const char* message;
    };
    const Case cases[] = {
        {"calibrated", {run + "/forcing.txt", "obs.csv"}, "calibrated", ""},
        // "calibrated_2" exists already: the next free name.
        {"calibrated", {forcing, "obs.csv"}, "calibrated_3", "\"calibrated\" holds"},
        {"calibrated/", {forcing}, "calibrated_3", "which this calibration reads"},
        {run + "/calibrated/new/..", {forcing}, run + "/calibrated_3", "holds"},
        {"out", {"out/obs.csv"}, "out_2", "\"out\" holds \"out/obs.csv\""},
        {".", {forcing}, "", "Output folder \".\" is the run folder or lies above it"},
        {"new/..", {}, "", "is the run folder or lies above it"},
        {run + "/calibrated/../..", {}, "", "is the run folder or lies above it"},
        {dir.filePath("run_link/x/.."), {}, "", "is the run folder or lies above it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        QString note, problem;
        const QString got = calibration_output_folder(run, c.output, c.inputs, note, problem);
        EXPECT_EQ(got, c.expected);
        const QString& said = c.expected.isEmpty() ? problem : note;
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.message))) << said.toStdString();
        if (c.expected == c.output) EXPECT_TRUE(note.isEmpty() && problem.isEmpty());
    }
}

}  // namespace
}  // namespace quarn
