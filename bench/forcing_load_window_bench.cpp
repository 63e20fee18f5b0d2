// LOAD DATA through the main window (offscreen) on a large Type B forcing file: the time
// from the click to the filled preview, and the memory it takes.
// Usage: forcing_load_window_bench [records] (default 1000000).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/large_forcing_file.h"
#include "bench/process_memory.h"
#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/TForm1.h"
#include "frontend/widgets/UserDialogs.h"

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is constructed; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long long records = argc > 1 ? std::atoll(argv[1]) : 1000000;
    QTemporaryDir dir;
    // Both folders are set before the window is made, so it starts out in the temporary folder.
    TForm1::setOwnFolder(dir.path());
    QDir::setCurrent(dir.path());
    const QString path = dir.path() + QStringLiteral("/forcing_b.txt");
    if (!bench::write_type_b_forcing(path, records)) return 1;
    quarn::ScopedRecordingDialogs dialogs;
    TForm1 window;
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("Edit7"))->setText(path);
    // Lets the window finish showing itself before the memory baseline and the timer, so neither
    // figure includes that work.
    QCoreApplication::processEvents();
    const long rss_before = bench::status_kib("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    // The handler is called directly and reads the path set in Edit7 above.
    window.forcingTab()->SpeedButton10Click();
    auto* grid = window.findChild<QTableView*>(QStringLiteral("StringGrid6"));
    // Scrolling to the end and repainting at once puts the drawing of the last rows inside the
    // timed span.
    grid->scrollToBottom();
    grid->repaint();
    QCoreApplication::processEvents();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;

    std::printf("records shown           %s\n",
                qPrintable(window.findChild<QLabel*>(QStringLiteral("StaticText1"))->text()));
    std::printf("LOAD DATA to last row   %.3f s\n", seconds);
    // The buffer figure is worked out, not measured: seven columns of 4-byte floats are 28 bytes a
    // record, so a million records give 28.0 MB.
    std::printf("RSS growth              %.1f MB (buffer of floats %.1f MB)\n",
                double(bench::status_kib("VmRSS:") - rss_before) / 1024.0,
                double(records) * 28.0 / 1e6);
    std::printf("messages                %lld\n", (long long)dialogs.recorder.shown.size());
    return 0;
}
