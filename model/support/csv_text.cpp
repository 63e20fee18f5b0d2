// Reading and writing comma-separated text by one set of rules.
#include "model/support/csv_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "model/support/input_error.h"

namespace quarn {
namespace {

// Parses CSV text one record at a time with a character-by-character state machine, and quotes
// fields for writing so that they survive that parser. The parser's position and line number carry
// over from one call to the next, so records come out in text order and errors can name their
// line. The whole-file functions read everything into one string first and then run the same
// parser over it.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool all_blank(const std::vector<std::string>& fields) {
    return fields.size() == 1 && fields[0].empty();
}

}  // namespace

std::string_view trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

CsvParser::CsvParser(std::string_view text, const std::string& file_for_messages)
    : text_(text), file_(file_for_messages) {
    // Spreadsheets often begin a CSV file with a UTF-8 byte-order mark: not part of a field.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // substr clamps its length, so a text shorter than the mark simply compares unequal.
    if (text_.substr(0, byte_order_mark.size()) == byte_order_mark) pos_ = byte_order_mark.size();
}

// Each round of the outer loop reads one record, and blank lines lead to another round. Two flags
// give three states: unquoted, inside quotes, and after the closing quote, where only blanks, a
// comma or a line end may follow. The record's vector is cleared and refilled, so the caller can
// pass the same object again.
bool CsvParser::next(CsvRecord& record) {
    while (pos_ < text_.size()) {
        record.line = line_;
        record.fields.clear();
        record.begin = pos_;
        record.end = pos_;
        std::string field;         // characters of the field so far (unquoted: untrimmed)
        bool quoted = false;       // the field began with a quote
        bool after_quote = false;  // its closing quote has been seen
        auto end_field = [&] {
            // Trimming waits until the field is complete, because blanks inside it must stay: " a
            // b " becomes "a b".
            record.fields.push_back(quoted ? field : std::string(trimmed(field)));
            field.clear();
            quoted = after_quote = false;
        };
        bool line_ended = false;
        while (pos_ < text_.size() && !line_ended) {
            const char c = text_[pos_];
            if (quoted && !after_quote) {
                if (c == '"') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                        field += '"';
                        // Steps over the second quote of the pair, so that it is not taken for the
                        // closing one.
                        ++pos_;
                    } else {
                        after_quote = true;
                    }
                } else {
                    // A line end in quotes: LF, CR LF (counted at its LF) or a bare CR.
                    const bool crlf =
                        c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
                    // The CR of a CR LF pair is kept in the field but not counted, as the LF that
                    // follows adds the line.
                    if (c == '\n' || (c == '\r' && !crlf)) ++line_;
                    field += c;
                }
            } else if (c == ',') {
                end_field();
            } else if (c == '\n' || c == '\r') {
                // Set before the CR of a pair is skipped, so that the record's range leaves out
                // both characters.
                record.end = pos_;
                if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
                ++line_;
                line_ended = true;
            } else if (after_quote) {
                if (!is_blank(c))
                    throw InputError({file_, line_}, "a field in quotes",
                                     "a comma or the end of the line after its closing quote",
                                     quoted_text(text_.substr(pos_, 1)));
            } else if (c == '"' && trimmed(field).empty()) {
                // Drops the blanks before the opening quote, which would otherwise become part of
                // the quoted text.
                field.clear();
                quoted = true;
            } else {
                field += c;
            }
            ++pos_;
        }
        // The text ran out inside quotes. line_ may by now be far below the opening quote, so the
        // error names the line where the record began.
        if (quoted && !after_quote)
            throw InputError({file_, record.line}, "a field in quotes", "its closing quote",
                             "the end of the file");
        if (!line_ended) record.end = pos_;
        // No comma follows the last field, so it is closed here; "a," therefore gives two fields,
        // the second one empty.
        end_field();
        if (!all_blank(record.fields)) return true;
    }
    return false;
}

std::vector<CsvRecord> parse_csv(std::string_view text, const std::string& file) {
    std::vector<CsvRecord> records;
    CsvParser parser(text, file);
    for (CsvRecord record; parser.next(record);) records.push_back(record);
    return records;
}

std::string read_text_file(const std::string& path) {
    // The system call takes a C string and would stop at the NUL, opening a file of a shorter
    // name.
    if (path.find('\0') != std::string::npos)
        throw InputError({path, 0}, "the file name holds a NUL byte");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw InputError({path, 0},
                         std::string("cannot open the file (") + std::strerror(errno) + ")");
    std::ostringstream text;
    // An empty file sets the failbit of `text`, since nothing is inserted, but str() still returns
    // the empty string.
    text << in.rdbuf();
    return text.str();
}

std::vector<CsvRecord> read_csv_file(const std::string& path) {
    return parse_csv(read_text_file(path), path);
}

// Example: a,"b" holds a comma and quotes, so it is written as "a,""b""".
std::string quoted_csv_field(std::string_view value) {
    const bool needs_quotes =
        value.find_first_of(",\"\r\n") != std::string_view::npos ||
        (!value.empty() && (is_blank(value.front()) || is_blank(value.back())));
    if (!needs_quotes) return std::string(value);
    std::string s = "\"";
    for (char c : value) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + "\"";
}

std::string csv_line(const std::vector<std::string>& fields) {
    std::string s;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) s += ',';
        s += quoted_csv_field(fields[k]);
    }
    return s;
}

}  // namespace quarn
