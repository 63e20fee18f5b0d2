// DISPLAY and DRAW of a 30-minute run (ten years, 175,200 steps, unless the first argument
// gives another number of steps: 1752000 for a hundred years): elapsed times, resident and
// peak memory after DISPLAY and after three DRAWs, bytes per step, and the time of one redraw
// of a summary chart. Prints its figures.
//
// Result files in the model's layout are written into a temporary folder first; the main
// window runs offscreen there.
#include <qcustomplot.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/process_memory.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/ResultViewer.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/Quarn/TForm1.h"
#include "frontend/charts/DetailWindows.h"
#include "frontend/charts/HeatMapChart.h"
#include "frontend/charts/LineChart.h"
#include "frontend/core/ObservationSkill.h"
#include "frontend/core/ResultFileReader.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

// Set once from the command line, before write_results and the figures use it; it must stay above
// zero because the bytes per step divide by it.
int steps = 175200;

// Peak resident memory of this process, in MB.
double peak_memory_mb() {
    // A negative value means the figure could not be read; it is passed on as -1 rather than
    // scaled.
    const long kib = bench::status_kib("VmHWM:");
    return kib < 0 ? -1 : kib / 1024.0;
}

// Resident memory of this process now, in MB.
double resident_memory_mb() {
    // Unlike the peak, this figure can fall again when memory is given back, so growth per step is
    // taken from it.
    const long kib = bench::status_kib("VmRSS:");
    return kib < 0 ? -1 : kib / 1024.0;
}

// Writes the three files side by side from one loop, so each has a header and the same steps 1 to
// `steps`, with CR LF line ends.
void write_results(const QDir& dir) {
    QFile t(dir.filePath("Temperature.txt"));
    QFile d(dir.filePath("Depth.txt"));
    QFile f(dir.filePath("Flux.txt"));
    t.open(QIODevice::WriteOnly);
    d.open(QIODevice::WriteOnly);
    f.open(QIODevice::WriteOnly);
    // The longest lines are those of Flux.txt: 15 + 5 * 18 characters plus CR LF, 107 in all,
    // which leaves room in the buffer.
    char line[160];
    std::snprintf(line, sizeof line, "%15s %10s%10s%10s  %10s%11s%11s\r\n", "step", "Surfmod",
                  "Meanmod", "Botmod", "Botsedmax", "MixedLayer", "Ice Tempr");
    t.write(line);
    std::snprintf(line, sizeof line, "%10s %10s %8s%10s   %10s\r\n", "step", "Mixlayer", "Ice",
                  " Snow", "Botsedmax");
    d.write(line);
    std::snprintf(line, sizeof line, "%15s%20s%17s%17s%18s%18s\r\n", "step", " LW Net ", "Sensible",
                  "Latent", "Total", "SW Net");
    f.write(line);
    for (int i = 1; i <= steps; ++i) {
        // A year is 17520 half-hour steps and a day 48, so the curves repeat yearly and daily
        // however long the run is.
        const double year = 2 * M_PI * i / 17520.0;
        const double day = 2 * M_PI * i / 48.0;
        // Runs from about 0 in winter to about 20 in summer with a daily swing of 1: step 8760,
        // half a year, gives 10 + 10 + 0 = 20.
        const double surface = 10 - 10 * std::cos(year) + std::sin(day);
        std::snprintf(line, sizeof line, "%15d%10.2f%10.2f%10.2f%10.2f%10.2f%10.2f\r\n", i, surface,
                      surface * 0.8, 4 + 0.1 * surface, 5.0, surface, std::min(0.0, surface));
        t.write(line);
        std::snprintf(line, sizeof line, "%10d%10.2f%10.2f%10.2f%10.2f\r\n", i,
                      5 + 4 * std::sin(year), std::max(0.0, -0.4 * std::cos(year)), 0.0, 5.0);
        d.write(line);
        // The negative half of the sine is cut to zero, which makes the night; the peak of 400
        // comes at the twelfth step of each day.
        const double sw = std::max(0.0, 400 * std::sin(day));
        std::snprintf(line, sizeof line, "%15d%18.3f%18.3f%18.3f%18.3f%18.3f\r\n", i,
                      -60 + 10 * std::sin(day), -10 * std::cos(year), -30.5 * std::sin(year),
                      -100.0, sw);
        f.write(line);
    }
}

// Opens one detail window through the viewer's member function `open`, then times its DRAW alone.
// The new window must be a child of the main window, as it is picked as the last child of type
// Window; with none found, last() has nothing to return.
template <class Window>
double draw_ms(TForm1& window, void (ResultViewer::*open)()) {
    (window.resultViewer()->*open)();
    Window* w = window.findChildren<Window*>().last();
    QElapsedTimer timer;
    timer.start();
    w->Panel4Click();
    // Read before the point count and the printing, so neither is part of the time.
    const double ms = timer.nsecsElapsed() / 1e6;
    const int points = w->chart()->pointCount(0);
    std::printf("DRAW %-11s %8.1f ms  (%s steps, %d points per series drawn)\n",
                qPrintable(w->windowTitle()), ms,
                qPrintable(w->template findChild<QLabel*>("StaticText1")->text()), points);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin when it is constructed, so this must come before it.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and becomes 1 step.
    if (argc > 1) steps = std::max(1, std::atoi(argv[1]));
    QTemporaryDir dir;
    // The results are later read by bare file names, so the current folder must be the one
    // write_results fills.
    QDir::setCurrent(dir.path());
    TForm1::setOwnFolder(dir.path());
    write_results(QDir(dir.path()));
    quarn::ScopedRecordingDialogs dialogs;
    // The baseline is taken before the main window exists, so the bytes per step include the
    // window itself, which weighs more in a short run.
    const double before_mb = resident_memory_mb();
    std::printf("result files: %d steps, peak memory before the window %.0f MB\n", steps,
                peak_memory_mb());

    TForm1 window;
    window.resize(937, 676);
    window.show();
    // Widgets are looked up by object name; renaming one in the front end makes findChild return
    // null here, and the calls on it fail.
    window.findChild<QLineEdit*>("Edit2")->setText(QString::number(steps));
    window.parameterPanel()->SpeedButton1Click();

    QElapsedTimer timer;
    timer.start();
    // Handling the pending events belongs to the timing, so work that the click only queues is
    // counted too.
    window.runPanel()->SpeedButton7Click();
    app.processEvents();
    const double display_ms = timer.nsecsElapsed() / 1e6;
    auto* table = window.findChild<QTableView*>("StringGrid3");
    std::printf("DISPLAY             %8.1f ms  (%d rows per table, %d points per series drawn)\n",
                display_ms, table->model()->rowCount(),
                window.findChild<quarn::LineChart*>("Chart2")->pointCount(0));
    // Growth in MiB is turned into bytes per step: 100 MB over 175200 steps is about 599 bytes.
    std::printf("memory after DISPLAY: resident %.0f MB, peak %.0f MB, %.0f bytes per step\n",
                resident_memory_mb(), peak_memory_mb(),
                (resident_memory_mb() - before_mb) * 1048576.0 / steps);

    draw_ms<TT>(window, &ResultViewer::BitBtn1Click);
    draw_ms<TD>(window, &ResultViewer::BitBtn2Click);
    draw_ms<TF>(window, &ResultViewer::BitBtn3Click);
    // Uses the same baseline as above, so this figure is DISPLAY and the three DRAWs together.
    std::printf("memory after three DRAWs: resident %.0f MB, peak %.0f MB, %.0f bytes per step\n",
                resident_memory_mb(), peak_memory_mb(),
                (resident_memory_mb() - before_mb) * 1048576.0 / steps);

    // Redraw of the summary temperature chart with all its points (what every zoom or pan
    // step costs), painted into an image.
    if (auto* tabs = window.findChild<QTabWidget*>("PageControl3")) tabs->setCurrentIndex(1);
    auto* chart = window.findChild<quarn::LineChart*>("Chart2");
    // Lets the change of tab settle first, so that it is not charged to the redraws.
    app.processEvents();
    timer.restart();
    for (int i = 0; i < 10; ++i) {
        chart->replot();
        (void)chart->plotWidget()->grab();
    }
    // Ten redraws in nanoseconds divided by 1e7 give milliseconds for one: 5e8 ns are 50 ms each.
    std::printf("summary chart redraw (6 x %d points) %6.1f ms\n", steps,
                timer.nsecsElapsed() / 1e7);
    // The depth-time chart of the whole run: the columns from the result rows, then DRAW
    // (the grid reduced to the plot's pixels, the colour map, the lines and the replot).
    {
        quarn::ResultRows t;
        quarn::ResultRows d;
        QString error;
        // The column counts must match the rows of write_results: the step and six values here,
        // the step and four in Depth.txt.
        quarn::read_result_file(QStringLiteral("Temperature.txt"), 7, t, error);
        quarn::read_result_file(QStringLiteral("Depth.txt"), 5, d, error);
        if (auto* pages = window.findChild<QTabWidget*>("PageControl1")) pages->setCurrentIndex(3);
        app.processEvents();
        quarn::HeatMapChart* map = window.runPanel()->heatMap();
        timer.restart();
        // The run is passed as pointers to the two row sets, so both must outlive this call.
        const quarn::ModelColumns columns =
            quarn::model_columns(quarn::RunForMatching{&t, &d, 21.0, 1800.0});
        const double columns_ms = timer.nsecsElapsed() / 1e6;
        timer.restart();
        map->draw(columns, 1, columns.lines(), {});
        (void)map->plotWidget()->grab();
        // This local hides the function template of the same name until the end of the block.
        const double draw_ms = timer.nsecsElapsed() / 1e6;
        std::printf(
            "depth-time chart: columns %6.1f ms, DRAW %6.1f ms  (%d x %d cells for %ld "
            "steps)\n",
            columns_ms, draw_ms, map->grid().columns, map->grid().rows, columns.lines());
    }
    // The console window following a program that prints 175,200 progress lines at once.
    QFile script(dir.filePath("1qn"));
    // A shell script takes the place of the model, so the time is that of the console and not of
    // any physics.
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nseq -f ' Quarn: time step = %12.0f' 1 " + QByteArray::number(steps) +
                 "\necho ' Quarn finish'\n");
    // Closing writes out the buffered text and must come before the start: Linux refuses to
    // execute a file still open for writing.
    script.close();
    // A newly created file has no execute permission, and without it the script could not be
    // started.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    timer.restart();
    window.runPanel()->startInConsole(dir.filePath("1qn"));
    auto* console = window.findChildren<quarn::ModelConsole*>().last();
    // Events are handled inside the loop so that the window can follow the output; there is no
    // time limit, and only an outcome other than Running ends it.
    while (console->outcome() == quarn::ModelConsole::Outcome::Running)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("console over %d progress lines  %6.1f ms  (%s)\n", steps,
                timer.nsecsElapsed() / 1e6, qPrintable(console->statusText()));
    // Messages recorded during the whole run appear here, so a DISPLAY or DRAW that complained
    // shows up beside its figures.
    if (!dialogs.recorder.texts().isEmpty())
        std::printf("messages: %s\n", qPrintable(dialogs.recorder.texts().join(" | ")));
    return 0;
}
