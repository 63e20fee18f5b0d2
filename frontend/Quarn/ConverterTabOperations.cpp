// "Data  Converter" tab: result step, choosing the input, LOAD DATA, CONVERT and the output.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <limits>

#include "frontend/Quarn/ConverterTab.h"
#include "frontend/core/ConverterConversion.h"
#include "frontend/core/ConverterGridModel.h"
#include "frontend/core/ConverterResultStep.h"
#include "frontend/core/TextNumberReader.h"
#include "frontend/widgets/AllocationGuard.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/KeepAlive.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

namespace text = quarn::converter_text;

// Gauges take int while rows are counted in long long. Larger values stop at the int maximum
// instead of wrapping to negative ones: 3000000000 becomes 2147483647.
int gauge_value(long long value) {
    return static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
}

}  // namespace

// Reads the boxes, lets compute_result_step do the arithmetic and writes its outcome back. A
// missing initial step shows a message but still returns true, with Edit17 and Edit18 left as they
// were; false is kept for a reported failure.
bool ConverterTab::SpinEdit5Change() {
    // The shown count belongs to the previous step, so it goes first, whatever the outcome.
    // onLayoutSwitch depends on this and saves the caption beforehand.
    Label24->setText(text::kNoResultStep);
    const quarn::ResultStepOutcome out = quarn::compute_result_step(
        {LabeledEdit2->text(), SpinEdit5->value(), RadioButton2->isChecked(), Edit17->text()});
    if (out.initial_step_missing) {
        quarn::dialogs().message(this, text::kEnterInitialStep);
        return true;
    }
    // The computation may settle on another ratio than the one asked for. The box must show that
    // one, because convert takes its ratio from the box.
    if (out.ratio != SpinEdit5->value()) {
        // Setting the ratio here must not start another computation.
        const QSignalBlocker block(SpinEdit5);
        SpinEdit5->setValue(out.ratio);
    }
    // Set before the failure test, so the seconds box is updated even when the minutes box is not.
    Edit17->setText(out.seconds_text);
    if (out.failure) {
        quarn::dialogs().message(this, *out.failure);
        return false;
    }
    // minutes_text is optional and is read only here, after the failure case has returned.
    Edit18->setText(*out.minutes_text);
    return true;
}

// Typing only marks the result step as unknown. It is computed again by the next SpinEdit5Change,
// for example at the start of convert.
void ConverterTab::LabeledEdit2Change() {
    Edit17->setText(text::kNoResultStep);
    Edit18->setText(text::kNoResultStep);
}

void ConverterTab::Button4Click() {
    // A newly chosen file is not loaded yet, so CONVERT goes off here; loadInput turns it on
    // again.
    SpeedButton16->setEnabled(false);
    // The step has to be current before the dialog, since Edit17 becomes part of the output name
    // below.
    if (!SpinEdit5Change()) return;
    if (isCurrentPage()) {
        // The tables are emptied before the dialog opens, so they stay blank even if it is
        // cancelled. Both models are refreshed after the data is replaced, so that the views
        // follow.
        Converter->initial = quarn::InitialTable::blank(5, 1);
        Converter->result.reset(5);
        Converter->initial_model->refresh();
        Converter->result_model->refresh();
    }
    // The dialog never changes the working folder: the model's files live there.
    const QString chosen =
        quarn::dialogs().open_file(this, QStringLiteral("Open"), QString(), QString());
    if (chosen.isEmpty()) return;
    Edit14->setText(chosen);
    const QFileInfo info(chosen);
    QString folder = info.path();
    // A file in the root folder has the path "/", which already ends in a slash. Otherwise one is
    // added: "/data/run.txt" with "3600" in Edit17 gives "/data/3600_run.txt".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    Edit15->setText(folder + Edit17->text() + QStringLiteral("_") + info.fileName());
}

void ConverterTab::SpeedButton15Click() {
    if (!quarn::run_guarded(this, QStringLiteral("LOAD DATA"), [this] { loadInput(); })) {
        Converter->initial = quarn::InitialTable();  // what was read gives its memory back
        Converter->initial_model->refresh();
    }
}

void ConverterTab::loadInput() {
    SpeedButton16->setEnabled(true);
    const int columns = converterColumns();
    // An earlier result does not belong to the new input, and dropping it first leaves more memory
    // for the load.
    Converter->result.reset();
    Converter->result_model->refresh();
    PageControl4->setCurrentIndex(0);
    Gauge5->setProgress(0);
    if (Edit14->text().isEmpty()) {
        quarn::dialogs().message(this, text::kEnterInputName);
        return;
    }
    ConverterLoaded = true;
    const QString path = Edit14->text().trimmed();
    quarn::LoadResult load;
    quarn::KeepAlive keep_alive;
    quarn::Gauge* gauge = Gauge4;
    try {
        // Reads straight into Converter->initial. The second callback sets the gauge's scale from
        // the line count, 100 lines giving a maximum of 101, and writes the count to Label23,
        // which convert later passes on as count_text. An allocation failure is not caught here
        // but goes up to run_guarded.
        load = quarn::load_initial_table(
            path, columns, Converter->initial,
            [&](long long row) {
                gauge->setProgress(gauge_value(row));
                keep_alive();
            },
            [&](long long line_count) {
                Label23->setText(QString::number(line_count));
                gauge->setMaxValue(gauge_value(line_count + 1));
                gauge->setProgress(0);
            });
    } catch (const quarn::TextReadError& e) {
        // The table may have changed before the error, so the view is refreshed before the warning
        // opens.
        Converter->initial_model->refresh();
        quarn::dialogs().warning(this, e.message());
        return;
    }
    Converter->initial_model->refresh();
    // One warning for the whole file: a box per bad row would keep the user clicking.
    if (load.bad_rows > 0) quarn::dialogs().warning(this, quarn::load_warning_text(load));
}

// After an allocation failure only the result is dropped; the loaded input stays for another try.
void ConverterTab::SpeedButton16Click() {
    if (!quarn::run_guarded(this, QStringLiteral("CONVERT"), [this] { convert(); })) {
        Converter->result.reset();  // what was computed gives its memory back
        Converter->result_model->refresh();
    }
}

// Recomputes the step, collects the boxes into one request, converts, then sets counts and gauges
// from the outcome and writes the file if the outcome asks for it.
void ConverterTab::convert() {
    if (!SpinEdit5Change()) return;
    Converter->result.reset();
    Converter->result_model->refresh();
    PageControl4->setCurrentIndex(1);

    quarn::ConvertRequest request;
    request.loaded = ConverterLoaded;
    request.finer = RadioButton2->isChecked();
    request.ratio = SpinEdit5->value();
    request.columns = converterColumns();
    request.initial_step_text = LabeledEdit2->text();
    request.result_step_text = Edit17->text();
    request.output_name = Edit15->text();
    request.count_text = Label23->text();

    quarn::Gauge* columns_gauge = Gauge5;
    quarn::Gauge* rows_gauge = Gauge6;
    quarn::KeepAlive keep_alive;
    const quarn::ConvertOutcome out = quarn::convert_tables(
        request, Converter->initial, Converter->result, [&](long long row, int column) {
            columns_gauge->setProgress(column);
            rows_gauge->setProgress(gauge_value(row));
            keep_alive();
        });
    if (out.result_count_text) Label24->setText(*out.result_count_text);
    // Here 0 means that no maximum was given, whereas for the rows 0 is a valid maximum and only a
    // negative value means none.
    if (out.column_gauge_max > 0) {
        columns_gauge->setMaxValue(out.column_gauge_max);
        columns_gauge->setProgress(0);
    }
    if (out.row_gauge_max >= 0) {
        rows_gauge->setMaxValue(gauge_value(out.row_gauge_max));
        rows_gauge->setProgress(0);
    }
    Converter->result_model->refresh();
    if (out.box == quarn::ConvertOutcome::Box::Message)
        quarn::dialogs().message(this, out.box_text);
    if (out.box == quarn::ConvertOutcome::Box::Warning)
        quarn::dialogs().warning(this, out.box_text);
    // The message box and the writing are independent: write_output alone decides, even after a
    // box was shown.
    if (!out.write_output) return;
    // The row gauge starts over because writing the file counts the rows a second time.
    rows_gauge->setProgress(0);
    if (!SpeedButton13Click()) return;  // a failed write ends CONVERT where it stopped
    rows_gauge->setProgress(rows_gauge->maxValue());
}

// The result tells convert whether to finish. On a write error the warning is shown here, so
// callers need no message of their own.
bool ConverterTab::SpeedButton13Click() {
    quarn::Gauge* rows_gauge = Gauge6;
    quarn::KeepAlive keep_alive;
    try {
        quarn::write_result_file(Edit15->text().trimmed(), Converter->result, [&](long long row) {
            rows_gauge->setProgress(gauge_value(row));
            keep_alive();
        });
    } catch (const quarn::FileWriteError& e) {
        quarn::dialogs().warning(this, e.message());
        return false;
    }
    // The progress is set to the maximum just chosen, so the column bar ends full in both
    // directions.
    Gauge5->setMaxValue(RadioButton2->isChecked() ? 22 : 8);
    Gauge5->setProgress(Gauge5->maxValue());
    return true;
}
