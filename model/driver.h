// The model run: parameters, forcing, the time loop over the lake step, the result files.
#pragma once

#include <string>

#include "model/console.h"

namespace quarn {

// Runs the model in `folder` ("" for the working folder): reads "par.inf" there, the forcing
// file it names (relative names as the program was started), and writes the three result
// files there. Progress and messages go to `console`.
// Returns 0 when the run finished ("Quarn finish" shown) and 1 when it stopped at a forcing
// record that could not be read (the reading-error lines shown and the pause answered) or
// at a step that gave a non-finite value (the message line shown, no pause).
// Throws InputError for a bad or missing "par.inf", a missing forcing file, a forcing file
// that is one of the result files, or a result file that cannot be written; no result file
// has been touched yet in the first three cases.
int run_model(Console& console, const std::string& folder = "");

// As run_model, but as if the model program had been started in `folder`: a relative
// forcing file name is taken from `folder` (and still shown as "par.inf" names it).
int run_model_in_folder(Console& console, const std::string& folder);

}  // namespace quarn
