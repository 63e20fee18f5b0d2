// Appending, reading back, ordering and merging summary files. Long summaries are read one
// record at a time and reordered as slices of their text, so a summary of many runs costs
// little more memory than its text.
#include "model/batch/summary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <unordered_map>

#include "model/input_error.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

constexpr const char* line_end = "\r\n";

// The text up to the end of its last complete line: a last line without its line end is a
// write cut short.
std::string_view complete_part(const std::string& text) {
    const std::size_t last_end = text.find_last_of('\n');
    return last_end == std::string::npos ? std::string_view()
                                         : std::string_view(text).substr(0, last_end + 1);
}

long column_of(const std::vector<std::string>& header, const std::string& name) {
    const auto it = std::find(header.begin(), header.end(), name);
    return it == header.end() ? -1 : long(it - header.begin());
}

// The table line of a row, or a number past every line when it cannot be read.
long table_line(const CsvRecord& row, long column) {
    constexpr long unknown = std::numeric_limits<long>::max();
    if (column < 0 || std::size_t(column) >= row.fields.size()) return unknown;
    const std::string& text = row.fields[std::size_t(column)];
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
        return unknown;
    return std::stol(text);
}

// A row kept as its text, with the table line it is ordered by.
struct RowText {
    long table_line;
    std::string text;
};

void sort_rows(std::vector<RowText>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const RowText& a, const RowText& b) {
        return a.table_line < b.table_line;
    });
}

// Writes the header and rows to `path` through a temporary file renamed over it.
void replace_summary(const std::string& path, std::string_view header,
                     const std::vector<RowText>& rows) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << header << line_end;
        for (const RowText& row : rows) out << row.text << line_end;
        out.close();
        if (!out) {
            fs::remove(temp);
            throw InputError({path, 0}, "cannot write the file");
        }
    }
    fs::rename(temp, path);
}

// Reads a summary's header and its rows as text; `on_row` sees each parsed row first.
template <class OnRow>
std::string read_rows(const std::string& path, std::vector<RowText>& rows,
                      std::vector<std::string>& header, OnRow on_row) {
    const std::string whole = read_text_file(path);
    const std::string_view text = complete_part(whole);
    CsvParser parser(text, path);
    CsvRecord record;
    if (!parser.next(record)) return "";
    header = record.fields;
    const std::string header_text(text.substr(record.begin, record.end - record.begin));
    const long column = column_of(header, summary_line_column);
    while (parser.next(record)) {
        on_row(record);
        rows.push_back({table_line(record, column),
                        std::string(text.substr(record.begin, record.end - record.begin))});
    }
    return header_text;
}

}  // namespace

SummaryContents read_summary(const std::string& path) {
    const std::string whole = read_text_file(path);
    const std::string_view text = complete_part(whole);
    SummaryContents contents;
    contents.complete_bytes = long(text.size());
    CsvParser parser(text, path);
    CsvRecord record;
    if (!parser.next(record)) return contents;
    contents.header = record.fields;
    while (parser.next(record)) contents.rows.push_back(record);
    return contents;
}

std::set<std::string> summary_run_names(const std::string& path) {
    const std::string whole = read_text_file(path);
    CsvParser parser(complete_part(whole), path);
    std::set<std::string> names;
    CsvRecord record;
    if (!parser.next(record)) return names;  // the header
    while (parser.next(record))
        if (!record.fields.empty()) names.insert(record.fields[0]);
    return names;
}

SummaryWriter::SummaryWriter(const std::string& path, const std::vector<std::string>& header,
                             bool append)
    : path_(path) {
    bool fresh = true;
    if (append && fs::exists(path)) {
        const std::string whole = read_text_file(path);
        const std::string_view text = complete_part(whole);
        CsvParser parser(text, path);
        CsvRecord first;
        if (parser.next(first)) {
            if (first.fields != header)
                throw InputError({path, 1}, "the header", quoted_text(csv_line(header)),
                                 quoted_text(csv_line(first.fields)));
            fs::resize_file(path, std::uintmax_t(text.size()));
            fresh = false;
        }
    }
    file_ = std::fopen(path.c_str(), fresh ? "wb" : "ab");
    if (!file_)
        throw InputError({path, 0}, std::string("cannot open the file for writing (") +
                                        std::strerror(errno) + ")");
    if (fresh) write(header);
}

SummaryWriter::~SummaryWriter() {
    if (file_) std::fclose(file_);
}

void SummaryWriter::write(const std::vector<std::string>& fields) {
    const std::string line = csv_line(fields) + line_end;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void SummaryWriter::close() {
    if (!file_) return;
    const bool failed = std::ferror(file_) != 0;
    const bool close_failed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed || close_failed) throw InputError({path_, 0}, "cannot write the file");
}

void sort_summary_file(const std::string& path) {
    std::vector<RowText> rows;
    std::vector<std::string> header;
    const std::string header_text = read_rows(path, rows, header, [](const CsvRecord&) {});
    if (header.empty()) return;
    sort_rows(rows);
    replace_summary(path, header_text, rows);
}

std::string shard_summary_name(int shard) { return "summary-" + std::to_string(shard) + ".csv"; }

long gather_summaries(const std::string& folder) {
    std::map<int, std::string> shards;  // by shard number, so the merge does not depend on
                                        // the order the folder lists its files in
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string prefix = "summary-", suffix = ".csv";
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string number =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 9)
            continue;
        shards[std::stoi(number)] = entry.path().string();
    }
    if (error) throw InputError({folder, 0}, "cannot read the folder (" + error.message() + ")");
    if (shards.empty()) throw InputError({folder, 0}, "no shard summary (summary-K.csv) found");
    // Shards are numbered from 0: a number missing below the highest is a shard that has not
    // written its summary (not started, or lost), and its runs would be missing without a word.
    int expected = 0;
    for (const auto& [shard, path] : shards) {
        if (shard != expected)
            throw InputError({folder, 0}, "no " + shard_summary_name(expected) + ", though " +
                                              shard_summary_name(shards.rbegin()->first) +
                                              " is there: a shard has not run (or its summary "
                                              "was lost); run it, then gather again");
        ++expected;
    }

    std::vector<std::string> header;
    std::string header_text;
    std::vector<RowText> rows;
    struct Place {
        int shard;
        long line;
    };
    std::unordered_map<std::string, Place> seen;  // run name -> where it appeared first
    for (const auto& [shard, path] : shards) {
        std::vector<std::string> this_header;
        const std::string text = read_rows(path, rows, this_header, [&](const CsvRecord& row) {
            const std::string name = row.fields.empty() ? std::string() : row.fields[0];
            const auto [it, added] = seen.emplace(name, Place{shard, row.line});
            if (!added)
                throw InputError({path, row.line}, "run " + quoted_text(name) + " is also in " +
                                                       shards.at(it->second.shard) + ":" +
                                                       std::to_string(it->second.line));
        });
        if (this_header.empty()) continue;
        if (header.empty()) {
            header = this_header;
            header_text = text;
        } else if (this_header != header) {
            throw InputError({path, 1}, "the header", quoted_text(csv_line(header)),
                             quoted_text(csv_line(this_header)));
        }
    }
    if (header.empty()) throw InputError({folder, 0}, "the shard summaries hold no header");
    sort_rows(rows);
    replace_summary((fs::path(folder) / "summary.csv").string(), header_text, rows);
    return long(rows.size());
}

}  // namespace quarn
