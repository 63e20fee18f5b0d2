// The summary file of a batch: one CSV row per run, appended and flushed as runs finish, read
// back for resuming, put in table order at the end, and merged from the files of shards.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "model/batch/csv_text.h"

namespace quarn {

// The name of the column that holds each run's line in the runs table; rows are put in
// table order by it.
constexpr const char* summary_line_column = "line";

// A summary file as read back: its header and its complete rows. A last line without its
// line end (a write cut short by a crash) is not a row.
struct SummaryContents {
    std::vector<std::string> header;
    std::vector<CsvRecord> rows;
    long complete_bytes = 0;  // length of the text up to the end of the last complete line
};

// Reads a summary file; InputError when it cannot be opened or parsed. A file that holds
// nothing complete gives an empty header.
SummaryContents read_summary(const std::string& path);

// The names (first column) of the runs a summary file holds, complete rows only.
std::set<std::string> summary_run_names(const std::string& path);

// Appends rows to a summary file, each written whole and flushed, so that a crash keeps every
// row finished before it. Not thread-safe: one writer, callers serialise.
class SummaryWriter {
public:
    // Starts a new file holding the header, or (append) continues an existing one: its header
    // must equal `header` (InputError otherwise) and an incomplete last line is cut off. With
    // append and no file, starts a new one.
    SummaryWriter(const std::string& path, const std::vector<std::string>& header, bool append);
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
// in one piece. Rows without a readable line number keep their place at the end.
void sort_summary_file(const std::string& path);

// Merges the shard summaries "summary-K.csv" of `folder` into "summary.csv" in table order.
// Their headers must agree and no run may appear twice; InputError naming the file otherwise,
// and when there is no shard summary at all. Returns the number of rows.
long gather_summaries(const std::string& folder);

// The file name of shard K's summary.
std::string shard_summary_name(int shard);

}  // namespace quarn
