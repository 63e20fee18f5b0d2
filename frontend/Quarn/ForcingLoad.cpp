// Forcing tab operations: the open-file dialog, Check Data and LOAD DATA.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <climits>
#include <optional>

#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/OwnFolder.h"
#include "frontend/core/ForcingLoader.h"
#include "frontend/core/ForcingPreviewModel.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/core/StepBoxes.h"
#include "frontend/widgets/AllocationGuard.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/KeepAlive.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

// Picks the forcing file, starts the checker on request and reads the records into the preview
// buffer. Check Data and LOAD DATA both run under quarn::run_guarded, and both stop early when
// writepar_ returns false or the name in Edit7 is empty or not on disk. A new file name disables
// LOAD DATA through Edit7Change, and checkData enables it again, so the usual order is choose,
// check, load. During a load, progress and unreadable records come back through callbacks, and the
// final record count goes out with recordsLoaded.
QString nonexistent_message(const QString& typed) {
    return QStringLiteral("File     ") + typed + QStringLiteral("     NONEXISTENT !");
}

const QString kEnterFileName = QStringLiteral(" Enter Meteorological data file name ");

}  // namespace

void ForcingTab::OPENFILEClick() {
    // The dialog never changes the working folder: the model's files live there.
    const QString chosen =
        quarn::dialogs().open_file(this, QStringLiteral("Open"), QString(), QString());
    if (chosen.isEmpty()) return;
    Edit7->setText(chosen);
    // This must follow setText: a changed text runs Edit7Change, which puts the full path on the
    // label, and this second signal replaces it with the file name part. Choosing the same path
    // again changes no text, so Edit7Change does not run then.
    emit forcingFileShown(quarn::file_name_part(chosen));
}

void ForcingTab::SpeedButton12Click() {
    quarn::run_guarded(this, QStringLiteral("Check Data"), [this] { checkData(); });
}

void ForcingTab::checkData() {
    if (writepar_ && !writepar_()) return;
    Gauge3->setProgress(0);
    // LOAD DATA becomes available however the checks below end; loadData repeats the name and
    // existence tests itself.
    SpeedButton10->setEnabled(true);
    if (Edit7->text().isEmpty()) {
        quarn::dialogs().message(this, kEnterFileName);
        return;
    }
    // Blanks around the name are ignored for the lookup, while the warning shows the text as
    // typed.
    if (!QFile::exists(Edit7->text().trimmed())) {
        quarn::dialogs().warning(this, nonexistent_message(Edit7->text()));
        return;
    }
    // A status file from an earlier run is removed before the new start, so that it is not
    // mistaken for the result of this one.
    if (QFile::exists(quarn::checker_status_file_name()))
        QFile::remove(quarn::checker_status_file_name());
    const QString checker = quarn::own_folder() + quarn::checker_program_name();
    if (QFile::exists(checker))
        emit programStartRequested(checker);
    else
        quarn::dialogs().warning(this, QStringLiteral("File     ") + quarn::own_folder() +
                                           quarn::checker_program_name() + QStringLiteral(" ") +
                                           QStringLiteral("     Not Find !"));
}

void ForcingTab::SpeedButton10Click() {
    if (!quarn::run_guarded(this, QStringLiteral("LOAD DATA"), [this] { loadData(); })) {
        ForcingPreview->release_buffer();  // what was read gives its memory back
    }
}

void ForcingTab::loadData() {
    if (writepar_ && !writepar_()) return;
    if (Edit7->text().isEmpty()) {
        quarn::dialogs().message(this, kEnterFileName);
        return;
    }
    const QString path = Edit7->text().trimmed();
    if (!QFile::exists(path)) {
        quarn::dialogs().warning(this, nonexistent_message(Edit7->text()));
        return;
    }
    const bool type_b = typeBChosen();
    const int columns = type_b ? quarn::kTypeBColumns : quarn::kTypeAColumns;
    ForcingPreview->release_buffer();
    // typeSwitch may have left the text in the background colour, so it is made readable again
    // before new values arrive.
    setGridTextColor(Qt::black);
    Gauge3->setMaxValue(100000);
    Gauge3->setProgress(0);

    // The optional lets the reader be built inside the try block and still be alive for the load
    // further down.
    std::optional<quarn::ForcingRecordReader> reader;
    try {
        reader.emplace(path);
    } catch (const quarn::TextReadError& e) {
        quarn::dialogs().warning(this, e.message());
        return;
    }
    emit runAllowed(true);
    ForcingPreview->set_header_cells();
    Gauge3->setForeColor(Qt::gray);
    Gauge3->setForeColor(Qt::black);

    quarn::ForcingLoadCallbacks callbacks;
    quarn::KeepAlive keep_alive;
    callbacks.progress = [&](long long records) {
        // The cap matches the gauge maximum set above and is applied before the narrowing to int:
        // 250001 records give 250000, shown as 100000.
        Gauge3->setProgress(int(std::min<long long>(records - 1, 100000)));
        keep_alive();
    };
    // Records that do not read are counted like the others; one warning after the loop
    // names the first of them (a box per record could bury the user under thousands).
    long long bad_records = 0;
    QString first_bad;
    callbacks.bad_record = [&](const quarn::TextReadError& e) {
        // The post-increment keeps only the first message while still counting later ones.
        if (bad_records++ == 0) first_bad = e.message();
    };
    long long records = 0;
    try {
        records =
            quarn::load_forcing_records(*reader, columns, ForcingPreview->buffer(), callbacks);
    } catch (const quarn::TextReadError& e) {
        quarn::dialogs().warning(this, e.message());
        return;
    }
    if (bad_records > 0) {
        QString text = QStringLiteral(" FILE READING ERROR , OR DATA TYPE ERROR! ") +
                       QLatin1Char('\n') + first_bad;
        if (bad_records > 1)
            text += QStringLiteral(
                        "\n%1 records could not be read; they count as records "
                        "with 0 in place of the unreadable values.")
                        .arg(bad_records);
        quarn::dialogs().warning(this, text);
    }
    if (records == 0) {
        quarn::dialogs().warning(this,
                                 QStringLiteral("File     ") + Edit7->text() +
                                     QStringLiteral("     holds no data record (it is empty)."));
        ForcingPreview->set_columns(columns);
        return;
    }
    const long long k = records - 1;
    const int gauge_max = int(std::min<long long>(k, INT_MAX));
    // The gauge is rescaled to the real count and filled. A single record gives k = 0, and the
    // lower limit of 1 still yields a full bar, 1 of 1.
    Gauge3->setMaxValue(std::max(gauge_max, 1));
    Gauge3->setProgress(std::max(gauge_max, 1));
    ForcingPreview->set_grid_rows(records + 1);
    StaticText1->setText(QString::number(records));
    emit recordsLoaded(records);
    ForcingPreview->set_columns(columns);
    QThread::msleep(100);
    Gauge3->setForeColor(palette().color(QPalette::Button));
}
