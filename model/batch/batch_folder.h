// The output folder of a batch: the locks that keep two batches out of one folder, and its
// run folders, made without following a link (model/support/output_guard.h checks the files).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/support/output_guard.h"  // refuse_unsafe_output, open_output
#include "model/support/run_folder_lock.h"

namespace quarn {

// The locks a batch holds while it writes into its output folder; they go when it ends.
struct BatchFolderLocks {
    std::vector<RunFolderLock> locks;
};

// Locks `folder` for a batch, at once or not at all: a whole batch (shard_count 1) holds the
// folder's lock (".quarn.lock", the model program's) alone; shard K of N shares the folder's
// lock with the other shards and holds the lock of its summary file alone. So two batches,
// or two copies of one shard, never write into one summary, while the shards of one batch
// run side by side. Throws InputError naming the lock file (and so the folder) when another
// batch, shard, gathering or model run holds a lock that conflicts.
BatchFolderLocks lock_batch_folder(const std::string& folder, int shard, int shard_count);

// Locks `folder` for gathering its shard summaries: alone, so no shard is still writing.
BatchFolderLocks lock_batch_gather(const std::string& folder);

// The names a batch writes in its output folder besides the run folders: summary.csv,
// summary-K.csv, their temporary files and the lock files. A run named so is refused.
bool is_batch_file_name(std::string_view name);

// Makes results_folder/name for a run's files (the results folder must exist) and returns
// its path. The run folder is created and opened below the results folder without following
// a link, and each of `file_names` in it must be missing or a plain file of one name that is
// none of `inputs` (paths; empty ones are skipped), which the run reads and must not write
// over; the results folder itself is taken as given. InputError otherwise.
std::string make_run_folder(const std::string& results_folder, const std::string& name,
                            const std::vector<std::string>& file_names,
                            const std::vector<std::string>& inputs = {});

// A 64-bit check sum (FNV-1a) of the bytes, as 16 hexadecimal digits: the identity of a runs
// table and the check of a shard's rows. It finds changes and damage, not forgery.
std::string check_sum_text(std::string_view bytes);

// Updates a running FNV-1a check sum with the bytes; start from check_sum_start.
constexpr std::uint64_t check_sum_start = 14695981039346656037ull;
std::uint64_t check_sum(std::uint64_t sum, std::string_view bytes);
std::string check_sum_hex(std::uint64_t sum);

}  // namespace quarn
