// Comma-separated text: records with the line they start on, and field quoting for writing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// One record of a CSV text and the 1-based line of the text where it starts.
struct CsvRecord {
    long line = 0;
    std::vector<std::string> fields;
    std::size_t begin = 0, end = 0;  // the record's characters in the text, line end excluded
};

// Reads records one at a time, by the rules of parse_csv, so that a long table need not be
// held as records all at once. Keeps a view of `text` and a reference to
// `file_for_messages`: both must outlive the parser.
class CsvParser {
public:
    CsvParser(std::string_view text, const std::string& file_for_messages);
    // The next record into `record`; false at the end of the text.
    bool next(CsvRecord& record);

private:
    std::string_view text_;
    const std::string& file_;
    std::size_t pos_ = 0;
    long line_ = 1;
};

// Splits `text` into records: fields separated by commas, records by LF or CR LF (a UTF-8
// byte-order mark at the start is skipped); a field in
// double quotes may hold commas, line ends and doubled quotes (""). Blanks and tabs around an
// unquoted field are dropped; lines holding nothing but blanks are skipped. Throws InputError
// naming `file_for_messages` and the line of an unterminated quote or of text after a closing
// quote.
std::vector<CsvRecord> parse_csv(std::string_view text, const std::string& file_for_messages);

// Reads the file and parses it as above; InputError when it cannot be opened.
std::vector<CsvRecord> read_csv_file(const std::string& path);

// The whole file as it is; InputError naming it when it cannot be opened or its name holds a
// NUL byte.
std::string read_text_file(const std::string& path);

// The field as it must stand in a CSV line: quoted, with inner quotes doubled, when it holds a
// comma, a quote, a line end or leading or trailing blanks; as it is otherwise.
std::string csv_field(std::string_view value);

// The fields joined by commas, each through csv_field, without a line end.
std::string csv_line(const std::vector<std::string>& fields);

}  // namespace quarn
