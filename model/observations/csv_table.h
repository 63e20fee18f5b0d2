// A small reader of comma-separated text with a header line, for the observation files.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/support/csv_text.h"

namespace quarn {

// One data row: its fields as text (quotes removed) and the 1-based line where it starts.
using CsvRow = CsvRecord;

struct CsvTable {
    std::string file_name;            // as the caller gave it, for messages
    std::vector<std::string> header;  // names of the columns, blanks around them removed
    long header_line = 1;             // 1-based line of the header
    std::vector<CsvRow> rows;         // data rows in file order; blank lines are left out
};

// Reads the whole file by the rules of parse_csv (quoted fields may hold commas, doubled
// quotes and line ends; LF, CR LF and bare CR line ends; a UTF-8 byte-order mark at the start);
// the first record is the header. Throws InputError when the file cannot be opened, is empty,
// holds an unclosed quote or text after a closing quote, or has a row with more filled
// fields than the header has names (a decimal comma, "12,5", splits a number in two; empty
// fields after the last column, trailing commas, are allowed).
CsvTable read_csv_table(const std::string& path);

// The same reading, row by row without keeping the rows (the file's text is held while it is
// read, not its fields): `on_header` gets the header once
// (blanks around the names removed) with its line, then `on_row` each data row in file order.
// Throws as read_csv_table does.
void read_csv_rows(const std::string& path,
                   const std::function<void(const std::vector<std::string>&, long)>& on_header,
                   const std::function<void(const CsvRow&)>& on_row);

// The position of the named column in the header; throws InputError naming the header line
// when the header has no such column or names it twice.
std::size_t csv_column(const CsvTable& table, std::string_view name);

// The text of the field, or an empty view when the row is shorter than `column` + 1.
std::string_view csv_field(const CsvRow& row, std::size_t column);

// Strict conversions of one field: the whole field (blanks around it allowed) must be the
// number (one leading '+' allowed; "nan" and "inf" are not numbers). Throw InputError naming
// the file, the row's line and `what`.
double csv_number(const CsvTable& table, const CsvRow& row, std::size_t column, const char* what);
long csv_whole_number(const CsvTable& table, const CsvRow& row, std::size_t column,
                      const char* what);

}  // namespace quarn
