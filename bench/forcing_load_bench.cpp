// LOAD DATA's reading on a large Type B forcing file: records per second and the memory
// the preview buffer takes. Usage: forcing_load_bench [records] (default 1000000).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/large_forcing_file.h"
#include "bench/process_memory.h"
#include "frontend/core/ForcingLoader.h"
#include "frontend/core/ForcingPreviewModel.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const long long records = argc > 1 ? std::atoll(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/forcing_b.txt");
    if (!bench::write_type_b_forcing(path, records)) return 1;
    const double file_mb = double(QFile(path).size()) / 1e6;
    const long rss_before = bench::status_kib("VmHWM:");

    quarn::ForcingPreviewModel preview;
    QElapsedTimer timer;
    timer.start();
    const long long loaded = quarn::load_forcing_file(path, quarn::kTypeBColumns, preview.buffer());
    preview.set_grid_rows(loaded + 1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // Format every cell of the last screenful, as the grid would draw them.
    timer.restart();
    std::size_t chars = 0;
    for (long long r = loaded - 35; r <= loaded; ++r)
        for (int c = 0; c < 7; ++c) chars += std::size_t(preview.cell_text(r, c).size());
    const double draw_us = double(timer.nsecsElapsed()) / 1e3;

    std::printf("records loaded          %lld (file %.1f MB)\n", loaded, file_mb);
    std::printf("load time               %.3f s (%.2f M records/s)\n", seconds,
                double(loaded) / seconds / 1e6);
    std::printf("buffer                  %.1f MB\n",
                double(preview.buffer().capacity_bytes()) / 1e6);
    std::printf("peak RSS growth         %.1f MB\n",
                double(bench::status_kib("VmHWM:") - rss_before) / 1024.0);
    std::printf("one screen of cells     %.1f us (%zu chars)\n", draw_us, chars);
    return loaded == records ? 0 : 1;
}
