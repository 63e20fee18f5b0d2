// Appending, reading back, ordering and merging summary files. Summaries are reordered as
// slices of their text, so a summary of many runs costs little more memory than its text.
#include "model/batch/summary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>

#include "model/batch/batch_folder.h"
#include "model/support/input_error.h"
#include "model/support/replaced_file.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Keeps the result rows of a batch in CSV files that may be cut short at any moment and continued
// later. A shard's file also has a first line saying which part of which runs table it holds, and,
// once finished, an end line with its row count and check sum. SummaryWriter appends rows as they
// come; sort_summary_file then puts them in table order and adds the end line. finished_runs tells
// which runs a new start can skip, and gather_summaries merges finished shards into summary.csv.
// Reading goes through read_parts, which ignores a last line without its line end.
constexpr const char* line_end = "\r\n";
// shard_first_line writes this text, and identity_of repeats its words in a scanf format: a change
// here needs the same change there.
constexpr const char* first_line_start = "# quarn-batch shard ";
constexpr const char* end_line_start = "# end of shard ";
constexpr const char* summary_file_what = "the summary file";

// The text up to the end of its last complete line: a last line without its line end is a
// write cut short.
std::string_view complete_part(std::string_view text) {
    // For "a\r\nb\r\nc" the result is "a\r\nb\r\n". A CR whose LF is missing counts as cut too,
    // and a text without a line end gives an empty view.
    const std::size_t last_end = text.find_last_of('\n');
    return last_end == std::string::npos ? std::string_view() : text.substr(0, last_end + 1);
}

// The text must be the view the record was parsed from, as begin and end are offsets into it. The
// line end is not part of the result; whoever writes the row adds it.
std::string_view text_of(std::string_view text, const CsvRecord& record) {
    return text.substr(record.begin, record.end - record.begin);
}

// A summary file split into its parts. The records keep offsets into `whole`.
struct SummaryParts {
    // `complete` is a view into this string, so a filled SummaryParts must not be copied or moved:
    // the view of the copy would still point into the old object.
    std::string whole;
    std::string_view complete;        // up to the last line end
    std::optional<CsvRecord> first;   // a shard's first line (or what stands there)
    std::optional<CsvRecord> header;  // none: nothing complete after the first line
    std::vector<CsvRecord> rows;
    std::optional<CsvRecord> end;  // a shard's end line
    std::size_t rows_end = 0;      // bytes of `complete` before the end line
};

// The end line holds no comma, so the parser gives it as a single field.
bool is_end_line(const CsvRecord& record) {
    return record.fields.size() == 1 && record.fields[0].rfind(end_line_start, 0) == 0;
}

// Reads and splits the file; `shard`: its first record is the shard's first line.
void read_parts(const std::string& path, bool shard, SummaryParts& parts) {
    // Cleared because the same object may be filled twice, as read_summary does; a value left from
    // the first reading would pass for one of the second.
    parts.first.reset();
    parts.header.reset();
    parts.rows.clear();
    parts.end.reset();
    parts.whole = read_text_file(path);
    // Must follow the assignment to `whole`, which may free the text that the old view pointed
    // into.
    parts.complete = complete_part(parts.whole);
    parts.rows_end = parts.complete.size();
    // The parser sees the complete part alone, so a half-written last line does not turn up as a
    // row with too few fields.
    CsvParser parser(parts.complete, path);
    CsvRecord record;
    if (shard) {
        if (!parser.next(record)) return;
        parts.first = record;
    }
    // A file that stops here leaves the header unset, which callers take as a summary without
    // rows.
    if (!parser.next(record)) return;
    parts.header = record;
    while (parser.next(record)) parts.rows.push_back(record);
    // Just the last record can be the end line; one with rows after it stays among the rows.
    if (shard && !parts.rows.empty() && is_end_line(parts.rows.back())) {
        parts.end = parts.rows.back();
        parts.rows.pop_back();
        // SummaryWriter cuts the file back to rows_end when it appends, so continuing a finished
        // shard removes its end line, and the file counts as unfinished until sort_summary_file
        // writes a new one.
        parts.rows_end = parts.end->begin;
    }
}

// Gives the first exact match, or -1 when the column is missing; callers must test for that before
// they use it as an index.
long column_of(const std::vector<std::string>& header, const std::string& name) {
    const auto it = std::find(header.begin(), header.end(), name);
    return it == header.end() ? -1 : long(it - header.begin());
}

// The number in `text` when it is a plain whole number of up to 18 digits, else -1.
long whole_number(const std::string& text) {
    // Eighteen digits fit a 64-bit long, so stol has no overflow to throw on. Signs and blanks are
    // refused, but leading zeros pass: "007" gives 7.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
        return -1;
    return std::stol(text);
}

// The table line of a row, or a number past every line when it cannot be read.
long table_line(const CsvRecord& row, long column) {
    // The largest long puts unreadable rows behind the others when sorted. Without a line column
    // every row gets it, and the stable sort then leaves the file's order as it is.
    constexpr long unknown = std::numeric_limits<long>::max();
    if (column < 0 || std::size_t(column) >= row.fields.size()) return unknown;
    const long line = whole_number(row.fields[std::size_t(column)]);
    return line < 0 ? unknown : line;
}

// A row kept as its text, with the table line it is ordered by.
struct RowText {
    long table_line;
    std::string text;
};

// Stable, so that rows with the same table line keep the order they came in.
void sort_rows(std::vector<RowText>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const RowText& a, const RowText& b) {
        return a.table_line < b.table_line;
    });
}

// Copies each row's text, so the result outlives `parts`; gather_summaries needs this, as it drops
// a shard's parts before it reads the next. The header must be set.
std::vector<RowText> row_texts(const SummaryParts& parts) {
    const long column = column_of(parts.header->fields, summary_line_column);
    std::vector<RowText> rows;
    rows.reserve(parts.rows.size());
    for (const CsvRecord& row : parts.rows)
        rows.push_back({table_line(row, column), std::string(text_of(parts.complete, row))});
    return rows;
}

// The check sum of rows as a shard's end line holds it: of each row's text with its line end.
template <class Rows, class TextOf>
std::string rows_check_sum(const Rows& rows, TextOf text) {
    // The rows are summed in the order given. sort_summary_file passes its sorted rows, the order
    // in which check_shard_file later finds them in the file. `text` is a callable because one
    // caller holds texts and the other records with offsets.
    std::uint64_t sum = check_sum_start;
    for (const auto& row : rows) {
        sum = check_sum(sum, text(row));
        sum = check_sum(sum, line_end);
    }
    return check_sum_hex(sum);
}

// check_shard_file makes this line again from the rows it finds and compares the texts, so a
// change of wording here makes finished files already on disk fail that check. It also searches
// the line for " with N runs ".
std::string end_line(const ShardIdentity& shard, long rows, const std::string& sum) {
    return end_line_start + std::to_string(shard.shard) + "/" + std::to_string(shard.shard_count) +
           " with " + std::to_string(rows) + " runs and row check sum " + sum;
}

// Writes the lines (and the rows) to `path` in one piece, after the link checks.
void replace_summary(const std::string& path, const std::vector<std::string>& before,
                     const std::vector<RowText>& rows, const std::string& after) {
    // Summed first so that the text is built in one allocation. The 2 is the length of line_end;
    // for an empty `after` it reserves two bytes more than needed.
    std::size_t size = after.size() + 2;
    for (const std::string& line : before) size += line.size() + 2;
    for (const RowText& row : rows) size += row.text.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : before) text.append(line).append(line_end);
    for (const RowText& row : rows) text.append(row.text).append(line_end);
    // Empty for a summary that is no shard's, which gets no end line.
    if (!after.empty()) text.append(after).append(line_end);
    refuse_unsafe_output(path, summary_file_what);
    replace_file(path, text);
}

// How the first line of a file that is not a shard summary looks, for a message: a short
// excerpt made printable, never the whole line.
std::string first_line_described(const SummaryParts& parts) {
    // Taken from `whole`, since `complete` is empty for a file without a line end; in that case
    // the excerpt starts from the entire text.
    const std::string_view text = parts.whole;
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    return "its first line is \"" + shortened_text(line, 40) + "\"";
}

// The identity a first line states, when it is one.
std::optional<ShardIdentity> identity_of(const CsvRecord& first) {
    // A shard's first line holds no comma and so parses as one field; an ordinary header with
    // several columns is turned away here.
    if (first.fields.size() != 1) return std::nullopt;
    const std::string& line = first.fields[0];
    ShardIdentity id;
    // Sixteen digits and the closing NUL: the width in the scan format must stay one below this
    // size.
    char table[17] = {};
    int used = 0;
    // %n stores how many characters were read and is not counted among the four values. `used`
    // stays 0 when the closing "runs" does not match, and falls short of the size when more text
    // follows, so both are refused. The widths keep the numbers within int and a 64-bit long.
    if (std::sscanf(line.c_str(),
                    "# quarn-batch shard %9d/%9d of runs table %16[0-9a-f] with %18ld runs%n",
                    &id.shard, &id.shard_count, table, &id.table_runs, &used) != 4 ||
        std::size_t(used) != line.size())
        return std::nullopt;
    id.table = table;
    // Scanning is laxer than writing: it would take "shard 01/4" or extra blanks. Making the line
    // again from the values and comparing it refuses such spellings.
    if (id.shard_count < 2 || id.shard < 0 || id.shard >= id.shard_count || id.table_runs < 0 ||
        shard_first_line(id) != line)
        return std::nullopt;  // only what a batch writes
    return id;
}

// The first control character (other than tab and line ends) in the text: a binary file.
std::size_t binary_byte(std::string_view text) {
    // Bytes from 0x80 up pass, so UTF-8 text does not count as binary; the cast keeps them from
    // being negative and thus below 0x20.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if ((u < 0x20 && u != '\t' && u != '\r' && u != '\n') || u == 0x7f) return i;
    }
    return std::string_view::npos;
}

long line_at(std::string_view text, std::size_t offset) {
    return 1 + long(std::count(text.begin(), text.begin() + long(offset), '\n'));
}

// The shard number is left out, as it has to differ between the files of one batch.
bool same_identity(const ShardIdentity& a, const ShardIdentity& b) {
    return a.table == b.table && a.table_runs == b.table_runs && a.shard_count == b.shard_count;
}

// Checks one row's shape for --gather: the header's fields, a known status, a line number.
void check_gathered_row(const std::string& path, const CsvRecord& row,
                        const std::vector<std::string>& header) {
    const std::string damaged = " (the file is damaged)";
    const InputPlace where{path, row.line};
    // Comes first because the columns found in the header are used below as indexes into this
    // row's fields.
    if (row.fields.size() != header.size())
        throw InputError(where, "the row", std::to_string(header.size()) + " fields",
                         std::to_string(row.fields.size()) + damaged);
    // A header without this column is not refused; the status check is then left out, and so is
    // the one of the line number below.
    const long status = column_of(header, "status");
    const auto& statuses = summary_statuses();
    if (status >= 0 && std::find(statuses.begin(), statuses.end(),
                                 row.fields[std::size_t(status)]) == statuses.end())
        throw InputError(where, "status", "ok, failed or no_steps",
                         quoted_text(row.fields[std::size_t(status)]) + damaged);
    const long line = column_of(header, summary_line_column);
    if (line >= 0 && whole_number(row.fields[std::size_t(line)]) < 0)
        throw InputError(where, summary_line_column, "a line number",
                         quoted_text(row.fields[std::size_t(line)]) + damaged);
}

// Reads shard `number`'s summary and checks that it is a whole, finished shard summary.
ShardIdentity check_shard_file(const std::string& path, int number, SummaryParts& parts) {
    // The checks go from coarse to fine so that the message names the cause: an empty file, binary
    // data, a cut or foreign first line, the wrong shard, damaged rows, no end line, and last the
    // count and the check sum.
    read_parts(path, true, parts);
    if (parts.whole.empty())
        throw InputError({path, 0}, "the file is empty: shard " + std::to_string(number) +
                                        " has not written its summary (or it was lost); run "
                                        "the shard again");
    // Searches the whole text, a cut last line included.
    if (const std::size_t at = binary_byte(parts.whole); at != std::string_view::npos)
        throw InputError({path, line_at(parts.whole, at)},
                         "binary data (a control byte): not a shard summary of quarn-batch");
    if (!parts.first)
        throw InputError({path, 0}, "the file holds no complete line (cut): not a shard summary");
    const std::optional<ShardIdentity> id = identity_of(*parts.first);
    if (!id)
        throw InputError({path, 1},
                         "not a shard summary of quarn-batch: " + first_line_described(parts));
    // `number` comes from the file's name and id->shard from its content, so a renamed or copied
    // summary is caught here.
    if (id->shard != number)
        throw InputError({path, 1}, "the file says it is shard " + std::to_string(id->shard) + "/" +
                                        std::to_string(id->shard_count) + ", not shard " +
                                        std::to_string(number));
    const std::string unfinished =
        "unfinished: no end line (the shard is still running, was stopped, or the file was "
        "cut); run the shard again with --resume, then gather";
    if (!parts.header) throw InputError({path, 0}, unfinished);
    // Comes before the test for the end line, so a damaged row is reported as such even in an
    // unfinished file.
    for (const CsvRecord& row : parts.rows) check_gathered_row(path, row, parts.header->fields);
    if (!parts.end) throw InputError({path, 0}, unfinished);
    const long expected = shard_runs(id->table_runs, id->shard, id->shard_count);
    const std::string sum = rows_check_sum(
        parts.rows, [&](const CsvRecord& row) { return text_of(parts.complete, row); });
    // The line is made again from the rows and must match character for character, which also
    // covers the shard numbers it repeats.
    if (parts.end->fields[0] != end_line(*id, long(parts.rows.size()), sum)) {
        const InputPlace where{path, parts.end->line};
        const std::string said = parts.end->fields[0];
        // Tells a wrong count from a wrong check sum. The blank before the number matters: for 5
        // rows, " with 5 runs " is not found in " with 25 runs ".
        if (said.find(" with " + std::to_string(parts.rows.size()) + " runs ") == std::string::npos)
            throw InputError(where, "the end line does not count the " +
                                        std::to_string(parts.rows.size()) +
                                        " rows of the file: rows are missing or added (the "
                                        "file is damaged)");
        throw InputError(where,
                         "the rows do not match the check sum of the end line: the file was "
                         "changed or damaged; run the shard again");
    }
    // The end line counts the rows that were there when it was written, not the rows due. This
    // compares them with the shard's share of the table, so a shard closed before all its runs
    // were made does not pass.
    if (long(parts.rows.size()) != expected)
        throw InputError({path, parts.end->line},
                         "shard " + std::to_string(number) + "/" + std::to_string(id->shard_count) +
                             " of a table of " + std::to_string(id->table_runs) + " runs has " +
                             std::to_string(expected) + " runs, the file " +
                             std::to_string(parts.rows.size()));
    return *id;
}

}  // namespace

// Both row checks search this list, while their messages spell the three names out: a new status
// has to be added there too.
const std::vector<std::string>& summary_statuses() {
    static const std::vector<std::string> statuses{"ok", "failed", "no_steps"};
    return statuses;
}

// This text is also the test for continuing a shard: finished_runs and SummaryWriter compare it
// whole, so the shard, the shard count, the table's identity and its number of runs must all
// agree.
std::string shard_first_line(const ShardIdentity& shard) {
    return first_line_start + std::to_string(shard.shard) + "/" +
           std::to_string(shard.shard_count) + " of runs table " + shard.table + " with " +
           std::to_string(shard.table_runs) + " runs";
}

// (table_runs - shard) / shard_count rounded up, the share of a shard when runs are dealt out in
// turn. Ten runs in four shards give 3, 3, 2 and 2. A shard number at or past the number of runs
// gets 0, so three runs in four shards leave shard 3 empty.
long shard_runs(long table_runs, int shard, int shard_count) {
    return table_runs > shard ? (table_runs - shard + shard_count - 1) / shard_count : 0;
}

SummaryContents read_summary(const std::string& path) {
    SummaryParts parts;
    read_parts(path, false, parts);
    SummaryContents contents;
    // Set before the early return, so a file without a header still reports how much of it is
    // whole.
    contents.complete_bytes = long(parts.complete.size());
    if (!parts.header) return contents;
    // A shard's summary: its first line is not the header, its end line not a row.
    if (identity_of(*parts.header)) {
        // The first reading took the shard's first line for the header and the true header for a
        // row, so the file is read and split anew.
        read_parts(path, true, parts);
        if (!parts.header) return contents;
    }
    contents.header = parts.header->fields;
    // The fields are strings of their own, but begin and end are offsets into a text that is gone
    // once this returns.
    contents.rows = parts.rows;
    return contents;
}

// Gives the runs that have a row, whatever its status: a failed run counts as finished too. A file
// that is missing, empty or cut before the end of its header gives an empty set.
std::set<std::string> finished_runs(const std::string& path, const std::vector<std::string>& header,
                                    const std::map<std::string, long>& table_lines,
                                    const ShardIdentity* shard) {
    std::set<std::string> names;
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a missing file counts as existing and
    // goes on to the output check instead of passing for no file.
    if (!fs::exists(fs::symlink_status(path, error))) return names;
    refuse_unsafe_output(path, summary_file_what);
    SummaryParts parts;
    read_parts(path, shard != nullptr, parts);
    // A file without a complete first line has no `first` and is let through; it holds no rows
    // that could belong to another batch.
    if (shard && parts.first && parts.first->fields != std::vector{shard_first_line(*shard)})
        throw InputError({path, 1}, "the summary is not of this shard of this runs table: " +
                                        first_line_described(parts) +
                                        "; give another --out, or remove the file to run the "
                                        "shard anew");
    if (!parts.header) return names;
    // Names and order must both agree, since the rows below are read by the column positions of
    // the caller's header.
    if (parts.header->fields != header)
        throw InputError({path, parts.header->line}, "the header", quoted_text(csv_line(header)),
                         quoted_text(csv_line(parts.header->fields)));
    const std::string note =
        "; the summary is damaged or of another table: remove the row (its run is made again) "
        "or the file";
    const long status = column_of(header, "status");
    const long line = column_of(header, summary_line_column);
    const auto& statuses = summary_statuses();
    std::unordered_map<std::string, long> rows_of;  // name -> line in the summary
    for (const CsvRecord& row : parts.rows) {
        const InputPlace where{path, row.line};
        if (row.fields.size() != header.size())
            throw InputError(where, "the row", std::to_string(header.size()) + " fields",
                             std::to_string(row.fields.size()) + note);
        // The first column is taken as the run's name, so the caller's header must begin with it.
        const std::string& name = row.fields[0];
        const auto known = table_lines.find(name);
        if (known == table_lines.end())
            throw InputError(where, "name", "a run of this batch",
                             quoted_text(name) + ", which the runs table " +
                                 (shard ? "(of this shard) " : "") + "does not have" + note);
        // Compared as text. A run that has moved in the table, for example because a row was put
        // in above it, is refused even though its name is known.
        if (line >= 0 && row.fields[std::size_t(line)] != std::to_string(known->second))
            throw InputError(where, summary_line_column,
                             std::to_string(known->second) + ", the run's line in the runs table",
                             quoted_text(row.fields[std::size_t(line)]) + note);
        if (status >= 0 && std::find(statuses.begin(), statuses.end(),
                                     row.fields[std::size_t(status)]) == statuses.end())
            throw InputError(where, "status", "ok, failed or no_steps",
                             quoted_text(row.fields[std::size_t(status)]) + note);
        const auto [it, added] = rows_of.emplace(name, row.line);
        if (!added)
            throw InputError(
                where, "name", "each run once",
                quoted_text(name) + ", also on line " + std::to_string(it->second) + note);
        names.insert(name);
    }
    return names;
}

// Leaves the file ending where the next row belongs: behind the last complete row when continuing,
// else behind a newly written header. Without `append`, what the file held before is dropped.
SummaryWriter::SummaryWriter(const std::string& path, const std::vector<std::string>& header,
                             bool append, const ShardIdentity* shard)
    : path_(path) {
    const std::string first = shard ? shard_first_line(*shard) : std::string();
    // These defaults also stand when `append` finds a file with no complete header: it is cut to
    // nothing and begun anew.
    bool fresh = true;
    std::size_t keep = 0;
    std::error_code error;
    if (append && fs::exists(fs::symlink_status(path, error))) {
        refuse_unsafe_output(path, summary_file_what);
        SummaryParts parts;
        read_parts(path, shard != nullptr, parts);
        if (shard && parts.first && parts.first->fields != std::vector{first})
            throw InputError({path, 1}, "the summary is not of this shard of this runs table: " +
                                            first_line_described(parts));
        if (parts.header) {
            if (parts.header->fields != header)
                throw InputError({path, parts.header->line}, "the header",
                                 quoted_text(csv_line(header)),
                                 quoted_text(csv_line(parts.header->fields)));
            // The header stays and is not written again; what lies past this offset, an end line
            // or a half-written row, is cut off below.
            keep = parts.rows_end;
            fresh = false;
        }
    }
    // Opened once the checks have passed, so a file of another shard or with another header is
    // refused before it is changed.
    const int fd = open_output(path, summary_file_what);
    // The cut must come before the first write: a row appended behind the remains of a broken one
    // would join it into a single line.
    if (::ftruncate(fd, off_t(keep)) != 0 || ::lseek(fd, 0, SEEK_END) < 0 ||
        !(file_ = ::fdopen(fd, "ab"))) {
        // Saved first, because close may change errno. The descriptor is closed by hand since no
        // stream owns it yet, and the destructor does not run for a constructor that throws.
        const int e = errno;
        ::close(fd);
        throw InputError(
            {path, 0}, std::string("cannot open the file for writing (") + std::strerror(e) + ")");
    }
    // The shard's line goes before the header, the order in which read_parts takes them.
    if (fresh) {
        if (shard) write({first});
        write(header);
    }
}

// Closes the stream when close() was not called, for instance while an exception passes. Errors
// are not reported on this path.
SummaryWriter::~SummaryWriter() {
    if (file_) std::fclose(file_);
}

// Flushes after each line, so a process that is stopped loses at most the row in hand. A failed
// write is not reported here: the stream's error flag keeps it until close() asks. Not to be
// called after close().
void SummaryWriter::write(const std::vector<std::string>& fields) {
    const std::string line = csv_line(fields) + line_end;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void SummaryWriter::close() {
    if (!file_) return;
    // Asked before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file_) != 0;
    const bool close_failed = std::fclose(file_) != 0;
    // Cleared before the throw, so the destructor does not close the stream a second time; a
    // repeated close() returns at once.
    file_ = nullptr;
    if (failed || close_failed) throw InputError({path_, 0}, "cannot write the file");
}

// The writer must be closed first: rows it added after the reading here would be missing from the
// text that replaces the file. For a shard this step writes the end line, without which
// gather_summaries refuses the file.
void sort_summary_file(const std::string& path, const ShardIdentity* shard) {
    SummaryParts parts;
    read_parts(path, shard != nullptr, parts);
    if (!parts.header) return;
    std::vector<RowText> rows = row_texts(parts);
    sort_rows(rows);
    std::vector<std::string> before;
    if (shard) before.push_back(shard_first_line(*shard));
    // Copied as text, so the header keeps its quoting, whereas the shard's line is made from the
    // identity.
    before.emplace_back(text_of(parts.complete, *parts.header));
    const std::string after =
        shard ? end_line(*shard, long(rows.size()),
                         rows_check_sum(
                             rows, [](const RowText& r) -> std::string_view { return r.text; }))
              : std::string();
    replace_summary(path, before, rows, after);
}

std::string shard_summary_name(int shard) { return "summary-" + std::to_string(shard) + ".csv"; }

// Checks every shard before it writes, so a fault in one of them leaves an earlier summary.csv as
// it was. Returns the number of rows merged.
long gather_summaries(const std::string& folder) {
    std::error_code kind_error;
    if (!fs::is_directory(folder, kind_error)) throw InputError({folder, 0}, "no such folder");
    // Lives to the end of the function, so it spans the reading of the shards as well as the
    // writing of the result.
    const BatchFolderLocks locks = lock_batch_gather(folder);
    std::map<int, std::string> shards;  // by shard number, so the merge does not depend on
                                        // the order the folder lists its files in
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string prefix = "summary-", suffix = ".csv";
        // The length test comes first: it keeps the subtractions below from going under zero and
        // passes over "summary-.csv", which has no number.
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string number =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // Nine digits fit an int. Making the name again from the number turns away leading zeros:
        // "summary-01.csv" gives 1, whose name is "summary-1.csv". So two files cannot claim the
        // same number.
        if (number.size() > 9 || whole_number(number) < 0 ||
            shard_summary_name(int(whole_number(number))) != name)
            continue;  // not a name the batch writes
        shards[int(whole_number(number))] = entry.path().string();
    }
    // Must precede the test for no shards: a folder that cannot be opened gives the loop no
    // entries and would otherwise be reported as one without summaries.
    if (error) throw InputError({folder, 0}, "cannot read the folder (" + error.message() + ")");
    if (shards.empty()) throw InputError({folder, 0}, "no shard summary (summary-K.csv) found");

    std::optional<ShardIdentity> batch;
    std::string batch_file;
    std::vector<std::string> header;
    std::string header_text;
    std::vector<RowText> rows;
    struct Place {
        int shard;
        long line;
    };
    std::unordered_map<std::string, Place> seen;  // run name -> where it appeared first
    for (const auto& [shard, path] : shards) {
        // Holds one shard's text at a time and ends with the turn, so the header and the rows kept
        // for the result are copies of their own.
        SummaryParts parts;
        const ShardIdentity id = check_shard_file(path, shard, parts);
        // The lowest shard number comes first in the map, and its batch and header are what the
        // others are measured by.
        if (!batch) {
            batch = id;
            batch_file = path;
            header = parts.header->fields;
            header_text = std::string(text_of(parts.complete, *parts.header));
        } else if (!same_identity(id, *batch)) {
            throw InputError({path, 1}, "the shard is of another batch than " + batch_file + ": " +
                                            shard_first_line(id) + ", not " +
                                            shard_first_line(*batch) +
                                            "; gather the shards of one runs table only");
        } else if (parts.header->fields != header) {
            throw InputError({path, parts.header->line}, "the header",
                             quoted_text(csv_line(header)),
                             quoted_text(csv_line(parts.header->fields)));
        }
        for (const CsvRecord& row : parts.rows) {
            const std::string& name = row.fields[0];
            // The map spans all shards, so a run that stands twice within one file is caught as
            // well.
            const auto [it, added] = seen.emplace(name, Place{shard, row.line});
            if (!added)
                throw InputError({path, row.line}, "run " + quoted_text(name) + " is also in " +
                                                       shards.at(it->second.shard) + ":" +
                                                       std::to_string(it->second.line));
        }
        std::vector<RowText> texts = row_texts(parts);
        rows.insert(rows.end(), std::make_move_iterator(texts.begin()),
                    std::make_move_iterator(texts.end()));
    }
    // Shards are numbered from 0: a number missing is a shard that has not written its
    // summary (not started, or lost), and its runs would be missing without a word.
    for (int k = 0; k < batch->shard_count; ++k)
        if (!shards.count(k))
            throw InputError({folder, 0},
                             "no " + shard_summary_name(k) + " of shard " + std::to_string(k) +
                                 "/" + std::to_string(batch->shard_count) + ", though " +
                                 batch_file +
                                 " is there: the shard has not run (or its summary was lost); "
                                 "run it, then gather again");
    // Sorted over all shards together, which puts the rows back in the order of the runs table.
    sort_rows(rows);
    // The header goes in without a shard's first line and the empty last argument leaves out the
    // end line, so the result reads as an ordinary summary.
    replace_summary((fs::path(folder) / "summary.csv").string(), {header_text}, rows, "");
    return long(rows.size());
}

}  // namespace quarn
