// Appending, reading back, ordering and merging summary files.
#include "model/batch/summary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "model/input_error.h"

namespace quarn {
namespace {

constexpr const char* line_end = "\r\n";

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw InputError({path, 0},
                         std::string("cannot open the file (") + std::strerror(errno) + ")");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

long column_of(const std::vector<std::string>& header, const std::string& name) {
    const auto it = std::find(header.begin(), header.end(), name);
    return it == header.end() ? -1 : long(it - header.begin());
}

// The table line of a row, or a number past every line when it cannot be read.
long table_line(const CsvRecord& row, long column) {
    if (column < 0 || std::size_t(column) >= row.fields.size())
        return std::numeric_limits<long>::max();
    try {
        std::size_t used = 0;
        const long v = std::stol(row.fields[column], &used);
        return used == row.fields[column].size() ? v : std::numeric_limits<long>::max();
    } catch (const std::exception&) {
        return std::numeric_limits<long>::max();
    }
}

void sort_by_table_line(std::vector<CsvRecord>& rows, const std::vector<std::string>& header) {
    const long column = column_of(header, summary_line_column);
    std::stable_sort(rows.begin(), rows.end(), [column](const CsvRecord& a, const CsvRecord& b) {
        return table_line(a, column) < table_line(b, column);
    });
}

// Writes the header and rows to `path` through a temporary file renamed over it.
void replace_summary(const std::string& path, const std::vector<std::string>& header,
                     const std::vector<CsvRecord>& rows) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << csv_line(header) << line_end;
        for (const CsvRecord& row : rows) out << csv_line(row.fields) << line_end;
        out.close();
        if (!out) {
            std::filesystem::remove(temp);
            throw InputError({path, 0}, "cannot write the file");
        }
    }
    std::filesystem::rename(temp, path);
}

}  // namespace

SummaryContents read_summary(const std::string& path) {
    const std::string text = read_whole(path);
    SummaryContents contents;
    const std::size_t last_end = text.find_last_of('\n');
    if (last_end == std::string::npos) return contents;
    contents.complete_bytes = long(last_end + 1);
    std::vector<CsvRecord> records =
        parse_csv(std::string_view(text).substr(0, last_end + 1), path);
    if (records.empty()) return contents;
    contents.header = std::move(records.front().fields);
    contents.rows.assign(std::make_move_iterator(records.begin() + 1),
                         std::make_move_iterator(records.end()));
    return contents;
}

SummaryWriter::SummaryWriter(const std::string& path, const std::vector<std::string>& header,
                             bool append)
    : path_(path) {
    bool fresh = true;
    if (append && std::filesystem::exists(path)) {
        const SummaryContents old = read_summary(path);
        if (!old.header.empty()) {
            if (old.header != header)
                throw InputError({path, 1}, "the header", quoted_text(csv_line(header)),
                                 quoted_text(csv_line(old.header)));
            std::filesystem::resize_file(path, std::uintmax_t(old.complete_bytes));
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
    SummaryContents contents = read_summary(path);
    if (contents.header.empty()) return;
    sort_by_table_line(contents.rows, contents.header);
    replace_summary(path, contents.header, contents.rows);
}

std::string shard_summary_name(int shard) { return "summary-" + std::to_string(shard) + ".csv"; }

long gather_summaries(const std::string& folder) {
    namespace fs = std::filesystem;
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

    std::vector<std::string> header;
    std::vector<CsvRecord> rows;
    std::map<std::string, std::string> seen;  // run name -> file and line where it appeared
    for (const auto& [shard, path] : shards) {
        SummaryContents contents = read_summary(path);
        if (contents.header.empty()) continue;
        if (header.empty()) header = contents.header;
        if (contents.header != header)
            throw InputError({path, 1}, "the header", quoted_text(csv_line(header)),
                             quoted_text(csv_line(contents.header)));
        for (CsvRecord& row : contents.rows) {
            const std::string name = row.fields.empty() ? std::string() : row.fields[0];
            const std::string place = path + ":" + std::to_string(row.line);
            const auto [it, added] = seen.emplace(name, place);
            if (!added)
                throw InputError({path, row.line},
                                 "run " + quoted_text(name) + " is also in " + it->second);
            rows.push_back(std::move(row));
        }
    }
    if (header.empty()) throw InputError({folder, 0}, "the shard summaries hold no header");
    sort_by_table_line(rows, header);
    replace_summary((fs::path(folder) / "summary.csv").string(), header, rows);
    return long(rows.size());
}

}  // namespace quarn
