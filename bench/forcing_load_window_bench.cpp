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

#include "frontend/Quarn/TForm1.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

long rss_kib(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long long records = argc > 1 ? std::atoll(argv[1]) : 1000000;
    QTemporaryDir dir;
    TForm1::setOwnFolder(dir.path());
    QDir::setCurrent(dir.path());
    const QString path = dir.path() + QStringLiteral("/forcing_b.txt");
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return 1;
        std::string chunk;
        char line[160];
        for (long long i = 1; i <= records; ++i) {
            std::snprintf(line, sizeof line, "%lld %.1f %.1f %.2f %.2f %.2f %.1f\r\n", i,
                          double(i % 800), double(i % 500) - 100.0, 10.0 + double(i % 17) / 3.0,
                          8.0 + double(i % 13) / 4.0, 9.5, double(i % 9));
            chunk += line;
            if (chunk.size() > (1 << 20)) {
                out.write(chunk.data(), qint64(chunk.size()));
                chunk.clear();
            }
        }
        out.write(chunk.data(), qint64(chunk.size()));
    }
    quarn::ScopedRecordingDialogs dialogs;
    TForm1 window;
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("Edit7"))->setText(path);
    QCoreApplication::processEvents();
    const long rss_before = rss_kib("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    window.SpeedButton10Click();
    auto* grid = window.findChild<QTableView*>(QStringLiteral("StringGrid6"));
    grid->scrollToBottom();
    grid->repaint();
    QCoreApplication::processEvents();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;

    std::printf("records shown           %s\n",
                qPrintable(window.findChild<QLabel*>(QStringLiteral("StaticText1"))->text()));
    std::printf("LOAD DATA to last row   %.3f s\n", seconds);
    std::printf("RSS growth              %.1f MB (buffer of floats %.1f MB)\n",
                double(rss_kib("VmRSS:") - rss_before) / 1024.0, double(records) * 28.0 / 1e6);
    std::printf("messages                %lld\n", (long long)dialogs.recorder.shown.size());
    return 0;
}
