// The three result files of a run: "Temperature.txt", "Depth.txt" and "Flux.txt".
#pragma once

#include <string>

#include "model/formats/output_file.h"
#include "model/physics/lake_state.h"

namespace quarn {

class ForcingFile;

// Opened together, written one line per step (CR LF line ends, fixed-width fields), closed
// together. The header lines go just before the first data line.
class ResultFiles {
public:
    // open_result_files: opens the three files in `folder` ("" for the working folder), in
    // the order Temperature, Depth, Flux. Throws InputError naming a file that cannot be opened.
    explicit ResultFiles(const std::string& folder = "");

    // Appends the lines of step index i (numbered i + 1) to "Temperature.txt" and
    // "Depth.txt"; `state` is the state at the start of the step.
    void write_state_lines(long long step_index, const LakeState& state);
    // Appends the line of step index i to "Flux.txt". Fluxes in W/m2; sensible and latent
    // are positive from the lake into the air and are shown with the opposite sign.
    void write_flux_line(long long step_index, double net_longwave, double sensible_heat_flux,
                         double latent_heat_flux, double surface_heat_flux, double solar_in);
    // Flushes and closes Temperature, Depth and Flux in this order.
    void close();

private:
    OutputFile temperature_;
    OutputFile depth_;
    OutputFile flux_;
    bool state_header_written_ = false;
    bool flux_header_written_ = false;
};

// True when `path` names an existing file that is one of the three result files in `folder`
// or the mark of an unfinished run there (the same file, whatever the spelling of its name).
bool is_result_file(const std::string& path, const std::string& folder = "");

// Closes the forcing file and then the three result files.
void close_run_files(ForcingFile& forcing, ResultFiles& results);

}  // namespace quarn
