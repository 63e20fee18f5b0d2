// Number lines of "par.inf" followed by more digits.
#include "model/check/parameter_lines.h"

#include <string_view>

#include "model/formats/line_source.h"
#include "model/formats/parameter_set.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

std::size_t skip_blanks(std::string_view s, std::size_t i) {
    while (i < s.size() && is_blank(s[i])) ++i;
    return i;
}

// True when the text after a value starts (after blanks, one comma and blanks, or a point)
// with a digit: the rest of a number the reader cut short.
bool looks_like_more_number(std::string_view rest) {
    std::size_t i = skip_blanks(rest, 0);
    if (i < rest.size() && rest[i] == ',') i = skip_blanks(rest, i + 1);
    if (i < rest.size() && rest[i] == '.') ++i;
    return i < rest.size() && is_digit(rest[i]);
}

}  // namespace

void check_parameter_lines(const std::string& par_path, const std::string& shown_name,
                           std::vector<CheckFinding>& findings) {
    try {
        LineSource lines(par_path);
        std::string_view line;
        // The lines as the reader takes them (parameter_table): a number after any blank
        // lines, a whole text line, or a character after any blank lines (not judged here).
        for (const ParameterInfo& p : parameter_table()) {
            if (!lines.next_line(line)) return;
            if (p.read == ParameterRead::text) continue;
            std::size_t start = skip_blanks(line, 0);
            while (start == line.size()) {  // a blank line: the value comes from the next
                if (!lines.next_line(line)) return;
                start = skip_blanks(line, 0);
            }
            if (p.read != ParameterRead::number || line[start] == '/') continue;
            std::size_t end = start;
            while (end < line.size() && !ends_value(line[end])) ++end;
            const std::string_view rest = line.substr(end);
            if (!looks_like_more_number(rest)) continue;
            findings.push_back(
                {FindingSeverity::warning,
                 shown_name + ":" + std::to_string(lines.line_number()) + ": " + p.field +
                     ": the line " + quoted_text(line) + " is read as " +
                     quoted_text(line.substr(start, end - start)) +
                     ", and the rest of the line is ignored; a decimal comma? write a decimal "
                     "point"});
        }
    } catch (const InputError&) {
        // The parameter file was read once already; a failure now changes nothing.
    }
}

}  // namespace quarn
