// Progress lines of a calibration.
#include "model/calibrate/progress_display.h"

#include <cmath>

namespace quarn {
namespace {

// Turns reports of finished evaluations into progress lines, limited in how often they appear.
// evaluated() drops a report that comes too soon after the last shown one, while finish() is not
// limited; both write through show(), which also restarts the waiting time. The members are
// changed without a lock, so calls must not overlap.
constexpr double terminal_interval_s = 0.1;  // a terminal line is rewritten this often at most
constexpr double plain_interval_s = 0.5;     // a file or pipe gets at most two lines a second

}  // namespace

ProgressDisplay::ProgressDisplay(std::FILE* out, bool terminal)
    : out_(out),
      terminal_(terminal),
      started_(std::chrono::steady_clock::now()),
      last_shown_(started_) {}

void ProgressDisplay::evaluated(long done, long planned, double best_objective) {
    const auto now = std::chrono::steady_clock::now();
    const double since = std::chrono::duration<double>(now - last_shown_).count();
    // The first report passes at once. Dropping a later one loses nothing, since each report
    // carries the full totals.
    if (shown_ && since < (terminal_ ? terminal_interval_s : plain_interval_s)) return;
    show(done, planned, best_objective, false);
}

void ProgressDisplay::finish(long done, long planned, double best_objective) {
    show(done, planned, best_objective, true);
}

void ProgressDisplay::show(long done, long planned, double best_objective, bool final_line) {
    const auto now = std::chrono::steady_clock::now();
    last_shown_ = now;
    shown_ = true;
    const double elapsed = std::chrono::duration<double>(now - started_).count();
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    // 200 of 1000 done in 4 s is 50 per second, which leaves 800 / 50 = 16 s. If done exceeds
    // planned, the time left is 0.
    const double left =
        rate > 0 ? static_cast<double>(planned > done ? planned - done : 0) / rate : 0;
    char best[32];
    if (std::isfinite(best_objective)) {
        std::snprintf(best, sizeof best, "%.4f", best_objective);
    } else {
        std::snprintf(best, sizeof best, "none");
    }
    // On a terminal the carriage return goes back to the line start, and the closing escape
    // sequence erases what remains of a longer earlier line.
    std::fprintf(out_, "%s%ld/%ld evaluations, %.0f per second, best %s, %.1f s left%s",
                 terminal_ ? "\r" : "", done, planned, rate, best, left,
                 terminal_ ? "\x1b[K" : "\n");
    if (final_line && terminal_) std::fputc('\n', out_);
    // A terminal line has no line end, so without the flush it could stay in the buffer unseen.
    std::fflush(out_);
}

}  // namespace quarn
