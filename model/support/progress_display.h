// The progress of a batch on the console: runs done, failed, runs per second, time left.
#pragma once

#include <cstdio>
#include <string>

namespace quarn {

struct ProgressCounts {
    long total = 0;  // runs this batch makes (skipped ones not counted)
    long done = 0;   // finished, ok or failed
    long failed = 0;
    double elapsed_s = 0;
};

// One line such as "120/1000 runs done, 3 failed, 45.2 runs/s, 19 s left".
std::string progress_text(const ProgressCounts& counts);

// A duration in whole units for the time left: "<1 s", "42 s", "3 min 20 s", "2 h 05 min".
std::string duration_text(double seconds);

// Shows the progress on `out`: on a terminal one line rewritten in place, up to ten times a
// second; to a file or pipe plain lines, at most one every `plain_interval_s` (a batch's: one
// a second). The caller passes the time so that the pacing does not depend on a clock read
// here. Not thread-safe.
class ProgressDisplay {
public:
    static constexpr double batch_plain_interval_s = 1.0;

    ProgressDisplay(std::FILE* out, bool terminal,
                    double plain_interval_s = batch_plain_interval_s);
    // Shows the counts when enough time has passed since the last line.
    void update(const ProgressCounts& counts);
    // Shows the final counts and ends the line.
    void finish(const ProgressCounts& counts);

    // The same for a line of any text, `elapsed_s` the time since the start.
    void update_line(double elapsed_s, const std::string& text);
    void finish_line(const std::string& text);

private:
    // True, and the time kept, when a line is due at `elapsed_s`.
    bool due(double elapsed_s);
    void show(const std::string& text);

    std::FILE* out_;
    bool terminal_;
    double plain_interval_s_;
    double last_shown_s_ = -1e300;
    std::size_t last_width_ = 0;
};

}  // namespace quarn
