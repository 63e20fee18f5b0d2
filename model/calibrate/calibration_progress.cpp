// Progress lines of a calibration.
#include "model/calibrate/calibration_progress.h"

#include <cmath>

namespace quarn {
namespace {

// Turns the count of finished evaluations and the time since construction into one line of text
// for the display, which gets the elapsed time with each update but not with the final line.
constexpr double plain_interval_s = 0.5;  // a file or pipe gets at most two lines a second

}  // namespace

CalibrationProgress::CalibrationProgress(std::FILE* out, bool terminal)
    : display_(out, terminal, plain_interval_s), started_(std::chrono::steady_clock::now()) {}

void CalibrationProgress::evaluated(long done, long planned, double best_objective) {
    const double elapsed = elapsed_s();
    display_.update_line(elapsed, text(elapsed, done, planned, best_objective));
}

void CalibrationProgress::finish(long done, long planned, double best_objective) {
    display_.finish_line(text(elapsed_s(), done, planned, best_objective));
}

double CalibrationProgress::elapsed_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::string CalibrationProgress::text(double elapsed_s, long done, long planned,
                                      double best_objective) const {
    const double rate = elapsed_s > 0 ? static_cast<double>(done) / elapsed_s : 0;
    // The mean rate since the start is projected onto the evaluations still due: 120 of 2000 in
    // 1.5 s is 80 per second, so 1880 / 80 = 23.5 s are left. A rate of 0, or more done than
    // planned, gives 0 s.
    const double left =
        rate > 0 ? static_cast<double>(planned > done ? planned - done : 0) / rate : 0;
    char best[32];
    if (std::isfinite(best_objective)) {
        std::snprintf(best, sizeof best, "%.4f", best_objective);
    } else {
        std::snprintf(best, sizeof best, "none");
    }
    char line[256];
    std::snprintf(line, sizeof line, "%ld/%ld evaluations, %.0f per second, best %s, %.1f s left",
                  done, planned, rate, best, left);
    return line;
}

}  // namespace quarn
