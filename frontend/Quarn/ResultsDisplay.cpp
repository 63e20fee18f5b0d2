// DISPLAY: the three result files into the tables and summary charts, in passes that keep
// the window alive, poll Escape and stop with their warnings at bad rows.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <algorithm>
#include <climits>

#include "frontend/Quarn/EscapeKey.h"
#include "frontend/Quarn/RunAndResultsUi.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/ResultPasses.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

// Rows handled between two looks at the window's events and the Escape key.
constexpr int rows_per_slice = 8192;

const QStringList temperature_headers = {"step",         "Surface",    "Mean",      "Bottom",
                                         "Bot.sed.max.", "MixedLayer", "Ice Tempr."};
const QStringList depth_headers = {"step", "Mixed layer", " Ice", " Snow", "Bot.sed.max."};
const QStringList flux_headers = {"step",       "LWnet   ",  "   Sensible",
                                  "    Latent", "    Total", "SWnet   "};

// Adds the points of rows [from, to) of a file to the series of a chart.
void add_points(quarn::LineChart* chart, const quarn::ResultRows& rows,
                const quarn::SummarySeries* series, int from, int to, int series_count) {
    if (to <= from) return;
    const QList<double> steps = quarn::column_values(rows, 0, from, to);
    for (int s = 0; s < series_count; ++s)
        chart->appendPoints(s, steps, quarn::column_values(rows, series[s].column - 1, from, to));
}

void set_text_colour(QTableView* table, const QColor& colour) {
    QPalette p = table->palette();
    p.setColor(QPalette::Text, colour);
    table->setPalette(p);
}

}  // namespace

// "Show Flux" (hidden, ticked by default) decides whether DISPLAY reads the flux file.
bool TForm1::showFluxTicked() const { return CheckBox1->isChecked(); }

void TForm1::SpeedButton7Click() {
    ResultsUi& ui = *results_;
    if (ui.busy) return;
    for (const QString& name :
         {quarn::flux_file_name(), quarn::depth_file_name(), quarn::temperature_file_name()}) {
        if (!QFile::exists(name)) {
            quarn::dialogs().message(
                this, QStringLiteral("Press LOAD DATA button and Press RUN button!"));
            return;
        }
    }
    ui.busy = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ui.busy};

    ui.Chart1->setLeftAxisAutomatic();
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    SpeedButton6Click();
    if (!temperatureDepthPass()) return;  // a file that cannot be opened ends DISPLAY
    for (QTableView* table : {ui.StringGrid3, ui.StringGrid1, ui.StringGrid2})
        set_text_colour(table, palette().color(QPalette::WindowText));

    const bool show_flux = showFluxTicked();
    if (show_flux && !fluxPass()) {
        for (quarn::LineChart* chart : {ui.Chart2, ui.Chart3, ui.Chart1}) chart->replot();
        return;
    }
    if (show_flux) {
        ui.Gauge2->setProgress(
            static_cast<int>(std::min(2LL * DisplayRowMark, (long long)INT_MAX)));
    } else {
        ui.Gauge2->setProgress(DisplayRowMark);
        // Without fluxes the Fluxes table shrinks to an empty grid of one row.
        ui.flux_table->setGridSize(5, 2);
        ui.flux_table->setHeaders(QStringList(5, QString()));
        ui.flux_table->emptyRow(0);
    }
    ui.Chart2->fitLeftAxis();
    for (quarn::LineChart* chart : {ui.Chart2, ui.Chart3, ui.Chart1}) chart->replot();
    Button5Click();
}

void TForm1::SpeedButton8Click() { temperatureDepthPass(); }

bool TForm1::temperatureDepthPass() {
    ResultsUi& ui = *results_;
    ui.Chart2->setLeftAxisAutomatic();
    ui.Chart3->setLeftAxisAutomatic();
    // The numbers are read whole first; the tables and charts keep their own copies.
    quarn::ResultRows t;
    quarn::ResultRows d;
    QString error;
    if (!quarn::read_result_file(quarn::temperature_file_name(), 7, t, error) ||
        !quarn::read_result_file(quarn::depth_file_name(), 5, d, error)) {
        quarn::dialogs().warning(this, error);
        return false;
    }

    // The tables are sized by the number of steps last written to or read from "par.inf".
    const double steps = std::clamp(ParValues[0], -1.0, double(INT_MAX / 2 - 2));
    const int n = static_cast<int>(quarn::round_half_even(steps));
    ui.temperature_table->setGridSize(7, n + 2);
    ui.depth_table->setGridSize(5, n + 2);
    const bool show_flux = showFluxTicked();
    ui.Gauge2->setMaxValue(show_flux ? 2 * n + 2 : n + 2);
    ui.temperature_table->setHeaders(temperature_headers);
    ui.depth_table->setHeaders(depth_headers);
    auto* counter = findChild<QLabel*>(QStringLiteral("StaticText3"));

    const int total = quarn::temperature_depth_rows(t);
    int row = 0;
    while (row < total) {
        if (ui.escape->poll()) return true;
        const int slice_end = std::min(total, row + rows_per_slice);
        const quarn::PassStopAt stop = quarn::find_temperature_depth_stop(t, d, row, slice_end);
        // Rows before the stop are handled whole.
        ui.temperature_table->writeRows(t, row, stop.row);
        add_points(ui.Chart2, t, quarn::temperature_summary_series, row, stop.row, 6);
        ui.depth_table->writeRows(d, row, stop.row);
        add_points(ui.Chart3, d, quarn::depth_summary_series, row, stop.row, 4);
        if (stop.row > row) {
            const int r = stop.row + 1;  // table row that the next file row would fill
            DisplayRowMark = r + 1;
            ui.Gauge2->setProgress(r);
            if (counter) counter->setText(QString::number(ui.Gauge2->progress() - 1));
        }
        row = stop.row;

        using quarn::PassStop;
        if (stop.why == PassStop::None) continue;
        // The parts of the stopping row done before its failure.
        if (stop.why != PassStop::TemperatureReadingError)
            ui.temperature_table->writeRows(t, row, row + 1);
        if (stop.why == PassStop::DepthReadingError || stop.why == PassStop::DepthBadData)
            add_points(ui.Chart2, t, quarn::temperature_summary_series, row, row + 1, 6);
        if (stop.why == PassStop::DepthBadData) ui.depth_table->writeRows(d, row, row + 1);
        const QString file = stop.why == PassStop::TemperatureReadingError ||
                                     stop.why == PassStop::TemperatureBadData
                                 ? quarn::temperature_file_name()
                                 : quarn::depth_file_name();
        const bool reading = stop.why == PassStop::TemperatureReadingError ||
                             stop.why == PassStop::DepthReadingError;
        quarn::dialogs().warning(
            this, reading ? QStringLiteral(" FILE - %1 -  READING ERROR ! ").arg(file)
                          : QStringLiteral(" FILE - %1 - bad data ! ").arg(file));
        return true;
    }
    const int grid_rows = total + 1;
    ui.temperature_table->setGridSize(7, grid_rows);
    ui.depth_table->setGridSize(5, grid_rows);
    ui.flux_table->setGridSize(ui.flux_table->columnCount(), grid_rows);
    ui.Chart2->fitLeftAxis();
    ui.Chart3->fitLeftAxis();
    return true;
}

bool TForm1::fluxPass() {
    ResultsUi& ui = *results_;
    quarn::ResultRows f;
    QString error;
    if (!quarn::read_result_file(quarn::flux_file_name(), 6, f, error)) {
        quarn::dialogs().warning(this, error);
        return false;
    }
    ui.flux_table->setGridSize(6, ui.flux_table->gridRows());
    ui.flux_table->setHeaders(flux_headers);
    const bool with_sw = ui.sw->isChecked();
    constexpr int sw_series = 4;
    ui.Chart1->setSeriesActive(sw_series, true);

    const int total = f.rows_started();
    long long gauge = ui.Gauge2->progress();
    int row = 0;
    while (row < total) {
        const int slice_end = std::min(total, row + rows_per_slice);
        const quarn::PassStopAt stop = quarn::find_flux_stop(f, with_sw, row, slice_end);
        const bool reading_error_here =
            stop.row == row && stop.why == quarn::PassStop::FluxReadingError;
        // Escape is looked at after a row's cells are written and before its points are
        // added: with the key down the pass writes one more row of cells and ends DISPLAY.
        if (!reading_error_here && ui.escape->poll()) {
            ui.flux_table->writeRows(f, row, row + 1);
            return false;
        }
        ui.flux_table->writeRows(f, row, stop.row);
        add_points(ui.Chart1, f, quarn::flux_summary_series, row, stop.row, with_sw ? 5 : 4);
        if (!with_sw && stop.row > row) ui.Chart1->setSeriesActive(sw_series, false);
        // The gauge grows by 2, 3, 4, ... per row.
        for (int i = row; i < stop.row && gauge < INT_MAX; ++i) gauge += i + 2;
        ui.Gauge2->setProgress(static_cast<int>(std::min(gauge, (long long)INT_MAX)));
        row = stop.row;
        if (stop.why == quarn::PassStop::None) continue;
        if (stop.why == quarn::PassStop::FluxBadData) ui.flux_table->writeRows(f, row, row + 1);
        quarn::dialogs().warning(this, stop.why == quarn::PassStop::FluxReadingError
                                           ? QStringLiteral(" FILE - Flux.txt -  READING ERROR ! ")
                                           : QStringLiteral(" FILE - Flux.txt -  bad data ! "));
        return false;
    }
    return true;
}
