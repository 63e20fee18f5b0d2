// RUN: checks first, then removes the old results, clears, writes "par.inf" and starts the
// model program in a console window of its own.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <climits>

#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/Quarn/OwnFolder.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/core/StepBoxes.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

const QString depth_warning =
    QStringLiteral("The INITIAL MIXED-LAYER DEPTH must be between LAKE DEPTH  and  0.001 ");

}  // namespace

void RunAndResults::SpeedButton5Click() {
    if (busy_) return;
    // Every check comes before anything is deleted or written, so that a refused RUN leaves
    // the last results and "par.inf" as they were.
    if (quarn::step_text_missing(parameters_.stepsText()) ||
        quarn::step_text_missing(parameters_.minutesText()) ||
        quarn::step_text_missing(parameters_.secondsText()))
        quarn::dialogs().message(this, QStringLiteral("Not all the values are given!"));
    parameters_.showForcingFile(quarn::file_name_part(forcing_.forcingFileText()));
    forcing_.Button5Click();
    try {
        const double ml_depth = quarn::StrToFloat(parameters_.mlDepthText());
        if (ml_depth < 0.001) {
            quarn::dialogs().warning(this, depth_warning);
            return;
        }
        const double lake_depth = quarn::StrToFloat(parameters_.depthText());
        if (ml_depth > lake_depth && parameters_.profileIndex() == 1) {
            quarn::dialogs().warning(this, depth_warning);
            return;
        }
    } catch (const quarn::NumberTextError& e) {
        quarn::dialogs().message(this, e.message());
        return;
    }
    if (!parameters_.checkParameterBoxes()) return;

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
    const int steps = model ? static_cast<int>(std::clamp(
                                  quarn::round_half_even(std::clamp(parameters_.ParValues[0], 0.0, 1e12)),
                                  std::int64_t{0}, std::int64_t{INT_MAX}))
                            : 0;
    auto* console = new quarn::ModelConsole(
        program_path, steps, model ? QStringLiteral("Quarn finish") : QString(), window());
    console->move(window()->frameGeometry().topLeft() + QPoint(40, 40));
    consoles_.append(console);
    console->show();
}
