// The one sink that keeps per result line what observations are matched with.
#pragma once

#include "model/observations/observation_matching.h"
#include "model/run/result_sink.h"

namespace quarn {

// Fills ModelColumns (degrees C, m) step by step: six doubles a line, a third of what
// ColumnSink keeps, so a batch of runs with observations stays small. The batch and the
// calibration both score runs from it, so the same run gives the same scores, bit for bit.
class ObservationColumnsSink final : public ResultSink {
public:
    ObservationColumnsSink() = default;
    // Room for expected_lines lines is reserved at once; lake_depth_m and time_step_s go into
    // the columns as the matching needs them.
    ObservationColumnsSink(long long expected_lines, double lake_depth_m, double time_step_s);
    // Empties the columns for a new run, keeping their room.
    void reset(double lake_depth_m, double time_step_s, long long expected_lines);
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;
    ModelColumns columns;
};

}  // namespace quarn
