// The model run: parameters, forcing, the time loop over the lake step, the result files.
#pragma once

#include <string>

#include "model/support/console.h"

namespace quarn {

// Runs the model in `folder` ("" for the working folder): reads "par.inf" there, the forcing
// file it names (relative names as the program was started), and writes the three result
// files there. Progress and messages go to `console`.
// Returns 0 when the run finished ("Quarn finish" shown) and 1 when it stopped at a forcing
// record that could not be read (the reading-error lines shown and the pause answered), at
// a step that gave a non-finite value, or at a step whose lines could not be written (a full
// disk; the message line names the step and the file, no pause).
// Before the first result file is emptied the run writes the mark "Unfinished.txt"
// (unfinished_run.h); a run that finishes removes it, a run that stops rewrites it with the
// step and the reason, and a run that is killed leaves it as it is.
// Holds the lock of the folder (run_folder_lock.h) for the whole run.
// Throws InputError for a folder where another run is going on, a bad or missing "par.inf",
// a missing forcing file or one that is not a plain file (a pipe, a device: refused before it
// is opened, so nothing waits), a forcing file that is one of the result files or the mark, a
// result file or mark that is a symbolic link, not a plain file, or the same file as
// "par.inf" or the forcing file,
// or a mark or result file that cannot be opened; no result file has been touched yet in all
// but the last case (then the mark stays). The result files are emptied when they are opened.
int run_model(Console& console, const std::string& folder = "");

// As run_model, but as if the model program had been started in `folder`: a relative
// forcing file name is taken from `folder` (and still shown as "par.inf" names it).
int run_model_in_folder(Console& console, const std::string& folder);

}  // namespace quarn
