// Comma-separated text, the one reader and writer of every CSV file of the programs (runs
// tables, summaries, observation and weather files, the calibration's evaluation log):
// records with the line they start on, and field quoting for writing.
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

// Splits `text` into records. The rules:
// - fields are separated by commas, records by LF, CR LF or a bare CR (each one line end);
// - a UTF-8 byte-order mark at the start of the text is skipped;
// - a field that begins with a double quote (blanks before it allowed) runs to its closing
//   quote and may hold commas, line ends of any kind and doubled quotes ("" for one);
//   after the closing quote only blanks may stand before the comma or the line end;
// - a quote inside an unquoted field is an ordinary character;
// - blanks and tabs around an unquoted field are dropped, a quoted field is kept as written;
// - lines holding nothing but blanks are skipped.
// Throws InputError naming `file_for_messages` and the line of an unterminated quote (the
// line where its record starts) or of text after a closing quote.
std::vector<CsvRecord> parse_csv(std::string_view text, const std::string& file_for_messages);

// Reads the file and parses it as above; InputError when it cannot be opened.
std::vector<CsvRecord> read_csv_file(const std::string& path);

// The whole file as it is; InputError naming it when it cannot be opened or its name holds a
// NUL byte.
std::string read_text_file(const std::string& path);

// The text without blanks and tabs around it.
std::string_view trimmed(std::string_view text);

// The field as it must stand in a CSV line: quoted, with inner quotes doubled, when it holds a
// comma, a quote, a line end or leading or trailing blanks; as it is otherwise. parse_csv
// reads it back as it was.
std::string quoted_csv_field(std::string_view value);

// The fields joined by commas, each through quoted_csv_field, without a line end.
std::string csv_line(const std::vector<std::string>& fields);

}  // namespace quarn
