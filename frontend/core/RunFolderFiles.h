// Names of the files through which the front end and the model program meet.
#pragma once

#include <QString>

namespace quarn {

// Bare names inside the run folder.
QString par_file_name();             // "par.inf"
QString temperature_file_name();     // "Temperature.txt"
QString depth_file_name();           // "Depth.txt"
QString flux_file_name();            // "Flux.txt"
QString checker_status_file_name();  // "st.inf"
QString help_file_name();            // "read.me.txt"

// Executables under the platform's name: "1qn" and "check" here, "1qn.exe" and
// "check.exe" on Windows.
QString model_program_name();
QString checker_program_name();
// The calibration program of the run folder: "quarn-calibrate" ("quarn-calibrate.exe").
QString calibration_program_name();

}  // namespace quarn
