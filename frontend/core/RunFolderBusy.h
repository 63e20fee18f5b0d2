// Whether a model run holds the run folder: RUN asks before it deletes any result file.
#pragma once

#include <QString>

namespace quarn {

// True when a process (a 1qn started here or elsewhere) holds the lock of the run folder
// `folder` ("" for the working folder) at this moment. The same flock rule as the model
// program's own lock (model/support/run_folder_lock.h); creates no file.
bool run_folder_busy(const QString& folder);

// The warning RUN shows when the folder is busy.
QString run_folder_busy_message();

}  // namespace quarn
