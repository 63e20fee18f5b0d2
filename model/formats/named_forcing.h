// Where the forcing file that line 20 of a "par.inf" names is found: one rule for the model
// program, the checker, the batch runs, the calibration, the Python package and the front end.
#pragma once

#include <string>

namespace quarn {

// The path of the forcing file that `name` stands for, in a "par.inf" that lies in
// `par_folder` ("" for the working folder).
//
// `name` is line 20 as read_parameter_set reads it: the line's first 200 characters with the
// blanks at its end removed; blanks at its start and tabs anywhere are part of the name. An
// absolute name stands as it is; a relative one is taken from the folder of "par.inf", so a
// run folder may be moved or copied with its forcing file beside it. With `par_folder` "" the
// name is returned unchanged: the model program reads "par.inf" in its working folder and
// opens the name from there. The path is joined, not cleaned ("a/../b" stays), so links are
// followed by the system as the model program's opening follows them.
std::string forcing_file_path(const std::string& par_folder, const std::string& name);

// The folder that holds the "par.inf" at `par_path`, for forcing_file_path: "" for a bare file
// name ("par.inf" in the working folder), "/" for one at the root.
std::string parameter_folder(const std::string& par_path);

}  // namespace quarn
