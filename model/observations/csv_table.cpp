// Reading comma-separated observation files with a header line.
#include "model/observations/csv_table.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "model/support/input_error.h"

namespace quarn {
namespace {

// The number of fields up to the last one that is not blank.
std::size_t filled_fields(const std::vector<std::string>& fields) {
    // Counts back from the end, so blanks between filled fields still count: "a, ,b, ," gives 3.
    std::size_t n = fields.size();
    while (n > 0 && trimmed(fields[n - 1]).empty()) --n;
    return n;
}

// The text of a number without one leading '+'; false for "+-1" or "++1".
bool without_plus(std::string_view& text) {
    // Text without a plus passes unchanged, even when empty; the caller tests for that. The second
    // sign must be refused here, because from_chars would accept the "-1" left over from "+-1".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    }
    return true;
}

// The field as a T (double or long) by the rules of csv_number; `kind` names T in messages.
template <typename T>
T field_value(const CsvTable& table, const CsvRow& row, std::size_t column, const char* what,
              const char* kind) {
    // A row may be shorter than the header, since read_csv_rows limits only the number of filled
    // fields from above.
    if (column >= row.fields.size()) {
        throw InputError({table.file_name, row.line}, what, kind,
                         "only " + std::to_string(row.fields.size()) + " fields");
    }
    const std::string_view text = trimmed(row.fields[column]);
    std::string_view digits = text;
    const bool sign_ok = without_plus(digits);
    T value = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    const auto result = std::from_chars(first, last, value);
    bool finite = true;
    // from_chars reads "nan" and "inf" as valid doubles, so they have to be refused separately; a
    // long has no such values.
    if constexpr (std::is_floating_point_v<T>) finite = std::isfinite(value);
    // The end pointer must reach the end of the field: "12abc" stops early and fails, as does
    // "12.5" read as a long, which stops at the point. A number too large for T shows up in
    // result.ec.
    if (!sign_ok || text.empty() || result.ec != std::errc() || result.ptr != last || !finite) {
        throw InputError({table.file_name, row.line}, what, kind,
                         text.empty() ? std::string("an empty field") : quoted_text(text));
    }
    return value;
}

}  // namespace

void read_csv_rows(const std::string& path,
                   const std::function<void(const std::vector<std::string>&, long)>& on_header,
                   const std::function<void(const CsvRow&)>& on_row) {
    // The table's rules are those of every CSV file: see parse_csv.
    const std::string text = read_text_file(path);
    CsvParser parser(text, path);
    bool have_header = false;
    std::vector<std::string> header;
    // One row object is filled again for each record, so a callback that wants to keep a row must
    // copy it, as read_csv_table does.
    for (CsvRow row; parser.next(row);) {
        if (!have_header) {
            // Quoted names are kept as written by the parser: blanks around them go here.
            for (const std::string& f : row.fields) header.emplace_back(trimmed(f));
            have_header = true;
            on_header(header, row.line);
            continue;
        }
        // Trailing blank fields are not counted: under a header of three names "1,2,3,," passes,
        // but "1,2,12,5" has four filled fields and throws.
        const std::size_t filled = filled_fields(row.fields);
        if (filled > header.size()) {
            throw InputError({path, row.line},
                             "expected at most " + std::to_string(header.size()) +
                                 " fields as the header has, found " + std::to_string(filled) +
                                 ": a decimal comma splits a number in two (write 12.5 "
                                 "for 12,5) or quote a field that holds a comma");
        }
        on_row(row);
    }
    // Reached without a header only when the parser delivered no record at all. A file with a
    // header and no data rows is accepted, and on_row is then not called.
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
    // The header's size stands for "not found yet", as no valid position can equal it.
    std::size_t found = table.header.size();
    for (std::size_t i = 0; i < table.header.size(); ++i) {
        if (table.header[i] != name) continue;
        // The search goes on after the first match so that a second column of the same name is
        // noticed. The message counts columns from 1.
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
    // A missing field thus reads like an empty one, which lets a short row count as a row without
    // a step. The view points into the row and must not outlive it.
    if (column >= row.fields.size()) return {};
    return row.fields[column];
}

double csv_number(const CsvTable& table, const CsvRow& row, std::size_t column, const char* what) {
    return field_value<double>(table, row, column, what, "a number");
}

long csv_whole_number(const CsvTable& table, const CsvRow& row, std::size_t column,
                      const char* what) {
    // As a long the field may have no point or exponent: "+12" is accepted, "12.0" is refused.
    return field_value<long>(table, row, column, what, "a whole number");
}

}  // namespace quarn
