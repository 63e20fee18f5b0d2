// Reading comma-separated observation files with a header line.
#include "model/observations/csv_table.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

#include "model/input_error.h"

namespace quarn {
namespace {

// Splits one line into fields. `open_quote` is set when a quoted field is not closed.
std::vector<std::string> split_line(std::string_view line, bool& open_quote) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    open_quote = quoted;
    return fields;
}

bool is_blank_line(std::string_view line) { return trimmed(line).empty(); }

// The UTF-8 byte-order mark some programs write at the start of a text file.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The number of fields up to the last one that is not blank.
std::size_t filled_fields(const std::vector<std::string>& fields) {
    std::size_t n = fields.size();
    while (n > 0 && trimmed(fields[n - 1]).empty()) --n;
    return n;
}

// The text of a number without one leading '+'; false for "+-1" or "++1".
bool without_plus(std::string_view& text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    }
    return true;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void read_csv_rows(const std::string& path,
                   const std::function<void(const std::vector<std::string>&, long)>& on_header,
                   const std::function<void(const CsvRow&)>& on_row) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw InputError({path, 0},
                         std::string("cannot open the file (") + std::strerror(errno) + ")");
    }
    std::string line;
    long line_number = 0;
    bool have_header = false;
    std::vector<std::string> header;
    CsvRow row;
    while (std::getline(in, line)) {
        ++line_number;
        if (line_number == 1 && line.compare(0, byte_order_mark.size(), byte_order_mark) == 0) {
            line.erase(0, byte_order_mark.size());
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (is_blank_line(line)) continue;
        bool open_quote = false;
        auto fields = split_line(line, open_quote);
        if (open_quote) {
            throw InputError({path, line_number}, "a quoted field is not closed on its line");
        }
        if (!have_header) {
            header.clear();
            for (auto& f : fields) header.emplace_back(trimmed(f));
            have_header = true;
            on_header(header, line_number);
        } else {
            const std::size_t filled = filled_fields(fields);
            if (filled > header.size()) {
                throw InputError({path, line_number},
                                 "expected at most " + std::to_string(header.size()) +
                                     " fields as the header has, found " + std::to_string(filled) +
                                     ": a decimal comma splits a number in two (write 12.5 "
                                     "for 12,5) or quote a field that holds a comma");
            }
            row.line = line_number;
            row.fields = std::move(fields);
            on_row(row);
        }
    }
    if (!have_header) throw InputError({path, 0}, "the file is empty: expected a header line");
}

CsvTable read_csv_table(const std::string& path) {
    CsvTable table;
    table.file_name = path;
    read_csv_rows(
        path,
        [&](const std::vector<std::string>& header, long line) {
            table.header = header;
            table.header_line = line;
        },
        [&](const CsvRow& row) { table.rows.push_back(row); });
    return table;
}

std::size_t csv_column(const CsvTable& table, std::string_view name) {
    std::size_t found = table.header.size();
    for (std::size_t i = 0; i < table.header.size(); ++i) {
        if (table.header[i] != name) continue;
        if (found < table.header.size()) {
            throw InputError({table.file_name, table.header_line}, "header",
                             "each column named once",
                             quoted_text(name) + " as columns " + std::to_string(found + 1) +
                                 " and " + std::to_string(i + 1));
        }
        found = i;
    }
    if (found < table.header.size()) return found;
    throw InputError({table.file_name, table.header_line}, "header",
                     "a column named " + quoted_text(name), "none");
}

std::string_view csv_field(const CsvRow& row, std::size_t column) {
    if (column >= row.fields.size()) return {};
    return row.fields[column];
}

double csv_number(const CsvTable& table, const CsvRow& row, std::size_t column, const char* what) {
    if (column >= row.fields.size()) {
        throw InputError({table.file_name, row.line}, what, "a number",
                         "only " + std::to_string(row.fields.size()) + " fields");
    }
    const std::string_view text = trimmed(row.fields[column]);
    std::string_view digits = text;
    const bool sign_ok = without_plus(digits);
    double value = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    const auto result = std::from_chars(first, last, value);
    if (!sign_ok || text.empty() || result.ec != std::errc() || result.ptr != last ||
        !std::isfinite(value)) {
        throw InputError({table.file_name, row.line}, what, "a number",
                         text.empty() ? std::string("an empty field") : quoted_text(text));
    }
    return value;
}

long csv_whole_number(const CsvTable& table, const CsvRow& row, std::size_t column,
                      const char* what) {
    if (column >= row.fields.size()) {
        throw InputError({table.file_name, row.line}, what, "a whole number",
                         "only " + std::to_string(row.fields.size()) + " fields");
    }
    const std::string_view text = trimmed(row.fields[column]);
    std::string_view digits = text;
    const bool sign_ok = without_plus(digits);
    long value = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    const auto result = std::from_chars(first, last, value);
    if (!sign_ok || text.empty() || result.ec != std::errc() || result.ptr != last) {
        throw InputError({table.file_name, row.line}, what, "a whole number",
                         text.empty() ? std::string("an empty field") : quoted_text(text));
    }
    return value;
}

}  // namespace quarn
