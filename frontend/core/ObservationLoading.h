// The observation files named on the viewer tab, read with the observation library's readers
// (the ones the calibration uses, so the front end judges a run by the same rules).
#pragma once

#include <QStringList>

#include "frontend/core/ObservationSettings.h"
#include "model/met/dated_observations.h"
#include "model/observations/observation_files.h"

namespace quarn {

// Reads every file the settings name (relative names from the working folder). A file that
// cannot be read adds its message ("file:line: what") to `problems` and gives no rows. With
// the run's dates, a file may give `datetime` in place of `step` (our layout or the ensemble
// tooling's), each date taken to its nearest result line; without them `step` is needed.
ObservationSet load_observations(const ObservationSettings& settings, QStringList& problems,
                                 const LineDates* dates = nullptr);

bool observations_empty(const ObservationSet& observations);

}  // namespace quarn
