// Messages of a batch about the files its rows name: short, printable, and never a copy of a
// file that is not what the row says it is (a row may name any readable file).
#pragma once

#include <string>

#include "model/support/input_error.h"

namespace quarn {

// What a row's file should be, for the look at its start.
enum class RowFileKind { parameters, forcing, observations };

// When the start of the file at `path` does not look like a file of `kind` (binary data, a
// first line over a few hundred bytes, or a first line of other characters than the kind's
// first line has), a description of it, quoting at most a dozen printable characters; ""
// when it looks right or cannot be read (the reader then says why).
std::string unexpected_file_problem(const std::string& path, RowFileKind kind);

// The error's message for a summary or a console line: its file named once, shortened when
// long, and the whole message shortened when it is longer than a few hundred characters.
std::string short_message(const InputError& error);

// Throws InputError naming `where` and `field` when `path` holds a NUL byte, which would cut
// the path when it reaches the system.
void refuse_nul_in_path(const std::string& path, const InputPlace& where, const std::string& field);

}  // namespace quarn
