// A whole run in memory for scripts: a parameter set and a forcing table in, columns, a
// summary and the warnings out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/formats/forcing_table.h"
#include "model/formats/parameter_set.h"
#include "model/physics/physics_options.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"

namespace quarn {

struct MemoryRun {
    std::shared_ptr<ColumnSink> columns;  // every step; null when only the summary was kept
    RunSummary summary;
    std::vector<std::string> warnings;  // the physics' warnings, in order
    long long steps_done = 0;
    double run_seconds = 0;             // wall time of the time loop alone
    std::optional<RunStopped> stopped;  // set when the run stopped before its last step
    double lake_depth_m = 0;            // of the parameters run, for temperatures at depth
};

// lake_parameters of the set, naming the set's path in messages ("parameters" for a set
// made in memory).
LakeParameters checked_parameters(const ParameterSet& set);

// Checks and derives the parameters (InputError naming parameters_name, by default the
// set's path or "parameters" for a set made in memory), then runs the
// lake on the table with the adjustments. A stop at a bad record or a non-finite value is
// returned in `stopped` with the steps made so far. `physics` adds options to the physics.
MemoryRun run_in_memory(const ParameterSet& set, const ForcingTable& table,
                        const ForcingAdjustments& adjustments = {}, bool keep_columns = true,
                        const std::string& parameters_name = "",
                        const PhysicsOptions& physics = PhysicsOptions{});

// As above, the forcing read from the file at `forcing_path` (in place of the set's
// forcing_file) record by record as the model
// program reads it (a bad record stops the run there, with the steps made so far); a file
// of the other forcing type is refused first (check_forcing_file_type).
MemoryRun run_in_memory(const ParameterSet& set, const std::string& forcing_path,
                        const ForcingAdjustments& adjustments = {}, bool keep_columns = true,
                        const PhysicsOptions& physics = PhysicsOptions{});

// The run of a folder as the model program started there makes it: "par.inf", the forcing
// file (a relative name taken from the folder), the three result files; the console lines
// come back in `lines` (pauses answered at once, their prompts as lines).
struct FolderRun {
    int status = 0;  // 0 finished, 1 stopped at a record or a non-finite step
    std::vector<std::string> lines;
};
// Throws InputError as run_model does (bad "par.inf", missing forcing file, ...).
FolderRun run_folder(const std::string& folder);

}  // namespace quarn
