// Multi-line records and decimal commas of forcing files.
#include "model/check/record_layout.h"

#include <string_view>

#include "model/formats/line_source.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Looks at forcing records as text, in two independent ways. RecordLayout is told where each
// record starts and ends, keeps two counts and the message for the first long record, and judges
// only in report, when the counts are complete. find_decimal_commas reads the file again by
// itself: it cuts each line at the slash, looks for a comma between digits, and then uses the
// number and spacing of the values to tell a decimal comma from a separator.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The text of the line up to a slash, which ends a record.
std::string_view before_slash(std::string_view line) {
    const std::size_t slash = line.find('/');
    return slash == std::string_view::npos ? line : line.substr(0, slash);
}

// Position of the first comma with a digit on both sides, or npos.
std::size_t comma_between_digits(std::string_view text) {
    // Both neighbours of i must exist, so the first and last characters are left out. Testing i +
    // 1 instead of size() - 1 avoids a wraparound on an empty text.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == ',' && is_digit(text[i - 1]) && is_digit(text[i + 1])) return i;
    }
    return std::string_view::npos;
}

struct Tokens {
    int count = 0;
    bool blank_between = false;  // two values stand apart by blanks or tabs only
};

// Commas and blanks both separate values, and a run of them counts as one gap. "-73,5 12" gives
// three values, with blank_between set by the gap before 12; "1, 2" leaves it unset, because its
// gap holds a comma.
Tokens tokens_of(std::string_view text) {
    Tokens t;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        bool comma = false;
        while (i < text.size() && (is_blank(text[i]) || text[i] == ',')) {
            if (text[i] == ',') comma = true;
            ++i;
        }
        if (i == text.size()) break;
        // The test of count keeps an indented first value from passing for a blank gap between
        // values.
        if (t.count > 0 && i > start && !comma) t.blank_between = true;
        ++t.count;
        while (i < text.size() && !is_blank(text[i]) && text[i] != ',') ++i;
    }
    return t;
}

// The blank-free stretch of text around position `at`.
std::string_view word_around(std::string_view text, std::size_t at) {
    // Only blanks end the word, so the comma stays inside: in "-73,5 12" the comma at 3 gives
    // "-73,5".
    std::size_t first = at, last = at;
    while (first > 0 && !is_blank(text[first - 1])) --first;
    while (last < text.size() && !is_blank(text[last])) ++last;
    return text.substr(first, last - first);
}

}  // namespace

void RecordLayout::add(long record, long first_line, long last_line) {
    if (last_line <= first_line) {
        ++one_line_records_;
        return;
    }
    // The message is built for the first long record only; later ones just raise the count.
    if (longer_records_++ == 0) {
        first_longer_ = file_name_ + ":" + std::to_string(first_line) + ": record " +
                        std::to_string(record) + " runs over lines " + std::to_string(first_line) +
                        " to " + std::to_string(last_line) +
                        ", while the other records hold one line each: a value is probably "
                        "missing on line " +
                        std::to_string(first_line) +
                        ", and the record takes its last values from the next line";
    }
}

void RecordLayout::report(std::vector<CheckFinding>& findings) const {
    // Long records count as slips only while they are the minority: 2 among 100 one-line records
    // give a warning, 3 beside 3 give none.
    if (longer_records_ == 0 || longer_records_ >= one_line_records_) return;
    std::string text = first_longer_;
    if (longer_records_ > 1) text += " (" + std::to_string(longer_records_) + " records like this)";
    findings.push_back({FindingSeverity::warning, text});
}

void find_decimal_commas(const std::string& path, const std::string& file_name, int columns,
                         std::vector<CheckFinding>& findings) {
    CountedFinding commas(FindingSeverity::warning, "lines");
    try {
        LineSource lines(path);
        std::string_view line;
        while (lines.next_line(line)) {
            const std::string_view text = before_slash(line);
            const std::size_t at = comma_between_digits(text);
            if (at == std::string_view::npos) continue;
            const Tokens t = tokens_of(text);
            // A line separated by commas throughout, with no more values than a record has
            // columns, is taken as plain separators. With 7 columns, "1,2,3" passes, while "-73,5
            // 12" is noted for its blank gap.
            if (!t.blank_between && t.count <= columns) continue;
            commas.note(file_name, lines.line_number(),
                        "a comma between digits in " + quoted_text(word_around(text, at)) +
                            ": the comma separates values, so a decimal comma splits one value "
                            "in two and shifts the rest of the record; write a decimal point");
        }
    } catch (const InputError&) {
        // Reported by the record reading.
    }
    // Stands after the catch, so lines noted before a reading failure are still reported.
    commas.report(findings);
}

}  // namespace quarn
