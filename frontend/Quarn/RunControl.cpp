// RUN: checks first, then removes the old results, clears, writes "par.inf" and starts the
// model program in a console window of its own.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <climits>

#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/Quarn/OwnFolder.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/ParameterChecks.h"
#include "frontend/core/RunFolderBusy.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/core/StepBoxes.h"
#include "frontend/core/WindowPlacement.h"
#include "frontend/widgets/AllocationGuard.h"
#include "frontend/widgets/UserDialogs.h"
#include "frontend/widgets/WindowOpening.h"

namespace {

const QString depth_warning =
    QStringLiteral("The INITIAL MIXED-LAYER DEPTH must be between LAKE DEPTH  and  0.001 ");

// The number in a box; a text that does not convert gives a message naming the box.
double named_number(const char* label, const QString& text) {
    try {
        return quarn::StrToFloat(text);
    } catch (const quarn::NumberTextError& e) {
        throw quarn::NumberTextError(
            QStringLiteral("%1: %2").arg(QString::fromLatin1(label), e.message()));
    }
}

}  // namespace

void RunAndResults::SpeedButton5Click() {
    quarn::run_guarded(this, QStringLiteral("RUN"), [this] { run(); });
}

void RunAndResults::run() {
    if (busy_ || modelRunning()) return;
    // A model started elsewhere (a terminal, a script) may hold this folder: its result files
    // must not be deleted under it.
    if (quarn::run_folder_busy(quarn::own_folder())) {
        quarn::dialogs().warning(this, quarn::run_folder_busy_message());
        return;
    }
    // Every check comes before anything is deleted or written, so that a refused RUN leaves
    // the last results and "par.inf" as they were.
    if (quarn::step_text_missing(parameters_.stepsText()) ||
        quarn::step_text_missing(parameters_.minutesText()) ||
        quarn::step_text_missing(parameters_.secondsText()))
        quarn::dialogs().message(this, QStringLiteral("Not all the values are given!"));
    parameters_.showForcingFile(quarn::file_name_part(forcing_.forcingFileText()));
    forcing_.Button5Click();
    try {
        const double ml_depth = named_number("Initial ML depth [m]", parameters_.mlDepthText());
        if (ml_depth < 0.001) {
            quarn::dialogs().warning(this, depth_warning);
            return;
        }
        const double lake_depth = named_number("Depth [m]", parameters_.depthText());
        if (ml_depth > lake_depth && parameters_.profileIndex() == 1) {
            quarn::dialogs().warning(this, depth_warning);
            return;
        }
    } catch (const quarn::NumberTextError& e) {
        quarn::dialogs().message(this, e.message());
        return;
    }
    if (!parameters_.checkParameterBoxes()) return;
    // A value no lake can have stops the run here too, naming its box.
    if (const auto impossible = quarn::first_impossible_value(parameters_.boxes())) {
        quarn::dialogs().warning(this, quarn::impossible_value_message(*impossible));
        return;
    }
    // A forcing file that is not there would leave the model failing after the last results
    // were deleted.
    const QString forcing = forcing_.forcingFileText().trimmed();
    const QFileInfo forcing_info(forcing);
    if (forcing.isEmpty() || !forcing_info.isFile() || !forcing_info.isReadable()) {
        quarn::dialogs().warning(
            this, QStringLiteral("The forcing file \"%1\" does not exist or cannot be read; "
                                 "the last results are kept.")
                      .arg(forcing));
        return;
    }

    for (const QString& name :
         {quarn::flux_file_name(), quarn::temperature_file_name(), quarn::depth_file_name()})
        QFile::remove(name);  // a file that cannot be deleted stays, and RUN goes on
    SpeedButton6Click();
    if (!parameters_.SpeedButton1Click()) return;
    SpeedButton4Click();
    StaticText3->clear();
}

void RunAndResults::SpeedButton4Click() {
    const QString path = quarn::own_folder() + quarn::model_program_name();
    if (QFileInfo::exists(path))
        startInConsole(path);
    else
        quarn::dialogs().warning(this, QStringLiteral("File     ") + quarn::own_folder() +
                                           quarn::model_program_name() +
                                           QStringLiteral("      Not Find !"));
}

void RunAndResults::startInConsole(const QString& program_path) {
    // Consoles of programs that have ended make room for the new one.
    for (const QPointer<quarn::ModelConsole>& old : consoles_)
        if (old && old->outcome() != quarn::ModelConsole::Outcome::Running) old->deleteLater();
    consoles_.removeIf([](const QPointer<quarn::ModelConsole>& c) {
        return !c || c->outcome() != quarn::ModelConsole::Outcome::Running;
    });

    const bool model = QFileInfo(program_path).fileName() == quarn::model_program_name();
    // The model prints "Quarn: time step = " up to the number of steps asked for.
    const double par_steps = quarn::slot(parameters_.ParValues, quarn::ParLine::step_count);
    const std::int64_t rounded = quarn::round_half_even(std::clamp(par_steps, 0.0, 1e12));
    const int steps =
        model ? static_cast<int>(std::clamp(rounded, std::int64_t{0}, std::int64_t{INT_MAX})) : 0;
    quarn::ConsoleOptions options;
    options.expected_steps = steps;
    options.finish_line = model ? QStringLiteral("Quarn finish") : QString();
    options.checker = QFileInfo(program_path).fileName() == quarn::checker_program_name();
    quarn::ModelConsole* console = startConsole(program_path, options);
    if (model) {
        // One run at a time in this folder: RUN waits for the end of this one.
        model_consoles_.append(console);
        updateRunButton();
        connect(console, &quarn::ModelConsole::ended, this, [this] { updateRunButton(); });
        connect(console, &QObject::destroyed, this, [this] { updateRunButton(); });
    }
}

quarn::ModelConsole* RunAndResults::startConsole(const QString& program_path,
                                                 const quarn::ConsoleOptions& options) {
    // The control that started it (RUN, Check Data, the calibration window's Start) gets the
    // focus back from the console.
    QWidget* opener = QApplication::focusWidget();
    auto* console = new quarn::ModelConsole(program_path, options, window());
    console->setReturnFocus(opener ? opener : window());
    placeConsole(console);
    consoles_.append(console);
    console->show();
    return console;
}

void RunAndResults::placeConsole(QWidget* console) {
    // Beside the main window, or where RUN, DISPLAY, the type buttons, Check Data, LOAD DATA,
    // HELP and CLOSE stay free; each new console steps down from the one before, also when
    // that one has ended and goes.
    quarn::open_beside(console, window(), consoles_opened_++);
}

bool RunAndResults::modelRunning() const {
    for (const QPointer<quarn::ModelConsole>& c : model_consoles_)
        if (c && c->outcome() == quarn::ModelConsole::Outcome::Running) return true;
    return false;
}

void RunAndResults::updateRunButton() {
    model_consoles_.removeIf([](const QPointer<quarn::ModelConsole>& c) {
        return !c || c->outcome() != quarn::ModelConsole::Outcome::Running;
    });
    SpeedButton5->setEnabled(run_allowed_ && !modelRunning());
}
