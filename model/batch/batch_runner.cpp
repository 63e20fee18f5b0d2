// The batch loop: shard selection, resume, the pool and the summary writer.
#include "model/batch/batch_runner.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "model/batch/batch_folder.h"
#include "model/batch/batch_run.h"
#include "model/batch/batch_summary.h"
#include "model/batch/summary_file.h"
#include "model/support/input_error.h"
#include "model/support/thread_pool.h"

namespace quarn {

namespace fs = std::filesystem;

// Runs one shard's rows of a runs table on a thread pool and gathers the outcome in a totals
// record and a summary file. The order of steps matters: the out folder is created, then locked,
// then the old summary is read for resume, and the writer is opened on that same path after this.
// Worker threads compute their rows in parallel and take one mutex to write and count them. The
// summary is closed before it is sorted, and sorted only if the whole list was started.
std::string summary_path(const BatchSettings& settings) {
    const std::string name =
        settings.shard_count > 1 ? shard_summary_name(settings.shard) : "summary.csv";
    return (fs::path(settings.out_folder) / name).string();
}

BatchTotals run_batch(const RunsTable& table, const BatchSettings& settings,
                      ProgressDisplay* progress, const std::atomic<bool>* stop) {
    BatchTotals totals;
    totals.summary_path = summary_path(settings);
    std::error_code error;
    fs::create_directories(settings.out_folder, error);
    if (error)
        throw InputError({settings.out_folder, 0},
                         "cannot create the output folder (" + error.message() + ")");
    // Kept in a local so that the locks last until the function returns, past the resume read, the
    // runs and the final sort.
    const BatchFolderLocks locks =
        lock_batch_folder(settings.out_folder, settings.shard, settings.shard_count);
    const ShardIdentity identity{table.identity, long(table.rows.size()), settings.shard,
                                 settings.shard_count};
    // Null stands for an unsharded batch. Otherwise it points at the local `identity`, which has
    // to stay in scope up to the sort.
    const ShardIdentity* shard = settings.shard_count > 1 ? &identity : nullptr;

    std::map<std::string, long> shard_lines;  // the runs of this shard: name -> table line
    // Shard 1 of 3 over 8 rows takes rows 1, 4 and 7. The loop that fills `rows` must use the same
    // stride, or resume would check against other runs than it skips.
    for (std::size_t i = std::size_t(settings.shard); i < table.rows.size();
         i += std::size_t(settings.shard_count))
        shard_lines.emplace(table.rows[i].name, table.rows[i].line);
    const bool scores = table.has_observations;
    std::set<std::string> finished;
    if (settings.resume)
        finished = finished_runs(totals.summary_path, summary_header(scores), shard_lines, shard);
    // Pointers into the caller's table, so the table must not change until the pool has finished.
    std::vector<const RunRow*> rows;
    for (std::size_t i = std::size_t(settings.shard); i < table.rows.size();
         i += std::size_t(settings.shard_count)) {
        ++totals.planned;
        if (finished.count(table.rows[i].name))
            ++totals.skipped;
        else
            rows.push_back(&table.rows[i]);
    }

    SummaryWriter writer(totals.summary_path, summary_header(scores), settings.resume, shard);
    const std::string results = settings.result_files ? settings.out_folder : std::string();
    const auto start = std::chrono::steady_clock::now();
    std::mutex mutex;  // guards the writer, the totals and the progress display
    // Reads the totals without locking: a worker calls it with the mutex held, the other calls
    // come before and after the pool's work.
    auto counts = [&] {
        return ProgressCounts{
            long(rows.size()), totals.done, totals.failed,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    };
    if (progress) progress->update(counts());

    const long started = run_on_threads(
        long(rows.size()), settings.threads > 0 ? settings.threads : all_cores(),
        [&](long i) {
            // Done before the mutex is taken, otherwise the runs would go one at a time.
            const BatchRecord record = run_batch_row(*rows[std::size_t(i)], results);
            const std::vector<std::string> fields = summary_fields(record, scores);
            const std::lock_guard<std::mutex> lock(mutex);
            writer.write(fields);
            ++totals.done;
            // `done` already includes this run, so failed and no-step runs are subsets of it, not
            // additions.
            if (!record.ok) ++totals.failed;
            if (record_status(record) == "no_steps") ++totals.no_steps;
            if (progress) progress->update(counts());
        },
        stop);
    writer.close();
    // With 10 rows, 7 started means interrupted; a stop that comes after the tenth has started
    // does not count as one.
    totals.interrupted = started < long(rows.size());
    if (progress) progress->finish(counts());
    if (!totals.interrupted) sort_summary_file(totals.summary_path, shard);
    return totals;
}

}  // namespace quarn
