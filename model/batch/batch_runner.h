// A whole batch on one machine: the rows of a runs table (or of one shard of it) on a pool of
// threads, each record appended to the summary file as its run finishes.
#pragma once

#include <atomic>
#include <string>

#include "model/batch/runs_table.h"
#include "model/support/progress_display.h"

namespace quarn {

struct BatchSettings {
    std::string out_folder;
    int threads = 0;            // 0: all cores
    bool result_files = false;  // write out_folder/name/ for every run
    bool resume = false;        // skip the runs already in the summary file
    int shard = 0;              // run the rows shard, shard + shard_count, ... (from 0)
    int shard_count = 1;        // 1: every row, into summary.csv; else summary-K.csv
};

struct BatchTotals {
    std::string summary_path;
    long planned = 0;  // rows of this shard
    long skipped = 0;  // already in the summary (resume)
    long done = 0;     // run now, ok or failed
    long failed = 0;
    long no_steps = 0;         // ok, but made no step (status no_steps)
    bool interrupted = false;  // the stop flag ended the batch before its last run
};

// Runs the batch. The summary file gets its rows as runs finish (flushed one by one); when
// every run is done it is rewritten in table order, so the same table gives the same file
// however the threads were scheduled (the seconds column aside). When `stop` becomes true
// no further run starts; the runs under way finish and are written. The batch holds the
// locks of lock_batch_folder while it runs. A shard's summary says which shard of which
// table it is and, when every run is done, ends with its end line (summary_file.h). With
// resume, every row of the summary must be a whole row of one of this batch's runs
// (finished_runs). Throws InputError for an out folder that another batch or shard is
// writing into, and for an out folder or summary file that cannot be used.
BatchTotals run_batch(const RunsTable& table, const BatchSettings& settings,
                      ProgressDisplay* progress = nullptr, const std::atomic<bool>* stop = nullptr);

// The summary file of the settings: out_folder/summary.csv, or summary-K.csv for shard K.
std::string summary_path(const BatchSettings& settings);

}  // namespace quarn
