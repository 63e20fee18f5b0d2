// Calibration window: the boxes, the configuration, the run and its results.
#include "frontend/Calibration/CalibrationWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "frontend/Quarn/ModelConsole.h"
#include "frontend/core/CalibrationReportText.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/widgets/KeyboardRoad.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

// Drives one calibration from a folder: its boxes become a request, the request becomes a YAML
// file beside the program, and the program runs in a console started through a hook. When that
// console ends, the scores, warnings and identifiability table are read back from files in the
// run's output folder, and the best values can be passed to the panel after a confirmation. Both
// builders must have run before anything else, because the other methods use the box pointers
// unchecked. The output folder is fixed when a run starts, so later edits of its box do not
// redirect the results.
const QString config_file_name = QStringLiteral("calibration.yaml");
// Share of the run given to the calibration period by default.
constexpr double calibration_share = 0.6;

// Number boxes hold nine characters ("0.0123457", "1753152" steps) whole.
QLineEdit* box(QWidget* parent, const char* name, const QString& accessible, int width = 84) {
    // The accessible name is more than a screen reader aid: number_of and whole_of put it in front
    // of their error messages, and several row labels are made from it. Changing it therefore
    // changes what the user reads when a box is wrong.
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(accessible);
    e->setFixedWidth(width);
    return e;
}

QLabel* label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAccessibleName(text);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    return b;
}

// The number in a box; throws a message naming the box when it holds none.
double number_of(const QLineEdit* e) {
    try {
        // The number is parsed by the shared text routine, and its error is caught only to add
        // which box it came from. A failure in the box named "Seed", for instance, reads "Seed: "
        // followed by the parser's own message.
        return quarn::StrToFloat(e->text());
    } catch (const quarn::NumberTextError& x) {
        throw quarn::NumberTextError(
            QStringLiteral("%1: %2").arg(e->accessibleName(), x.message()));
    }
}

// Integer counterpart of number_of, used for steps, evaluations, seed and threads; it fails with
// the same box-naming error, so readConfig needs only one handler for both.
long long whole_of(const QLineEdit* e) {
    try {
        return quarn::StrToInt(e->text());
    } catch (const quarn::NumberTextError& x) {
        throw quarn::NumberTextError(
            QStringLiteral("%1: %2").arg(e->accessibleName(), x.message()));
    }
}

}  // namespace

// Builds all widgets at once, so the boxes exist as soon as the constructor returns. The period
// boxes are still empty then, and prepare has to fill them from the run length.
CalibrationWindow::CalibrationWindow(const QString& folder, CalibrationHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(folder), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("CalibrationWindow"));
    setWindowTitle(QStringLiteral("Calibration"));
    // With a parent and Qt::Window this is a separate top-level window that the parent still
    // deletes. Clearing the attribute keeps it out of Qt's quit-on-last-window-closed rule, so
    // leaving it open does not keep the application running.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    auto* right = new QWidget(this);
    layout->addWidget(left);
    layout->addWidget(right, 1);
    buildParameters(left);
    buildSettings(right);
    resize(900, 660);
    // This comes last because it works on the finished widget tree; a control added after this
    // call would not be there for it to see.
    quarn::assign_mnemonics(this);
}

// Makes one grid row per default parameter and one weight box per default objective. The pointers
// are kept beside the defaults in rows_ and weights_, in display order, and readConfig walks these
// lists to rebuild the request.
void CalibrationWindow::buildParameters(QWidget* area) {
    auto* column = new QVBoxLayout(area);
    auto* group = new QGroupBox(QStringLiteral("Parameters to calibrate"), area);
    group->setAccessibleName(group->title());
    auto* grid = new QGridLayout(group);
    grid->addWidget(label(group, QStringLiteral("low / choices")), 0, 1);
    grid->addWidget(label(group, QStringLiteral("high")), 0, 2);
    // Row 0 holds the column headings, so the parameters start at row 1.
    int r = 1;
    for (const quarn::CalibrationParameter& p : quarn::default_calibration_parameters()) {
        // Both box pointers start as null; the branch below sets low in either case but high only
        // for a numeric range, so code that reads high must test is_choice first.
        ParameterRow row{p, new QCheckBox(p.label, group), nullptr, nullptr};
        row.chosen->setObjectName(QStringLiteral("Calibrate_") + p.name);
        row.chosen->setAccessibleName(p.label);
        row.chosen->setChecked(p.chosen);
        grid->addWidget(row.chosen, r, 0);
        if (p.is_choice) {
            // A choice parameter has one box across both bound columns, holding its options as
            // comma-separated text that readConfig splits again. The empty name given to box is
            // replaced on the next line, since the real one depends on the parameter.
            row.low = box(group, "", p.label + QStringLiteral(" choices"), 174);
            row.low->setObjectName(QStringLiteral("Choices_") + p.name);
            row.low->setText(p.choices.join(QStringLiteral(", ")));
            grid->addWidget(row.low, r, 1, 1, 2);
        } else {
            row.low = box(group, "", p.label + QStringLiteral(" low"));
            row.low->setObjectName(QStringLiteral("Low_") + p.name);
            row.low->setText(quarn::GeneralText(p.low, 15, 0));
            row.high = box(group, "", p.label + QStringLiteral(" high"));
            row.high->setObjectName(QStringLiteral("High_") + p.name);
            row.high->setText(quarn::GeneralText(p.high, 15, 0));
            grid->addWidget(row.low, r, 1);
            grid->addWidget(row.high, r, 2);
        }
        rows_.append(row);
        ++r;
    }
    column->addWidget(group);

    auto* objective = new QGroupBox(QStringLiteral("Objective weights"), area);
    objective->setAccessibleName(objective->title());
    auto* weights = new QGridLayout(objective);
    r = 0;
    for (const quarn::CalibrationObjective& o : quarn::default_calibration_objectives()) {
        QLineEdit* w = box(objective, "", o.label);
        w->setObjectName(QStringLiteral("Weight_") + o.name);
        w->setText(quarn::GeneralText(o.weight, 15, 0));
        weights->addWidget(label(objective, o.label), r, 0);
        weights->addWidget(w, r, 1);
        // The objective is stored by value with its box, so the default weight stays in the copy
        // while the edited one is taken from the box at read time.
        weights_.append({o, w});
        ++r;
    }
    column->addWidget(objective);
    column->addStretch(1);
}

void CalibrationWindow::buildSettings(QWidget* area) {
    auto* column = new QVBoxLayout(area);
    auto* files = new QGroupBox(QStringLiteral("Observations"), area);
    files->setAccessibleName(files->title());
    auto* f = new QGridLayout(files);
    temperature_obs_ = box(files, "CalTemperatureObs", QStringLiteral("Temperature"), 300);
    ice_obs_ = box(files, "CalIceObs", QStringLiteral("Ice on / off"), 300);
    ice_thickness_obs_ = box(files, "CalIceThicknessObs", QStringLiteral("Ice thickness"), 300);
    int r = 0;
    // The row label is taken from the box's accessible name, so the visible text and the name in
    // error messages cannot drift apart.
    for (QLineEdit* e : {temperature_obs_, ice_obs_, ice_thickness_obs_}) {
        f->addWidget(label(files, e->accessibleName()), r, 0);
        f->addWidget(e, r++, 1);
    }
    column->addWidget(files);

    auto* run = new QGroupBox(QStringLiteral("Periods and search"), area);
    run->setAccessibleName(run->title());
    auto* g = new QGridLayout(run);
    cal_from_ = box(run, "CalibrationFrom", QStringLiteral("Calibration from step"));
    cal_to_ = box(run, "CalibrationTo", QStringLiteral("Calibration to step"));
    val_from_ = box(run, "ValidationFrom", QStringLiteral("Validation from step"));
    val_to_ = box(run, "ValidationTo", QStringLiteral("Validation to step"));
    evaluations_ = box(run, "Evaluations", QStringLiteral("Evaluations"));
    // Evaluations, seed, threads and output folder get their defaults here and prepare leaves them
    // alone, so preparing the window again keeps what the user typed in them.
    evaluations_->setText(QStringLiteral("2000"));
    seed_ = box(run, "Seed", QStringLiteral("Seed"));
    seed_->setText(QStringLiteral("1"));
    threads_ = box(run, "Threads", QStringLiteral("Threads (0: all)"));
    threads_->setText(QStringLiteral("0"));
    output_ = box(run, "OutputFolder", QStringLiteral("Output folder"), 160);
    output_->setText(QStringLiteral("calibrated"));
    g->addWidget(label(run, QStringLiteral("Calibration")), 0, 0);
    g->addWidget(cal_from_, 0, 1);
    g->addWidget(cal_to_, 0, 2);
    g->addWidget(label(run, QStringLiteral("Validation")), 1, 0);
    g->addWidget(val_from_, 1, 1);
    g->addWidget(val_to_, 1, 2);
    g->addWidget(label(run, evaluations_->accessibleName()), 2, 0);
    g->addWidget(evaluations_, 2, 1);
    g->addWidget(label(run, seed_->accessibleName()), 3, 0);
    g->addWidget(seed_, 3, 1);
    g->addWidget(label(run, threads_->accessibleName()), 4, 0);
    g->addWidget(threads_, 4, 1);
    g->addWidget(label(run, output_->accessibleName()), 5, 0);
    g->addWidget(output_, 5, 1, 1, 2);
    column->addWidget(run);

    auto* buttons = new QHBoxLayout;
    start_ = button(area, "CALIBRATE", QStringLiteral("CALIBRATE"));
    QFont bold = start_->font();
    bold.setBold(true);
    start_->setFont(bold);
    report_ = button(area, "Report", QStringLiteral("Report"));
    use_ = button(area, "UseValues", QStringLiteral("Use these values"));
    // Both buttons stay disabled until a run has ended and left the file each one needs;
    // calibrationEnded makes that check.
    report_->setEnabled(false);
    use_->setEnabled(false);
    buttons->addWidget(start_);
    buttons->addWidget(report_);
    buttons->addWidget(use_);
    column->addLayout(buttons);

    scores_ = new QTableWidget(0, 3, area);
    scores_->setObjectName(QStringLiteral("ScoreTable"));
    scores_->setAccessibleName(QStringLiteral("Scores before and after"));
    scores_->setHorizontalHeaderLabels(
        {QStringLiteral("score"), QStringLiteral("before"), QStringLiteral("after")});
    scores_->verticalHeader()->hide();
    scores_->verticalHeader()->setDefaultSectionSize(20);
    scores_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    scores_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    scores_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    scores_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The report's warnings above the tables, in the page's own words.
    warnings_ = new QLabel(area);
    warnings_->setObjectName(QStringLiteral("CalibrationWarnings"));
    warnings_->setWordWrap(true);
    // The text comes from the report page. Plain text stops QLabel from guessing the format and
    // rendering anything that looks like markup.
    warnings_->setTextFormat(Qt::PlainText);
    warnings_->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    warnings_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    warnings_->hide();
    column->addWidget(warnings_);
    identifiability_ = new QTableWidget(0, 0, area);
    identifiability_->setObjectName(QStringLiteral("IdentifiabilityTable"));
    identifiability_->setAccessibleName(QStringLiteral("Identifiability of the parameters"));
    identifiability_->verticalHeader()->hide();
    identifiability_->verticalHeader()->setDefaultSectionSize(20);
    identifiability_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table for the next control instead of stepping through its cells, which
    // matters for a read-only table in a window used by keyboard.
    identifiability_->setTabKeyNavigation(false);
    results_ = new QTabWidget(area);
    results_->setObjectName(QStringLiteral("CalibrationResults"));
    results_->setAccessibleName(QStringLiteral("Calibration results"));
    results_->addTab(scores_, QStringLiteral("&Scores"));
    results_->addTab(identifiability_, QStringLiteral("&Identifiability"));
    column->addWidget(results_, 1);
    status_ = new QLabel(area);
    status_->setObjectName(QStringLiteral("CalibrationStatus"));
    status_->setAccessibleDescription(QStringLiteral("Calibration status"));
    status_->setWordWrap(true);
    column->addWidget(status_);

    connect(start_, &QPushButton::clicked, this, &CalibrationWindow::startCalibration);
    connect(report_, &QPushButton::clicked, this, &CalibrationWindow::openReport);
    connect(use_, &QPushButton::clicked, this, &CalibrationWindow::useValues);
}

void CalibrationWindow::setObservationFiles(const QString& temperature_obs, const QString& ice_obs,
                                            const QString& ice_thickness_obs) {
    temperature_obs_->setText(temperature_obs);
    ice_obs_->setText(ice_obs);
    ice_thickness_obs_->setText(ice_thickness_obs);
}

// Splits the run into two adjoining periods. With 1000 steps the split is 600, giving calibration
// 1 to 600 and validation 601 to 1000.
void CalibrationWindow::prepare(const QString& temperature_obs, const QString& ice_obs,
                                const QString& ice_thickness_obs, long long steps) {
    setObservationFiles(temperature_obs, ice_obs, ice_thickness_obs);
    // The cast drops the fraction, and the lower limit of 1 keeps the calibration period from
    // ending at step 0: one step gives 0.6, cut to 0 and raised to 1.
    const long long split =
        std::max<long long>(1, static_cast<long long>(steps * calibration_share));
    cal_from_->setText(QStringLiteral("1"));
    cal_to_->setText(QString::number(std::max<long long>(split, 1)));
    // When no step is left after the split, as in a run of one step, both validation boxes are
    // emptied, which readConfig takes to mean no validation period.
    const bool validation = steps > split;
    val_from_->setText(validation ? QString::number(split + 1) : QString());
    val_to_->setText(validation ? QString::number(steps) : QString());
}

// Starts from a fresh request and fills it box by box, so nothing from an earlier call survives.
// On a number error it returns at once with the request only partly filled; callers must use it
// only when the result is true. The last step is a check of the request as a whole, beyond what
// single boxes can show.
bool CalibrationWindow::readConfig(quarn::CalibrationRequest& c, QString& problem) const {
    c = quarn::CalibrationRequest{};
    // The run folder is given as the current directory rather than as the path in folder_.
    c.run_folder = QStringLiteral(".");
    c.temperature_obs = temperature_obs_->text().trimmed();
    c.ice_obs = ice_obs_->text().trimmed();
    c.ice_thickness_obs = ice_thickness_obs_->text().trimmed();
    c.output_folder = output_->text().trimmed();
    try {
        for (const ParameterRow& row : rows_) {
            quarn::CalibrationParameter p = row.parameter;
            p.chosen = row.chosen->isChecked();
            if (p.is_choice) {
                // The default options are dropped first so that the box replaces them instead of
                // adding to them. Blank items are skipped: "a, b,, c" gives a, b and c. This
                // happens for unticked choice parameters too.
                p.choices.clear();
                for (const QString& item : row.low->text().split(QLatin1Char(',')))
                    if (!item.trimmed().isEmpty()) p.choices.append(item.trimmed());
            } else if (p.chosen) {
                p.low = number_of(row.low);
                p.high = number_of(row.high);
            }
            c.parameters.append(p);
        }
        for (const auto& [objective, edit] : weights_) {
            quarn::CalibrationObjective o = objective;
            // An emptied weight box counts as 0 instead of being an error, so clearing it is a
            // quick way to give an objective no weight.
            o.weight = edit->text().trimmed().isEmpty() ? 0.0 : number_of(edit);
            c.objective.append(o);
        }
        c.calibration_from = whole_of(cal_from_);
        c.calibration_to = whole_of(cal_to_);
        // Text in either validation box is enough to have both read as numbers, so a half-filled
        // period is not silently ignored. With both empty the period is 0 to 0, which stands for
        // no validation.
        const bool validation =
            !val_from_->text().trimmed().isEmpty() || !val_to_->text().trimmed().isEmpty();
        c.validation_from = validation ? whole_of(val_from_) : 0;
        c.validation_to = validation ? whole_of(val_to_) : 0;
        c.evaluations = static_cast<int>(whole_of(evaluations_));
        c.seed = static_cast<int>(whole_of(seed_));
        c.threads = static_cast<int>(whole_of(threads_));
    } catch (const quarn::NumberTextError& e) {
        problem = e.message();
        return false;
    }
    // An empty text means the request was accepted; the returned flag and the message therefore
    // always agree on this path.
    problem = quarn::calibration_request_problem(c);
    return problem.isEmpty();
}

QString CalibrationWindow::configPath() const { return QDir(folder_).filePath(config_file_name); }

// Resolves the box as it reads now: a relative name is taken under folder_, an absolute path is
// kept, and "." and ".." parts are tidied. With folder "/lake" and "calibrated" the result is
// "/lake/calibrated". For the results of a run use running_output_ instead, because the box may
// have changed since.
QString CalibrationWindow::outputFolder() const {
    return QDir::cleanPath(QDir(folder_).absoluteFilePath(output_->text().trimmed()));
}

QString CalibrationWindow::statusText() const { return status_->text(); }

// The status line, with its accessible name kept equal to what it shows.
void CalibrationWindow::showStatus(const QString& text) {
    status_->setText(text);
    status_->setAccessibleName(text);
}

// Every check that can refuse the run comes before the old results are cleared, so a refused start
// leaves the tables and buttons as they were. The order of the later steps matters as well:
// "par.inf" is written before the forcing file name is looked up, and the output folder is settled
// before the configuration is saved.
void CalibrationWindow::startCalibration() {
    // The pointer is a QPointer, so it turns null by itself if the console window has been
    // deleted, and a new run is then allowed.
    if (console_ && console_->outcome() == quarn::ModelConsole::Outcome::Running) return;
    quarn::CalibrationRequest config;
    QString problem;
    if (!readConfig(config, problem)) {
        quarn::dialogs().message(this, problem);
        return;
    }
    const QString program = QDir(folder_).filePath(quarn::calibration_program_name());
    if (!QFileInfo(program).isExecutable()) {
        quarn::dialogs().warning(this, QStringLiteral("File     %1      Not Find !").arg(program));
        return;
    }
    // The run folder is this folder: "par.inf" must say what the panel shows.
    if (hooks_.write_parameters && !hooks_.write_parameters()) return;
    // Never into a folder that holds what the calibration reads: after "Use these values"
    // "par.inf" names the forcing file of the earlier output folder.
    QString note;
    // The inputs are passed along so that the chosen folder can be checked against them. An empty
    // result means no folder could be used and the reason is in problem; otherwise note may
    // explain why the folder differs from the one typed.
    const QString output = quarn::calibration_output_folder(
        folder_, config.output_folder,
        {quarn::named_forcing_file(folder_), config.temperature_obs, config.ice_obs,
         config.ice_thickness_obs},
        note, problem);
    if (output.isEmpty()) {
        quarn::dialogs().warning(this, problem);
        return;
    }
    // The replacement goes into both the request and the box. The box matters because outputFolder
    // reads it further down; without this the program would write to one folder and the window
    // would look for results in another.
    if (output != config.output_folder) {
        config.output_folder = output;
        output_->setText(output);
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
    // writing the full length or committing fails, an earlier configuration stays intact and the
    // program is not started on a truncated one.
    QSaveFile file(configPath());
    const std::string yaml = quarn::calibration_yaml(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(yaml.data(), static_cast<qint64>(yaml.size())) !=
            static_cast<qint64>(yaml.size()) ||
        !file.commit()) {
        quarn::dialogs().warning(this, QStringLiteral("Cannot write \"%1\".").arg(configPath()));
        return;
    }
    // Earlier results are removed before the new run starts, so old scores are not mistaken for
    // its outcome and the buttons cannot act on files still being written.
    scores_->setRowCount(0);
    identifiability_->setRowCount(0);
    warnings_->clear();
    warnings_->hide();
    report_->setEnabled(false);
    use_->setEnabled(false);
    // Remembers the folder of this run; the scores, the report and the best values are all looked
    // up here from now on.
    running_output_ = outputFolder();
    output_note_ = note;
    quarn::ConsoleOptions options;
    options.arguments = {configPath()};
    options.fraction_progress = true;
    // Without a hook, or when the hook returns null, nothing runs: the method leaves before
    // disabling the start button, so the user can try again.
    console_ = hooks_.start_console ? hooks_.start_console(program, options) : nullptr;
    if (!console_) return;
    start_->setEnabled(false);
    showStatus((note.isEmpty() ? QString() : note + QLatin1Char(' ')) +
               QStringLiteral("Calibrating: see the console window."));
    connect(console_, &quarn::ModelConsole::ended, this, &CalibrationWindow::calibrationEnded);
}

// Runs when the console reports its end, whatever the outcome. It looks for scores after a stopped
// run too, so whatever the program had written by then can still be shown.
void CalibrationWindow::calibrationEnded() {
    start_->setEnabled(true);
    QString text = output_note_.isEmpty() ? QString() : output_note_ + QLatin1Char(' ');
    if (console_ && console_->outcome() != quarn::ModelConsole::Outcome::Finished)
        text = QStringLiteral("The calibration stopped: ") + console_->statusText() +
               QStringLiteral(" ");
    QList<quarn::ScoreRow> rows;
    QString error;
    // On success the rows fill the table; on failure the reader's error text goes to the status
    // line and the table stays empty, as the start left it.
    if (quarn::read_score_table(QDir(running_output_).filePath(QStringLiteral("evaluations.csv")),
                                rows, error)) {
        scores_->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            // Readable names, ice thickness in cm as everywhere on screen; the log's own
            // key and numbers in the tool tips.
            const quarn::ScoreRowText shown = quarn::score_row_text(rows[r]);
            auto* name = new QTableWidgetItem(shown.label);
            name->setToolTip(rows[r].name);
            auto* before = new QTableWidgetItem(shown.before);
            before->setToolTip(rows[r].before);
            auto* after = new QTableWidgetItem(shown.after);
            after->setToolTip(rows[r].after);
            for (QTableWidgetItem* number : {before, after})
                number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            scores_->setItem(r, 0, name);
            scores_->setItem(r, 1, before);
            scores_->setItem(r, 2, after);
        }
        text += QStringLiteral("Scores before (starting values) and after (best set).");
    } else {
        text += error;
    }
    showFindings();
    // The buttons depend on the files themselves and not on the outcome of the run, so each is
    // enabled only if its own file is there.
    report_->setEnabled(QFileInfo::exists(QDir(running_output_).filePath("report.html")));
    use_->setEnabled(QFileInfo::exists(QDir(running_output_).filePath(quarn::par_file_name())));
    showStatus(text);
}

// Refills the warning label and the identifiability table from the report page, replacing what the
// last run showed.
void CalibrationWindow::showFindings() {
    quarn::CalibrationFindings findings;
    QString error;
    const QString page = QDir(running_output_).filePath(QStringLiteral("report.html"));
    // The existence test comes first so that a missing page leaves error empty and shows no
    // warning. A page that exists but cannot be read does put its error into the label.
    const bool read =
        QFileInfo::exists(page) && quarn::read_calibration_findings(page, findings, error);
    QStringList lines;
    for (const QString& w : findings.warnings) lines << QStringLiteral("Warning: ") + w;
    if (!error.isEmpty()) lines << error;
    warnings_->setText(lines.join(QLatin1Char('\n')));
    warnings_->setAccessibleName(lines.isEmpty() ? QStringLiteral("No warnings")
                                                 : warnings_->text());
    warnings_->setVisible(!lines.isEmpty());
    // Clearing removes the old headers as well as the cells, and the counts drop to zero when
    // nothing was read, so no empty grid remains from an earlier run.
    identifiability_->clear();
    identifiability_->setRowCount(read ? static_cast<int>(findings.parameter_rows.size()) : 0);
    identifiability_->setColumnCount(read ? static_cast<int>(findings.parameter_header.size()) : 0);
    if (!read) return;
    identifiability_->setHorizontalHeaderLabels(findings.parameter_header);
    for (int r = 0; r < findings.parameter_rows.size(); ++r) {
        const QStringList& cells = findings.parameter_rows[r];
        // A row longer than the header is cut at the column count, and a shorter one leaves its
        // last cells empty. Columns from the third on are right-aligned like numbers; the first
        // two keep the default alignment.
        for (int c = 0; c < cells.size() && c < identifiability_->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            identifiability_->setItem(r, c, item);
        }
    }
    identifiability_->resizeColumnsToContents();
}

// Opens the page of the run started last, even if the output box has been edited since, and tells
// the user when the desktop could not open it.
void CalibrationWindow::openReport() {
    const QString page = QDir(running_output_).filePath(QStringLiteral("report.html"));
    if (!quarn::dialogs().open_url(QUrl::fromLocalFile(page)))
        quarn::dialogs().message(this, QStringLiteral("No browser opened \"%1\".").arg(page));
}

// Compares the parameter file in this folder with the one in the run's output folder and offers
// only the differences. The comparison uses the files, so edits in the panel not yet written to
// "par.inf" are not part of the "before" values.
void CalibrationWindow::useValues() {
    QList<quarn::ParameterChange> changes;
    QString error;
    if (!quarn::calibrated_changes(QDir(folder_).filePath(quarn::par_file_name()),
                                   QDir(running_output_).filePath(quarn::par_file_name()), changes,
                                   error)) {
        quarn::dialogs().warning(this, error);
        return;
    }
    // No differences is a normal result, for example after the values have been applied and
    // written, so it gets a plain message and no confirmation.
    if (changes.isEmpty()) {
        quarn::dialogs().message(this, QStringLiteral("The best values are the ones in use."));
        return;
    }
    QStringList lines{QStringLiteral("These boxes change:")};
    for (const quarn::ParameterChange& c : changes)
        lines << QStringLiteral("%1: %2 -> %3").arg(c.label, c.before, c.after);
    // Nothing is changed until the user agrees to the full list; declining leaves the panel and
    // the status line as they were.
    if (!quarn::dialogs().confirm(this, QStringLiteral("Use these values"),
                                  lines.join(QLatin1Char('\n'))))
        return;
    if (hooks_.apply_changes) hooks_.apply_changes(changes);
    showStatus(QStringLiteral("The best values are in the panel."));
}
