// DISPLAY: the three result files into the tables and summary charts, in passes that keep
// the window alive, poll Escape and stop with their warnings at bad rows.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "frontend/Quarn/EscapeKey.h"
#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/charts/LineChart.h"
#include "frontend/core/MemoryRelease.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/ResultFileReader.h"
#include "frontend/core/ResultPasses.h"
#include "frontend/core/ResultTableModel.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/core/UnfinishedRunWarning.h"
#include "frontend/widgets/AllocationGuard.h"
#include "frontend/widgets/Gauge.h"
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

void RunAndResults::SpeedButton7Click() {
    quarn::run_guarded(this, QStringLiteral("DISPLAY"), [this] { display(); });
    quarn::release_free_memory();
}

void RunAndResults::display() {
    if (busy_) return;
    for (const QString& name :
         {quarn::flux_file_name(), quarn::depth_file_name(), quarn::temperature_file_name()}) {
        if (!QFile::exists(name)) {
            quarn::dialogs().message(
                this, QStringLiteral("Press LOAD DATA button and Press RUN button!"));
            return;
        }
    }
    // Files of a run that is going on, was ended or stopped: said before they are shown.
    if (const auto unfinished = quarn::unfinished_run_warning())
        quarn::dialogs().warning(this, *unfinished);
    busy_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{busy_};

    Chart1->setLeftAxisAutomatic();
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    SpeedButton6Click();
    // The fluxes are read with the other two files when they are to be shown.
    quarn::ResultFileRead flux;
    flux.path = quarn::flux_file_name();
    flux.numbers_per_row = 6;
    const bool flux_read = parameters_.showFluxTicked();
    // A file that cannot be opened ends DISPLAY.
    if (!temperatureDepthPass(flux_read ? &flux : nullptr)) return;
    for (QTableView* table : {StringGrid3, StringGrid1, StringGrid2})
        set_text_colour(table, palette().color(QPalette::WindowText));

    const bool show_flux = parameters_.showFluxTicked();
    if (show_flux && !flux_read)
        flux.ok = quarn::read_result_file(flux.path, flux.numbers_per_row, flux.rows, flux.error);
    if (!show_flux) flux = quarn::ResultFileRead();
    if (show_flux && !fluxPass(flux)) {
        for (quarn::LineChart* chart : {Chart2, Chart3, Chart1}) chart->replot();
        return;
    }
    if (show_flux) {
        Gauge2->setProgress(static_cast<int>(std::min(2LL * DisplayRowMark, (long long)INT_MAX)));
    } else {
        Gauge2->setProgress(DisplayRowMark);
        // Without fluxes the Fluxes table shrinks to an empty grid of one row.
        flux_table_->set_grid_size(5, 2);
        flux_table_->set_headers(QStringList(5, QString()));
        flux_table_->empty_row(0);
    }
    Chart2->fitLeftAxis();
    for (quarn::LineChart* chart : {Chart2, Chart3, Chart1}) chart->replot();
    forcing_.Button5Click();
}

void RunAndResults::SpeedButton8Click() {
    quarn::run_guarded(this, QStringLiteral("TD"), [this] { temperatureDepthPass(); });
}

bool RunAndResults::temperatureDepthPass(quarn::ResultFileRead* flux) {
    Chart2->setLeftAxisAutomatic();
    Chart3->setLeftAxisAutomatic();
    // The numbers are read whole first; the tables and charts keep their own copies.
    // The files are read at once; a failure of the temperature file is the one told first,
    // one of the flux file only in the flux pass.
    std::vector<quarn::ResultFileRead> files(flux ? 3 : 2);
    files[0].path = quarn::temperature_file_name();
    files[0].numbers_per_row = 7;
    files[1].path = quarn::depth_file_name();
    files[1].numbers_per_row = 5;
    if (flux) files[2] = std::move(*flux);
    quarn::read_result_files(files);
    if (flux) *flux = std::move(files[2]);
    for (int k = 0; k < 2; ++k) {
        if (!files[k].ok) {
            quarn::dialogs().warning(this, files[k].error);
            return false;
        }
    }
    const quarn::ResultRows& t = files[0].rows;
    const quarn::ResultRows& d = files[1].rows;

    // The tables are sized by the number of steps last written to or read from "par.inf".
    const double par_steps = quarn::slot(parameters_.ParValues, quarn::ParLine::step_count);
    const double steps = std::clamp(par_steps, -1.0, double(INT_MAX / 2 - 2));
    const int n = static_cast<int>(quarn::round_half_even(steps));
    temperature_table_->set_grid_size(7, n + 2);
    depth_table_->set_grid_size(5, n + 2);
    const bool show_flux = parameters_.showFluxTicked();
    Gauge2->setMaxValue(show_flux ? 2 * n + 2 : n + 2);
    temperature_table_->set_headers(temperature_headers);
    depth_table_->set_headers(depth_headers);

    const int total = quarn::temperature_depth_rows(t);
    if (t.row_count > 0)
        for (quarn::LineChart* chart : {Chart2, Chart3})
            chart->expectPoints(t.value(0, 0), t.value(t.row_count - 1, 0), t.row_count);
    int row = 0;
    while (row < total) {
        if (escape_->poll()) return true;
        const int slice_end = std::min(total, row + rows_per_slice);
        const quarn::PassStopAt stop = quarn::find_temperature_depth_stop(t, d, row, slice_end);
        // Rows before the stop are handled whole.
        temperature_table_->write_rows(t, row, stop.row);
        add_points(Chart2, t, quarn::temperature_summary_series, row, stop.row, 6);
        depth_table_->write_rows(d, row, stop.row);
        add_points(Chart3, d, quarn::depth_summary_series, row, stop.row, 4);
        if (stop.row > row) {
            const int r = stop.row + 1;  // table row that the next file row would fill
            DisplayRowMark = r + 1;
            Gauge2->setProgress(r);
            StaticText3->setText(QString::number(Gauge2->progress() - 1));
        }
        row = stop.row;

        using quarn::PassStop;
        if (stop.why == PassStop::None) continue;
        // The parts of the stopping row done before its failure.
        if (stop.why != PassStop::TemperatureReadingError)
            temperature_table_->write_rows(t, row, row + 1);
        if (stop.why == PassStop::DepthReadingError || stop.why == PassStop::DepthBadData)
            add_points(Chart2, t, quarn::temperature_summary_series, row, row + 1, 6);
        if (stop.why == PassStop::DepthBadData) depth_table_->write_rows(d, row, row + 1);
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
    temperature_table_->set_grid_size(7, grid_rows);
    depth_table_->set_grid_size(5, grid_rows);
    flux_table_->set_grid_size(flux_table_->columnCount(), grid_rows);
    showObservations(t, d);
    Chart2->fitLeftAxis();
    Chart3->fitLeftAxis();
    return true;
}

bool RunAndResults::fluxPass(quarn::ResultFileRead& flux) {
    if (!flux.ok) {
        quarn::dialogs().warning(this, flux.error);
        return false;
    }
    const quarn::ResultRows& f = flux.rows;
    flux_table_->set_grid_size(6, flux_table_->grid_rows());
    flux_table_->set_headers(flux_headers);
    const bool with_sw = sw->isChecked();
    constexpr int sw_series = 4;
    Chart1->setSeriesActive(sw_series, true);

    const int total = f.rows_started();
    if (f.row_count > 0)
        Chart1->expectPoints(f.value(0, 0), f.value(f.row_count - 1, 0), f.row_count);
    long long gauge = Gauge2->progress();
    int row = 0;
    while (row < total) {
        const int slice_end = std::min(total, row + rows_per_slice);
        const quarn::PassStopAt stop = quarn::find_flux_stop(f, with_sw, row, slice_end);
        const bool reading_error_here =
            stop.row == row && stop.why == quarn::PassStop::FluxReadingError;
        // Escape is looked at after a row's cells are written and before its points are
        // added: with the key down the pass writes one more row of cells and ends DISPLAY.
        if (!reading_error_here && escape_->poll()) {
            flux_table_->write_rows(f, row, row + 1);
            return false;
        }
        flux_table_->write_rows(f, row, stop.row);
        add_points(Chart1, f, quarn::flux_summary_series, row, stop.row, with_sw ? 5 : 4);
        if (!with_sw && stop.row > row) Chart1->setSeriesActive(sw_series, false);
        // The gauge grows by 2, 3, 4, ... per row.
        for (int i = row; i < stop.row && gauge < INT_MAX; ++i) gauge += i + 2;
        Gauge2->setProgress(static_cast<int>(std::min(gauge, (long long)INT_MAX)));
        row = stop.row;
        if (stop.why == quarn::PassStop::None) continue;
        if (stop.why == quarn::PassStop::FluxBadData) flux_table_->write_rows(f, row, row + 1);
        quarn::dialogs().warning(this, stop.why == quarn::PassStop::FluxReadingError
                                           ? QStringLiteral(" FILE - Flux.txt -  READING ERROR ! ")
                                           : QStringLiteral(" FILE - Flux.txt -  bad data ! "));
        return false;
    }
    return true;
}
