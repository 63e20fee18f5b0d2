// A result sink that keeps per result line only what the observations are matched with.
#pragma once

#include "model/observations/observation_matching.h"
#include "model/result_sink.h"

namespace quarn {

// Fills ModelColumns (degrees C, m) step by step: five doubles a line, a twentieth of what
// ColumnSink keeps, so a batch of runs with observations stays small.
class ObservationColumnsSink final : public ResultSink {
public:
    // Room for expected_lines lines is reserved at once; lake_depth_m and time_step_s go into
    // the columns as the matching needs them.
    ObservationColumnsSink(long long expected_lines, double lake_depth_m, double time_step_s);
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;
    ModelColumns columns;
};

}  // namespace quarn
