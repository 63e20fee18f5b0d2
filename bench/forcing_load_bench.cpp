// LOAD DATA's reading on a large Type B forcing file: records per second and the memory
// the preview buffer takes. Usage: forcing_load_bench [records] (default 1000000).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/core/ForcingLoader.h"
#include "frontend/core/ForcingPreviewModel.h"

namespace {

long peak_rss_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const long long records = argc > 1 ? std::atoll(argv[1]) : 1000000;
    QTemporaryDir dir;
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
    const double file_mb = double(QFile(path).size()) / 1e6;
    const long rss_before = peak_rss_kib();

    quarn::ForcingPreviewModel preview;
    QElapsedTimer timer;
    timer.start();
    const long long loaded = quarn::load_forcing_file(path, quarn::kTypeBColumns, preview.buffer());
    preview.setGridRows(loaded + 1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // Format every cell of the last screenful, as the grid would draw them.
    timer.restart();
    std::size_t chars = 0;
    for (long long r = loaded - 35; r <= loaded; ++r)
        for (int c = 0; c < 7; ++c) chars += std::size_t(preview.cellText(r, c).size());
    const double draw_us = double(timer.nsecsElapsed()) / 1e3;

    std::printf("records loaded          %lld (file %.1f MB)\n", loaded, file_mb);
    std::printf("load time               %.3f s (%.2f M records/s)\n", seconds,
                double(loaded) / seconds / 1e6);
    std::printf("buffer                  %.1f MB\n",
                double(preview.buffer().capacity_bytes()) / 1e6);
    std::printf("peak RSS growth         %.1f MB\n", double(peak_rss_kib() - rss_before) / 1024.0);
    std::printf("one screen of cells     %.1f us (%zu chars)\n", draw_us, chars);
    return loaded == records ? 0 : 1;
}
