// The progress of a calibration on the console, through the batch's progress display: one
// line rewritten in place on a terminal, plain lines at most two a second when the output is
// a file or a pipe.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "model/calibrate/calibration_search.h"
#include "model/support/progress_display.h"

namespace quarn {

class CalibrationProgress final : public SearchProgress {
public:
    // `out` is written from the evaluating threads, one call at a time.
    CalibrationProgress(std::FILE* out, bool terminal);
    void evaluated(long done, long planned, double best_objective) override;
    // The final line (and the line end a terminal line still needs).
    void finish(long done, long planned, double best_objective);

private:
    // "120/2000 evaluations, 85 per second, best 1.6543, 22.4 s left".
    std::string text(double elapsed_s, long done, long planned, double best_objective) const;
    double elapsed_s() const;

    ProgressDisplay display_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace quarn
