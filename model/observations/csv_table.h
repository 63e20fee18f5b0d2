// A small reader of comma-separated text with a header line, for the observation files.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// One data row: its fields as text (quotes removed) and its 1-based line in the file.
struct CsvRow {
    long line = 0;
    std::vector<std::string> fields;
};

struct CsvTable {
    std::string file_name;            // as the caller gave it, for messages
    std::vector<std::string> header;  // names of the columns, blanks around them removed
    long header_line = 1;             // 1-based line of the header
    std::vector<CsvRow> rows;         // data rows in file order; blank lines are left out
};

// Reads the whole file. Fields are separated by commas; a field may be enclosed in double
// quotes (a doubled quote inside stands for one). CR LF and LF line ends are both accepted,
// and a UTF-8 byte-order mark at the start (spreadsheets write one). Throws InputError when
// the file cannot be opened, is empty, holds an unclosed quote, or has a row with more filled
// fields than the header has names (a decimal comma, "12,5", splits a number in two; empty
// fields after the last column, trailing commas, are allowed).
CsvTable read_csv_table(const std::string& path);

// The same reading, row by row without keeping the rows: `on_header` gets the header once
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

// The field without blanks and tabs around it.
std::string_view trimmed(std::string_view text);

}  // namespace quarn
