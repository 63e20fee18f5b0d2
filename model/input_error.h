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

// The text in double quotes, with control characters shown as \xNN and cut to 60 characters.
std::string quoted_text(std::string_view text);

}  // namespace quarn
