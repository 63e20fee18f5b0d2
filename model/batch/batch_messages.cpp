// The look at a row's file and the shortening of messages.
#include "model/batch/batch_messages.h"

#include <fstream>

namespace quarn {
namespace {

// Bytes read from a file's start to judge it.
constexpr std::size_t head_size = 4096;
// A first line longer than this is no line of a parameter, forcing or observation file.
constexpr std::size_t longest_first_line = 300;
// Characters of a file quoted in a message about a file that does not look right.
constexpr std::size_t excerpt_length = 12;
// Characters of a file name in a message, and of a whole message.
constexpr std::size_t path_length = 120;
constexpr std::size_t message_length = 600;

const char* kind_name(RowFileKind kind) {
    switch (kind) {
        case RowFileKind::parameters:
            return "a parameter file (par.inf)";
        case RowFileKind::forcing:
            return "a forcing file";
        case RowFileKind::observations:
            return "an observation file";
    }
    return "";
}

// The characters the first line of a file of the kind is made of.
bool allowed_in_first_line(RowFileKind kind, unsigned char c) {
    if (c == ' ' || c == '\t' || c == '\r') return true;
    const bool digit = c >= '0' && c <= '9';
    switch (kind) {
        case RowFileKind::parameters:
            return digit || c == '-' || c == '+';
        case RowFileKind::forcing:
            return digit || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || c == ',';
        case RowFileKind::observations:
            // A header of column names; a byte-order mark is let through.
            return digit || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                   c == ',' || c == ';' || c == '"' || c >= 0x80;
    }
    return false;
}

}  // namespace

std::string unexpected_file_problem(const std::string& path, RowFileKind kind) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string head(head_size, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    const std::string intro = "the file does not look like " + std::string(kind_name(kind));
    for (const char c : head) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7f)
            return intro + ": its start is binary data, not text";
    }
    const std::size_t end = head.find('\n');
    const std::string_view line =
        std::string_view(head).substr(0, end == std::string::npos ? head.size() : end);
    if (line.size() > longest_first_line)
        return intro + ": its first line is over " + std::to_string(longest_first_line) +
               " bytes long";
    for (const char c : line)
        if (!allowed_in_first_line(kind, static_cast<unsigned char>(c)))
            return intro + ": its first line begins \"" +
                   printable_text(line.substr(0, excerpt_length)) +
                   (line.size() > excerpt_length ? "...\"" : "\"");
    return "";
}

std::string short_message(const InputError& error) {
    std::string message = error.what();
    const std::string file = printable_text(error.where.file);
    if (file.size() > path_length && message.compare(0, file.size(), file) == 0)
        message = shortened_text(error.where.file, path_length) + message.substr(file.size());
    return shortened_text(message, message_length);
}

void refuse_nul_in_path(const std::string& path, const InputPlace& where,
                        const std::string& field) {
    const std::size_t at = path.find('\0');
    if (at != std::string::npos)
        throw InputError(where, field, "a path without a NUL byte",
                         "a NUL byte after " + quoted_text(path.substr(0, at)));
}

}  // namespace quarn
