// What DISPLAY tells before it reads result files that are not those of a finished run.
#pragma once

#include <QString>
#include <optional>

namespace quarn {

// The warning DISPLAY shows when the mark of an unfinished run ("Unfinished.txt",
// model/formats/unfinished_run.h) is in `folder` ("" for the working folder, where DISPLAY reads
// the result files): that the files are not those of a finished run, with the mark's text (the run
// is going on or was ended, or the step it stopped at and why). Nothing when there is no mark: the
// last run there finished.
std::optional<QString> unfinished_run_warning(const QString& folder = QString());

}  // namespace quarn
