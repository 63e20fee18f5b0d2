// The observation files named on the viewer tab, read with the observation library's readers
// (the ones the calibration uses, so the front end judges a run by the same rules).
#pragma once

#include <QStringList>

#include "frontend/core/ObservationSettings.h"
#include "model/observations/observation_files.h"

namespace quarn {

// Reads every file the settings name (relative names from the working folder). A file that
// cannot be read adds its message ("file:line: what") to `problems` and gives no rows.
ObservationSet load_observations(const ObservationSettings& settings, QStringList& problems);

bool observations_empty(const ObservationSet& observations);

}  // namespace quarn
