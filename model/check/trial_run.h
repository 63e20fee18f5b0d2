// The checker's trial run: the lake model over the records a run reads, writing nothing.
#pragma once

#include <string>

#include "model/formats/lake_parameters.h"

namespace quarn {

// Runs the model as `params` ask, over the forcing file they name (opened from
// `forcing_path`: forcing_file_path), with no result file, no
// prompt and no pause, and returns the message of the step at which a value stops being
// finite ("forcing.txt:12: step 12: the ... is NaN ..."), the step where the run would
// stop. Returns "" when the run would go to its end, and also when it would stop at a bad
// record or cannot open the file: the record reading reports those.
std::string trial_run_stop(const LakeParameters& params, const std::string& forcing_path);

}  // namespace quarn
