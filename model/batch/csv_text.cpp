// Reading and writing comma-separated text.
#include "model/batch/csv_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "model/input_error.h"

namespace quarn {
namespace {

// Parses comma-separated text into records in a single pass over its characters, and formats
// fields back into a line. Two flags, `quoted` and `after_quote`, hold the parser's state within a
// field, and two local closures finish a field or a record and reset that state. The formatter
// quotes values with commas, quotes, line breaks or outer blanks, so that the parser gives them
// back unchanged. Only space and tab count as blanks, since line breaks end records.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// An empty line parses to one empty field and is dropped; a line holding just "," has two empty
// fields and is kept.
bool all_blank(const std::vector<std::string>& fields) {
    return fields.size() == 1 && fields[0].empty();
}

}  // namespace

std::vector<CsvRecord> parse_csv(std::string_view text, const std::string& file) {
    std::vector<CsvRecord> records;
    CsvRecord current;
    current.line = 1;
    long line = 1;
    std::string field;         // characters of the field so far (unquoted: untrimmed)
    bool quoted = false;       // the field began with a quote
    bool after_quote = false;  // its closing quote has been seen
    std::size_t i = 0;

    auto end_field = [&] {
        // Quoted text keeps its outer blanks, unquoted text loses them.
        current.fields.push_back(quoted ? field : trimmed(field));
        field.clear();
        quoted = after_quote = false;
    };
    // `line` must be advanced before this is called, because the next record takes its starting
    // line from it.
    auto end_record = [&] {
        end_field();
        if (!all_blank(current.fields)) records.push_back(std::move(current));
        current = CsvRecord{};
        current.line = line;
    };

    while (i < text.size()) {
        const char c = text[i];
        // Commas and line breaks are plain text in here, and a doubled quote stands for one:
        // "a""b" gives a"b. A line break moves `line` on but not `current.line`, so the record
        // keeps the line it began on.
        if (quoted && !after_quote) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    after_quote = true;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            ++i;
            continue;
        }
        if (c == ',') {
            end_field();
        } else if (c == '\n' || c == '\r') {
            // Takes \r\n as one line end; as two it would count the line twice. A lone \r ends a
            // record too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++line;
            end_record();
        } else if (after_quote) {
            if (!is_blank(c))
                throw InputError({file, line}, "a field in quotes",
                                 "a comma or the end of the line after its closing quote",
                                 quoted_text(text.substr(i, 1)));
        } else if (c == '"' && trimmed(field).empty()) {
            // Drops the blanks before the opening quote. A quote after other text, as in 5"x, does
            // not open anything and is kept as a character.
            field.clear();
            quoted = true;
        } else {
            field += c;
        }
        ++i;
    }
    // Reports the line where the record began, as `line` has by now run on to the end of the text.
    if (quoted && !after_quote)
        throw InputError({file, current.line}, "a field in quotes", "its closing quote",
                         "the end of the file");
    // Finishes a last line that has no line break. After a final line break this makes one empty
    // field, which is dropped.
    end_field();
    if (!all_blank(current.fields)) records.push_back(std::move(current));
    return records;
}

std::vector<CsvRecord> read_csv_file(const std::string& path) {
    // Binary mode leaves line ends as they are in the file, for the parser to handle.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw InputError({path, 0},
                         std::string("cannot open the file (") + std::strerror(errno) + ")");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_csv(text.str(), path);
}

std::string csv_field(std::string_view value) {
    // Outer blanks need quotes because the parser would trim them. The empty test must come before
    // front() and back(), which need a character.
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
        s += csv_field(fields[k]);
    }
    return s;
}

}  // namespace quarn
