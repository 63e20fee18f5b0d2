// The summary file of a batch: one CSV row per run, appended and flushed as runs finish, read
// back for resuming, put in table order at the end, and merged from the files of shards.
//
// A shard's summary "summary-K.csv" says what it is: its first line names the shard, the
// runs table (by a check sum of its bytes) and the table's number of runs, and a finished
// shard's last line gives its number of runs and a check sum of its rows. Both lines begin
// with "#" and hold no comma. The whole batch's "summary.csv" is plain CSV.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/support/csv_text.h"

namespace quarn {

// The name of the column that holds each run's line in the runs table; rows are put in
// table order by it.
constexpr const char* summary_line_column = "line";

// The statuses a summary row may have.
const std::vector<std::string>& summary_statuses();

// What a shard's summary file is a part of.
struct ShardIdentity {
    std::string table;    // check sum of the runs table's bytes
    long table_runs = 0;  // rows of the runs table
    int shard = 0;        // K of K/N
    int shard_count = 1;  // N
};

// The first line of a shard's summary, e.g.
// "# quarn-batch shard 1/4 of runs table 0123456789abcdef with 300 runs".
std::string shard_first_line(const ShardIdentity& shard);

// The number of the table's runs that shard K of N runs: rows K, K + N, ... (from 0).
long shard_runs(long table_runs, int shard, int shard_count);

// A summary file as read back: its header and its complete rows. A last line without its
// line end (a write cut short by a crash) is not a row; a shard's first and last lines are
// not rows either.
struct SummaryContents {
    std::vector<std::string> header;
    std::vector<CsvRecord> rows;
    long complete_bytes = 0;  // length of the text up to the end of the last complete line
};

// Reads a summary file; InputError when it cannot be opened or parsed. A file that holds
// nothing complete gives an empty header.
SummaryContents read_summary(const std::string& path);

// The runs an existing summary holds (complete rows), for resuming. Every row must be one
// of the batch's: `header`'s number of fields, a known status, the name of a run of
// `table_lines` (name -> line in the runs table) with its line, and no name twice; a shard's
// summary must begin with the first line of `shard`. InputError naming the file and line of
// the first row that is not (a damaged or foreign summary is not trusted). A file holding
// nothing complete holds no run.
std::set<std::string> finished_runs(const std::string& path, const std::vector<std::string>& header,
                                    const std::map<std::string, long>& table_lines,
                                    const ShardIdentity* shard = nullptr);

// Appends rows to a summary file, each written whole and flushed, so that a crash keeps every
// row finished before it. Not thread-safe: one writer, callers serialise. The file must be
// missing or a plain file of one name (no link, InputError otherwise).
class SummaryWriter {
public:
    // Starts a new file holding the header (after the shard's first line when `shard` is
    // given), or (append) continues an existing one: its first line and header must be these
    // (InputError otherwise), and an incomplete last line or a shard's end line is cut off.
    // With append and no file, starts a new one.
    SummaryWriter(const std::string& path, const std::vector<std::string>& header, bool append,
                  const ShardIdentity* shard = nullptr);
    ~SummaryWriter();
    SummaryWriter(const SummaryWriter&) = delete;
    SummaryWriter& operator=(const SummaryWriter&) = delete;

    void write(const std::vector<std::string>& fields);
    // Closes the file; InputError when the last writes failed (disk full).
    void close();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

// Rewrites the summary file with its rows in table order (by the "line" column), replacing it
// in one piece; a shard's summary then ends with its end line, which marks it finished. Rows
// without a readable line number keep their place at the end.
void sort_summary_file(const std::string& path, const ShardIdentity* shard = nullptr);

// Merges the shard summaries "summary-K.csv" of `folder` into "summary.csv" in table order.
// Every shard of the batch must be there, finished and whole: each file a shard summary of
// the same runs table and shard count, with its end line, its number of runs and rows that
// match their check sum, the same header, and no run twice. InputError naming the file (and
// line) otherwise, and when there is no shard summary at all; nothing is written then.
// Returns the number of rows.
long gather_summaries(const std::string& folder);

// The file name of shard K's summary.
std::string shard_summary_name(int shard);

}  // namespace quarn
