// Message building of InputError.
#include "model/input_error.h"

#include <cstdio>

namespace quarn {
namespace {

// Builds the message of an input error once, at construction, and keeps its parts as separate
// fields for callers. A line number takes precedence over a record number, and with neither the
// prefix is the file name alone.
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

// The base class is initialised before the members, so the message is put together while the
// arguments still hold their text; the moves come afterwards.
InputError::InputError(InputPlace where_, std::string field_, std::string expected_,
                       std::string found_)
    : std::runtime_error(place_prefix(where_) + field_ + ": expected " + expected_ + ", found " +
                         found_),
      where(std::move(where_)),
      field(std::move(field_)),
      expected(std::move(expected_)),
      found(std::move(found_)) {}

InputError::InputError(InputPlace where_, std::string message)
    : std::runtime_error(place_prefix(where_) + message), where(std::move(where_)) {}

std::string quoted_text(std::string_view text) {
    constexpr std::size_t limit = 60;
    std::string s = "\"";
    std::size_t shown = 0;
    for (char c : text) {
        // Checked before appending, so exactly 60 characters appear without dots. An escaped
        // character counts as one, though it prints as four.
        if (shown == limit) {
            s += "...";
            break;
        }
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            s += hex;
        } else {
            s += c;
        }
        ++shown;
    }
    return s + "\"";
}

}  // namespace quarn
