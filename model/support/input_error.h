// The one error type for bad input files: where it happened, what was wanted, what was found.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quarn {

struct InputPlace {
    std::string file;  // file name as the user gave it
    long line = 0;     // 1-based; 0 when the failure concerns the whole file
    long record = 0;   // 1-based record of a table in memory (no line), else 0
};

// Prints like: par.inf:12: time step: expected a number, found "5.6tz"
// or, for a whole-file failure: par.inf: cannot open the file (No such file or directory)
// or, for a record of a table in memory: forcing table, record 4: dew point: expected ...
// The printed message is made printable (printable_text); the fields keep the raw texts.
class InputError : public std::runtime_error {
public:
    // `found` is a description such as quoted_text("5.6tz") or "the end of the file".
    InputError(InputPlace where, std::string field, std::string expected, std::string found);
    // A failure of the whole file, or one that is not about a single value.
    InputError(InputPlace where, std::string message);

    InputPlace where;
    std::string field;
    std::string expected;
    std::string found;
};

// The same error with `note` appended to its message (for example where a file name came from).
InputError with_note(const InputError& error, const std::string& note);

// The text in double quotes, with control characters shown as \xNN and cut to 60 characters.
std::string quoted_text(std::string_view text);

// The text with every byte that does not print shown as \xNN: control characters (NUL,
// escape sequences, line ends) and bytes that are not part of valid UTF-8 (binary garbage).
// Valid UTF-8 text passes unchanged, so a report never carries a NUL or a terminal command.
std::string printable_text(std::string_view text);

// The text made printable as printable_text does, and when it has more than `limit`
// characters, shortened to its first and last characters around "...": a long path keeps
// its start and its file name, a huge table cell does not fill a message.
std::string shortened_text(std::string_view text, std::size_t limit = 100);

}  // namespace quarn
