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

}  // namespace

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void read_csv_rows(const std::string& path,
                   const std::function<void(const std::vector<std::string>&)>& on_header,
                   const std::function<void(const CsvRow&)>& on_row) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw InputError({path, 0},
                         std::string("cannot open the file (") + std::strerror(errno) + ")");
    }
    std::string line;
    long line_number = 0;
    bool have_header = false;
    CsvRow row;
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (is_blank_line(line)) continue;
        bool open_quote = false;
        auto fields = split_line(line, open_quote);
        if (open_quote) {
            throw InputError({path, line_number}, "a quoted field is not closed on its line");
        }
        if (!have_header) {
            std::vector<std::string> header;
            for (auto& f : fields) header.emplace_back(trimmed(f));
            have_header = true;
            on_header(header);
        } else {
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
        path, [&](const std::vector<std::string>& header) { table.header = header; },
        [&](const CsvRow& row) { table.rows.push_back(row); });
    return table;
}

std::size_t csv_column(const CsvTable& table, std::string_view name) {
    for (std::size_t i = 0; i < table.header.size(); ++i) {
        if (table.header[i] == name) return i;
    }
    throw InputError({table.file_name, 1}, "header", "a column named " + quoted_text(name), "none");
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
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (!text.empty() && *first == '+') ++first;
    const auto result = std::from_chars(first, last, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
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
    long value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (!text.empty() && *first == '+') ++first;
    const auto result = std::from_chars(first, last, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != last) {
        throw InputError({table.file_name, row.line}, what, "a whole number",
                         text.empty() ? std::string("an empty field") : quoted_text(text));
    }
    return value;
}

}  // namespace quarn
