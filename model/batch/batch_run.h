// One run of a batch: a row of the runs table in, a small record out. A pure function of its
// inputs (files and values), so a thread pool, a Dask cluster or a job array run it alike.
#pragma once

#include <string>
#include <vector>

#include "model/batch/runs_table.h"
#include "model/observations/skill_scores.h"
#include "model/run/result_sink.h"

namespace quarn {

struct BatchRecord {
    std::string name;
    long line = 0;                   // the row's line in the runs table
    bool ok = false;                 // false: the run failed and `message` says why
    std::string message;             // failure, or the warnings of a run that went on
    long long steps = 0;             // steps made (those before the failure for a failed run)
    double seconds = 0;              // wall time of the run, reading included
    RunSummary summary;              // of the steps made
    std::vector<IceSeason> winters;  // the summary's ice seasons grouped into winters
    bool scored = false;  // the row named observations and the run finished: `scores` holds
    ScoreTable scores;    // the skill of the run against them
};

// Runs the row: its "par.inf" with the row's forcing file and values put in, the forcing
// adjusted as the row says, never pausing. With a `results_folder` the run also writes
// results_folder/name/: the three result files exactly as the model program writes them and
// the "par.inf" that makes the model program repeat the run there, with the run's forcing
// beside it, so that the folder runs wherever it is copied: a copy of the forcing file as
// "forcing.txt", or with forcing adjustments the adjusted forcing as "forcing_adjusted.txt"
// (for a Type A short-wave factor, which no forcing column can hold, the copy of the
// unadjusted file). A run with a physics option on gets "physics.yaml" beside them, the
// options as lake.yaml's physics section holds them (the model program has no physics
// options, so it repeats such a run without them). The run's folder is made without
// following a link below results_folder, its files must be missing or plain files of one
// name, and the run holds the folder's lock (as the model program does) while it writes
// there. With observation files the run is scored against them (a run that fails is not
// scored). A run of no step (a negative number of steps) is ok with a message saying so.
// Never throws for a failing run: bad files, a bad record, a non-finite state and an unsafe
// run folder give a failed record with the message, short and printable, which describes a
// named file that does not look like its kind rather than quoting it.
// A row whose par names a lake.yaml (.yaml or .yml) runs that lake: its met file (with its
// snowfall) or classic forcing file, its time section; the row's par.inf values replace the
// lake's, its forcing adjustments go on top of the lake's (factors multiplied, offsets added),
// its physics cells replace the lake's options of the same name; its observation files, else
// the lake's, are read by step or by date of the lake's calendar. A forcing column is an
// error for such a row. Its folder holds the result files, "lake.yaml" (the run's lake,
// values and options included, inputs by absolute path) and, as for a par.inf row, a
// "par.inf" with "forcing.txt": for a met file its classic export (1qn repeats it when no
// snow fell and no physics option is on), for a classic file its copy or adjusted copy.
BatchRecord run_batch_row(const RunRow& row, const std::string& results_folder = "");

// The names a run writes in its folder.
const std::vector<std::string>& run_folder_files();

}  // namespace quarn
