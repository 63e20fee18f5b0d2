// The progress of a calibration on the console: one line rewritten in place on a terminal,
// plain lines at most a few a second when the output is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdio>

#include "model/calibrate/calibration_search.h"

namespace quarn {

class ProgressDisplay final : public SearchProgress {
public:
    // `out` is written from the evaluating threads, one call at a time.
    ProgressDisplay(std::FILE* out, bool terminal);
    void evaluated(long done, long planned, double best_objective) override;
    // The final line (and the line end a terminal line still needs).
    void finish(long done, long planned, double best_objective);

private:
    void show(long done, long planned, double best_objective, bool final_line);

    std::FILE* out_;
    bool terminal_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point last_shown_;
    bool shown_ = false;
};

}  // namespace quarn
