// Progress lines of a batch.
#include "model/support/progress_display.h"

#include <cmath>

#include "model/support/number_format.h"

namespace quarn {
namespace {

// Builds the progress line from the counts and decides when and how it is shown. update and
// update_line pass through due, which drops a line that comes too early, and then show writes it;
// finish and finish_line skip due, so the last state is shown however recent the previous line
// was. The pacing rests on the elapsed times the caller passes, which should count from one start.
constexpr double terminal_interval_s = 0.1;

std::string fixed(double value, int decimals) { return fixed_number_text(value, decimals); }

}  // namespace

std::string duration_text(double seconds) {
    // Written as a negation so that a NaN also ends here and never reaches lround.
    if (!(seconds >= 1)) return "<1 s";
    // Rounded before it is split into units, so 59.6 becomes 60 and reads "1 min 00 s", not "60
    // s".
    const long s = std::lround(seconds);
    char text[64];
    if (s < 60)
        std::snprintf(text, sizeof text, "%ld s", s);
    else if (s < 3600)
        std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, (s % 3600) / 60);
    return text;
}

std::string progress_text(const ProgressCounts& c) {
    std::string text = std::to_string(c.done) + "/" + std::to_string(c.total) + " runs done, " +
                       std::to_string(c.failed) + " failed";
    // Both must be positive: the rate divides by the time, and the time left divides by the rate.
    // With 120 of 1000 runs done in 2.4 s the rate is 50.0 and 880 / 50 = 17.6 gives "18 s left".
    if (c.elapsed_s > 0 && c.done > 0) {
        const double rate = double(c.done) / c.elapsed_s;
        text += ", " + fixed(rate, rate < 10 ? 2 : 1) + " runs/s";
        if (c.done < c.total)
            text += ", " + duration_text(double(c.total - c.done) / rate) + " left";
    }
    return text;
}

ProgressDisplay::ProgressDisplay(std::FILE* out, bool terminal, double plain_interval_s)
    : out_(out), terminal_(terminal), plain_interval_s_(plain_interval_s) {}

void ProgressDisplay::update(const ProgressCounts& counts) {
    if (due(counts.elapsed_s)) show(progress_text(counts));
}

void ProgressDisplay::finish(const ProgressCounts& counts) {
    finish_line(progress_text(counts) + ", " + fixed(counts.elapsed_s, 1) + " s in all");
}

void ProgressDisplay::update_line(double elapsed_s, const std::string& text) {
    if (due(elapsed_s)) show(text);
}

void ProgressDisplay::finish_line(const std::string& text) {
    show(text);
    // On a terminal show writes no line end; in plain mode it already has.
    if (terminal_) std::fputc('\n', out_);
    std::fflush(out_);
}

bool ProgressDisplay::due(double elapsed_s) {
    const double interval = terminal_ ? terminal_interval_s : plain_interval_s_;
    if (elapsed_s - last_shown_s_ < interval) return false;
    last_shown_s_ = elapsed_s;
    return true;
}

void ProgressDisplay::show(const std::string& text) {
    if (terminal_) {
        // Blanks over the rest of a longer previous line, then back to the line's start.
        std::string line = "\r" + text;
        if (text.size() < last_width_) line += std::string(last_width_ - text.size(), ' ');
        // The length without the blanks: they have already cleared the old tail, so the next line
        // has to cover this text only.
        last_width_ = text.size();
        std::fputs(line.c_str(), out_);
    } else {
        std::fputs((text + "\n").c_str(), out_);
    }
    std::fflush(out_);
}

}  // namespace quarn
