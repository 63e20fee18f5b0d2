// Tokenising and value conversion for both doors of the free-form reader.
#include "model/formats/free_form_reader.h"

#include "model/formats/number_syntax.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Turns lines from a LineSource into typed values for two kinds of read. Line reads fetch a fresh
// line, step to its first value and convert it there; record reads let record_loop walk across
// separators and lines, trying scan_value on each value before falling back to read_token. Both
// kinds share line_, pos_ and the source's line count, so each read starts where the last left the
// source, and skipping or adding one shifts all that follow. Failures leave as InputError with the
// field and line.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

const char* expected_for(ValueKind kind) {
    return kind == ValueKind::whole32 ? "a whole number" : "a number";
}

}  // namespace

FreeFormReader::FreeFormReader(std::string file_name) : lines_(std::move(file_name)) {}

FreeFormReader::FreeFormReader(std::string file_name, const std::string& open_path)
    : lines_(std::move(file_name), open_path) {}

FreeFormReader::FreeFormReader(LineSource::FromText from_text, std::string file_name,
                               std::string text)
    : lines_(from_text, std::move(file_name), std::move(text)) {}

bool FreeFormReader::next_line() {
    pos_ = 0;
    if (!lines_.next_line(line_)) {
        // Dropping the old line keeps rest_of_line and current_line from handing out stale text
        // after the end of the file.
        line_ = {};
        return false;
    }
    return true;
}

void FreeFormReader::fail(std::string_view field, const char* expected, std::string found) const {
    throw InputError({lines_.file_name(), lines_.line_number()}, std::string(field), expected,
                     std::move(found));
}

void FreeFormReader::fail_at_end(std::string_view field, const char* expected) const {
    // The value was expected on the line after the last one read, hence the + 1.
    throw InputError({lines_.file_name(), lines_.line_number() + 1}, std::string(field), expected,
                     "the end of the file");
}

double FreeFormReader::parse_value(std::string_view field, ValueKind kind,
                                   std::string_view token) const {
    NumberParse r;
    double value = 0;
    switch (kind) {
        case ValueKind::whole32: {
            int v = 0;
            r = parse_whole32(token, v);
            value = v;
            break;
        }
        case ValueKind::real32: {
            float v = 0;
            r = parse_real32(token, v);
            value = v;
            break;
        }
        default:
            r = parse_real64(token, value);
            break;
    }
    // Tested before the general failure below, which would also catch it but report a number that
    // is too large as not being a number.
    if (r == NumberParse::out_of_range) {
        fail(field,
             kind == ValueKind::whole32 ? "a whole number within 32 bits" : "a number within range",
             quoted_text(token));
    }
    if (r != NumberParse::ok) fail(field, expected_for(kind), quoted_text(token));
    return value;
}

bool FreeFormReader::scan_value(ValueKind kind, double& value) {
    const char* first = line_.data() + pos_;
    const char* last = line_.data() + line_.size();
    const char* stop;
    switch (kind) {
        case ValueKind::whole32: {
            int v = 0;
            stop = scan_whole32_prefix(first, last, v);
            value = v;
            break;
        }
        case ValueKind::real32: {
            float v = 0;
            stop = scan_real32_prefix(first, last, v);
            value = v;
            break;
        }
        default:
            return scan_real64(value, ExponentLetters::e_or_d);
    }
    // The value is the whole token only when a separator or the line end follows.
    if (stop == nullptr || (stop != last && !ends_value(*stop))) return false;
    pos_ = static_cast<std::size_t>(stop - line_.data());
    return true;
}

double FreeFormReader::read_token(std::string_view field, ValueKind kind) {
    const std::size_t start = pos_;
    const std::string_view token = cut_token();
    pos_ = start;  // a failure reports the line with the read position on the token
    const double value = parse_value(field, kind, token);
    pos_ = start + token.size();
    return value;
}

// Blank lines are passed over, but a comma is not, unlike in record reads: it counts as the start
// of the value.
bool FreeFormReader::seek_line_value() {
    for (;;) {
        if (!next_line()) return false;
        while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
        if (pos_ < line_.size()) return true;
    }
}

double FreeFormReader::read_line_value(std::string_view field, ValueKind kind) {
    if (!seek_line_value()) fail_at_end(field, expected_for(kind));
    value_line_ = lines_.line_number();
    if (line_[pos_] == '/') return 0;
    return read_token(field, kind);
}

double FreeFormReader::read_number(std::string_view field) {
    return read_line_value(field, ValueKind::real64);
}

float FreeFormReader::read_real32(std::string_view field) {
    // The narrowing loses nothing: the text was already rounded to a float and only widened to
    // travel as a double.
    return static_cast<float>(read_line_value(field, ValueKind::real32));
}

int FreeFormReader::read_whole_number(std::string_view field) {
    return static_cast<int>(read_line_value(field, ValueKind::whole32));
}

std::string FreeFormReader::read_text(std::string_view field, std::size_t width) {
    // Uses next_line rather than seek_line_value, so an empty line is a valid answer and gives "".
    if (!next_line()) fail_at_end(field, "a line of text");
    value_line_ = lines_.line_number();
    std::string_view text = line_.substr(0, width);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

void FreeFormReader::read_character(std::string_view field) {
    if (!seek_line_value()) fail_at_end(field, "a character");
    // pos_ stays on the character, which is how rest_of_line can return it.
    value_line_ = lines_.line_number();
}

void FreeFormReader::skip_line(std::string_view field) {
    if (!next_line()) fail_at_end(field, "a line");
    value_line_ = lines_.line_number();
}

bool FreeFormReader::read_record(const RecordField* fields, int count, double* values) {
    const int taken = record_loop(
        count,
        [&](int v) {
            if (!scan_value(fields[v].kind, values[v]))
                values[v] = read_token(fields[v].name, fields[v].kind);
        },
        [&](int v) {
            // Thrown directly because fail_at_end would name the line after the last one read;
            // this names the line where the incomplete record began.
            throw InputError({lines_.file_name(), record_line_}, std::string(fields[v].name),
                             expected_for(fields[v].kind), "the end of the file");
        });
    // A slash before the first value gives 0 taken, still a record, with all of `values`
    // unchanged; only -1 means none was left.
    return taken >= 0;
}

}  // namespace quarn
