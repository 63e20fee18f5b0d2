// Message building of InputError.
#include "model/support/input_error.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quarn {
namespace {

std::string place_prefix(const InputPlace& where) {
    std::string s = where.file;
    if (where.line > 0) {
        s += ":" + std::to_string(where.line);
    } else if (where.record > 0) {
        s += ", record " + std::to_string(where.record);
    }
    return s + ": ";
}

}  // namespace

InputError::InputError(InputPlace where_, std::string field_, std::string expected_,
                       std::string found_)
    : std::runtime_error(printable_text(place_prefix(where_) + field_ + ": expected " + expected_ +
                                        ", found " + found_)),
      where(std::move(where_)),
      field(std::move(field_)),
      expected(std::move(expected_)),
      found(std::move(found_)) {}

InputError::InputError(InputPlace where_, std::string message)
    : std::runtime_error(printable_text(place_prefix(where_) + message)),
      where(std::move(where_)) {}

InputError with_note(const InputError& error, const std::string& note) {
    if (!error.field.empty()) {
        return InputError(error.where, error.field, error.expected, error.found + note);
    }
    const std::string message = error.what();
    const std::string prefix = printable_text(place_prefix(error.where));
    const std::size_t skip = message.compare(0, prefix.size(), prefix) == 0 ? prefix.size() : 0;
    return InputError(error.where, message.substr(skip) + note);
}

namespace {

// Length of the valid UTF-8 sequence at the start of `text` (2 to 4 bytes), or 0 when the
// first byte does not begin one. Overlong forms and surrogates are not valid.
std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < n || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return n;
}

// Appends the text escaped; stops after `limit` characters and appends "..." when more follow.
void append_printable(std::string& s, std::string_view text, std::size_t limit) {
    std::size_t shown = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (shown == limit) {
            s += "...";
            return;
        }
        const auto u = static_cast<unsigned char>(text[i]);
        std::size_t n = 1;
        if (u >= 0x80) n = utf8_sequence_length(text.substr(i));
        if (u < 0x20 || u == 0x7f || n == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            s += hex;
            n = 1;
        } else {
            s.append(text.data() + i, n);
        }
        i += n;
        ++shown;
    }
}

}  // namespace

std::string quoted_text(std::string_view text) {
    std::string s = "\"";
    append_printable(s, text, 60);
    return s + "\"";
}

std::string shortened_text(std::string_view text, std::size_t limit) {
    // Counted in characters, not bytes, so a cut never splits a UTF-8 sequence or an escape;
    // only the two ends are scanned, so a cell of megabytes costs little.
    const auto length = [&](std::size_t i) {
        const auto u = static_cast<unsigned char>(text[i]);
        const std::size_t n = u >= 0x80 ? utf8_sequence_length(text.substr(i)) : 1;
        return n == 0 ? std::size_t(1) : n;
    };
    const std::size_t head = limit / 3, tail = limit - head;
    std::size_t head_end = 0, count = 0;
    for (std::size_t i = 0; i < text.size() && count <= limit; i += length(i), ++count)
        if (count == head) head_end = i;
    if (count <= limit) return printable_text(text);
    // Character starts in the last part, scanned from a byte that begins a character.
    std::size_t from = text.size() > 4 * tail ? text.size() - 4 * tail : 0;
    while (from > head_end && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
    std::vector<std::size_t> starts;
    for (std::size_t i = from; i < text.size(); i += length(i)) starts.push_back(i);
    const std::size_t tail_begin =
        std::max(head_end, starts.size() > tail ? starts[starts.size() - tail] : from);
    std::string s;
    append_printable(s, text.substr(0, head_end), std::string_view::npos);
    s += "...";
    append_printable(s, text.substr(tail_begin), std::string_view::npos);
    return s;
}

std::string printable_text(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    append_printable(s, text, std::string_view::npos);
    return s;
}

}  // namespace quarn
