// The free-form reader of the model's input files, with its two front doors: the line reads of
// the parameter file and the record reads of the forcing files.
#pragma once

#include <string>
#include <string_view>

#include "model/formats/line_source.h"
#include "model/formats/number_syntax.h"

namespace quarn {

// How one value of a record is read.
enum class ValueKind {
    whole32,  // a whole number without decimal point or exponent, 32 bits
    real32,   // a number rounded to a 32-bit float (stored widened, exactly)
    real64,   // a number as a double
};

struct RecordField {
    std::string_view name;  // for error reports, e.g. "air temperature"
    ValueKind kind;
};

// How a lenient record read ended.
struct RecordTextsEnd {
    int values = 0;          // value texts handed over (a slash may end the record early)
    bool cut_short = false;  // the file ended inside the record
};

// Every failure throws InputError with the file name, the 1-based line and the offending text.
class FreeFormReader {
public:
    explicit FreeFormReader(std::string file_name);  // throws InputError when it cannot open
    // Opens `open_path` (when not empty) and names the file `file_name` in messages.
    FreeFormReader(std::string file_name, const std::string& open_path);
    // Reads `text` held in memory; `file_name` only names it in messages.
    FreeFormReader(LineSource::FromText, std::string file_name, std::string text);

    const std::string& file_name() const { return lines_.file_name(); }
    void close() { lines_.close(); }

    // --- Line reads: each starts on a new line. ---
    // A number. Leading blanks and tabs are skipped; the value ends at a blank, tab, comma,
    // slash or the end of the line, and the rest of the line is ignored. A slash in place of
    // the value gives 0. An empty or blank line does not satisfy the read: the value is taken
    // from the next line, so every later read then comes one line late.
    double read_number(std::string_view field);
    // As read_number, rounded once from the text to a 32-bit float.
    float read_real32(std::string_view field);
    // As read_number, but the value must be a whole number within 32 bits.
    int read_whole_number(std::string_view field);
    // The whole line cut to `width` characters, with trailing blanks removed.
    std::string read_text(std::string_view field, std::size_t width = 200);
    // A one-character value (skips empty lines like read_number); the value is dropped.
    void read_character(std::string_view field);
    // Skips one line whatever it holds.
    void skip_line(std::string_view field);
    // The current line from the read position: after read_character the character and what
    // follows it, after skip_line the whole line.
    std::string_view rest_of_line() const { return line_.substr(pos_); }
    // The whole line of the last read.
    std::string_view current_line() const { return line_; }
    // Line that held the value of the last line read.
    long value_line() const { return value_line_; }

    // --- Record reads. ---
    // Reads `count` values into `values`, starting on a new line. Values are separated by
    // blanks, tabs or commas; empty and blank lines are skipped; a record continues on the
    // next line when a line holds too few values; values after the last one are ignored.
    // A slash ends the record early and leaves the values not yet read unchanged.
    // Returns false when the file ends before the record's first value.
    bool read_record(const RecordField* fields, int count, double* values);
    // The lenient door, for counting a file's records as read_record reads them whatever
    // their values: cuts the next record of `count` values by exactly the rules of
    // read_record, but refuses no value. A value that is a plain number by the fast path of
    // read_record (with the exponent letters `letters`) is stored in values[index]; the text
    // of any other goes to other_text(index, text, line) (1-based line; the view is valid
    // during the call only), which stores what it makes of it. Values after a slash stay
    // unchanged. A record that the end of the file cuts short still counts
    // (end.cut_short). Returns false when the file ends before the record's first value.
    template <typename OtherText>
    bool read_record_values(int count, double* values, ExponentLetters letters,
                            OtherText&& other_text, RecordTextsEnd& end) {
        end = RecordTextsEnd{};
        const int taken = record_loop(
            count,
            [&](int v) {
                if (!scan_real64(values[v], letters))
                    other_text(v, cut_token(), lines_.line_number());
            },
            [&](int) { end.cut_short = true; });
        if (taken < 0) return false;
        end.values = taken;
        return true;
    }
    // Line on which the last record started.
    long record_line() const { return record_line_; }
    // The line source, for its settings (LineSource::refuse_lines_over).
    LineSource& lines() { return lines_; }
    // Number of lines read so far.
    long lines_read() const { return lines_.line_number(); }

private:
    bool next_line();
    [[noreturn]] void fail(std::string_view field, const char* expected, std::string found) const;
    [[noreturn]] void fail_at_end(std::string_view field, const char* expected) const;
    double read_line_value(std::string_view field, ValueKind kind);
    double parse_value(std::string_view field, ValueKind kind, std::string_view token) const;
    // The token at the read position, up to a separator (blank, tab, comma, slash) or the
    // line end; moves past it.
    std::string_view cut_token() {
        std::size_t end = pos_;
        while (end < line_.size() && !ends_value(line_[end])) ++end;
        const std::string_view token = line_.substr(pos_, end - pos_);
        pos_ = end;
        return token;
    }
    // The real64 fast path of scan_value, with the given exponent letters.
    bool scan_real64(double& value, ExponentLetters letters) {
        const char* first = line_.data() + pos_;
        const char* last = line_.data() + line_.size();
        const char* stop = scan_real64_prefix(first, last, value, letters);
        if (stop == nullptr || (stop != last && !ends_value(*stop))) return false;
        pos_ = static_cast<std::size_t>(stop - line_.data());
        return true;
    }
    static bool is_record_separator(char c) { return c == ' ' || c == '\t' || c == ','; }
    static bool ends_value(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
    // The record loop of both record reads: a record starts on a new line; for each of
    // `count` values skips separators and empty lines, stops at a slash, and calls take(v)
    // with the read position on the value, which take moves past it. When the file ends
    // inside the record, cut_short(v) is called and the record ends. Returns the number of
    // values taken, or -1 when the file ends before the first value.
    template <typename Take, typename CutShort>
    int record_loop(int count, Take take, CutShort cut_short) {
        bool started = false;  // every record starts on a new line
        int v = 0;
        for (; v < count; ++v) {
            for (;;) {
                if (started) {
                    while (pos_ < line_.size() && is_record_separator(line_[pos_])) ++pos_;
                    if (pos_ < line_.size()) break;
                }
                if (!next_line()) {
                    if (v == 0) return -1;
                    cut_short(v);
                    return v;
                }
                started = true;
            }
            if (v == 0) record_line_ = lines_.line_number();
            if (line_[pos_] == '/') break;
            take(v);
        }
        // The rest of the line is ignored.
        pos_ = line_.size();
        return v;
    }
    // The value of the token at the read position (up to a separator or the line end), by
    // the general path; moves past it. Throws InputError when it is not a valid value.
    double read_token(std::string_view field, ValueKind kind);
    // The common case of a record value: a plain number up to a separator, converted in one
    // pass. On success stores it and moves past it; false leaves the value and the position
    // untouched for the general path.
    bool scan_value(ValueKind kind, double& value);
    // Skips to the first value of a line read; false at the end of the file.
    bool seek_line_value();

    LineSource lines_;
    std::string_view line_;  // the current line
    std::size_t pos_ = 0;    // read position within line_
    long value_line_ = 0;
    long record_line_ = 0;
};

}  // namespace quarn
