// The runs table of a batch: one run per CSV row, checked whole before any run starts.
#pragma once

#include <string>
#include <vector>

#include "model/formats/forcing_table.h"
#include "model/physics/physics_options.h"
#include "model/support/csv_text.h"

namespace quarn {

// A single "par.inf" value that a row sets, by its name in parameter_table().
struct ParameterOverride {
    std::string name;
    double value = 0;
};

// One run of the table; paths are resolved against the table's folder.
struct RunRow {
    long line = 0;             // line of the table where the row starts
    std::string name;          // unique; names the run's result folder
    std::string par_path;      // the "par.inf" to start from
    std::string forcing_path;  // replaces its line 20; empty: keep line 20
    std::vector<ParameterOverride> overrides;
    ForcingAdjustments adjustments;
    PhysicsOptions physics;                  // the row's physics options (columns by option name)
    std::vector<std::string> physics_given;  // the options of non-empty cells, in column order
    std::string start, stop;        // a lake.yaml row's time.start and time.stop, "" for the lake's
    std::string obs_temperature;    // observation files; empty when not given
    std::string obs_ice;            // ice-on and ice-off events
    std::string obs_ice_thickness;  // ice thickness
    bool has_observations() const {
        return !obs_temperature.empty() || !obs_ice.empty() || !obs_ice_thickness.empty();
    }
};

struct RunsTable {
    std::string path;
    std::string identity;  // check sum of the table's bytes (of its records when in memory)
    std::vector<RunRow> rows;
    bool has_observations = false;  // the table has an observation column
};

// The columns a table may have besides the parameter names and the physics option names
// (physics_option_table(): "on"/"off" for a switch, a number for a coefficient, an empty
// cell for the default): name and par (required: a par.inf, or a lake.yaml whose forcing,
// calendar, adjustments, physics and observations the run takes, see run_batch_row), forcing, the
// forcing adjustments and the observation files.
const std::vector<std::string>& runs_table_columns();

// Reads and checks the table: a header naming known columns once each; "name" and "par" in
// every row; names unique and usable as a folder name (is_safe_run_name), also where case does
// not count; numbers where numbers are wanted; every named file present, its path without a
// NUL byte. A UTF-8 byte-order mark before the header is let through. Throws InputError
// naming the table, the line and the column of the first fault.
RunsTable read_runs_table(const std::string& path);

// The same checks on records already split into fields (the first one the header), as the
// Python package passes a table: `table_name` names it in messages, relative paths start at
// `base_folder` ("" for the working folder).
RunsTable runs_table_from_records(const std::vector<CsvRecord>& records,
                                  const std::string& table_name, const std::string& base_folder);

// Whether `name` may name a run's folder: not empty, at most 255 bytes, no "/", "\", "..", no
// control character, and none of the names the batch writes beside the run folders
// (summary.csv, summary-K.csv, their temporary files, the ".quarn" lock files).
bool is_safe_run_name(const std::string& name);

}  // namespace quarn
