// The reading part of DISPLAY alone: "Temperature.txt" of a ten-year 30-minute run (175,200
// rows) parsed from memory by the front end's number reader, best of 15 runs.
#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/core/ResultFileReader.h"

// Times parse_result_text on a generated table held in memory, so no disk access enters the
// figure. The text is built once, then parsed 15 times with the shortest time kept, and the exit
// code is 1 if the last parse did not return every row.
int main() {
    constexpr int steps = 175200;
    QByteArray text =
        "           step    Surfmod   Meanmod    Botmod   Botsedmax MixedLayer  Ice Tempr\r\n";
    char line[160];
    for (int i = 1; i <= steps; ++i) {
        // One cosine cycle takes 17520 rows, a year of half-hour steps, so the surface value runs
        // between 0 and 20.
        const double surface = 10 - 10 * std::cos(2 * M_PI * i / 17520.0);
        std::snprintf(line, sizeof line, "%15d%10.2f%10.2f%10.2f%10.2f%10.2f%10.2f\r\n", i, surface,
                      surface * 0.8, 4 + 0.1 * surface, 5.0, surface, std::min(0.0, surface));
        text += line;
    }
    double best_ms = 1e9;
    int rows = 0;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        timer.start();
        const quarn::ResultRows read = quarn::parse_result_text(text, 7);
        best_ms = std::min(best_ms, double(timer.nsecsElapsed()) / 1e6);
        rows = read.row_count;
    }
    std::printf("Temperature.txt rows read   %d (%.1f MB)\n", rows, double(text.size()) / 1e6);
    // Numbers per millisecond divided by 1000 are millions per second: 1,226,400 numbers in 10 ms
    // print as 122.6.
    std::printf("read time (best of 15)      %.2f ms (%.1f M numbers/s)\n", best_ms,
                7.0 * rows / best_ms / 1e3);
    return rows == steps ? 0 : 1;
}
