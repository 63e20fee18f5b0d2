// The checks made before a program writes a file into a folder it fills (a batch's summary
// and run folders, a calibration's output folder): nothing is written through a link, into
// what is not a plain file, or into a file that has another name.
#pragma once

#include <sys/stat.h>

#include <ext/stdio_filebuf.h>
#include <ostream>
#include <string>

namespace quarn {

// Why a name whose lstat is `status` must not be written, as the text after its path ("the
// summary file is a symbolic link, ..."; `what` says what the file is for); "" when it may be
// written: a symbolic link, anything that is not a plain file (a folder, a pipe, a device, a
// socket), and a plain file with more than one name (a hard link: writing it would change the
// other name's file too) are refused.
std::string unsafe_output_problem(const struct stat& status, const std::string& what);

// Lstat of a name to be written, into `status`: false when the name is missing. Throws
// InputError naming `path` when the name cannot be looked at ("cannot look at <what> (...)").
bool look_at_target(const std::string& path, const std::string& what, struct stat& status);

// look_at_target, then refuses what is a symbolic link or not a plain file: throws InputError
// naming `path` with `link_refusal` or `not_plain_refusal` (each caller says it in its own
// words). False when the name is missing, true when it is a plain file (`status` filled).
bool look_at_plain_target(const std::string& path, const std::string& what,
                          const std::string& link_refusal, const std::string& not_plain_refusal,
                          struct stat& status);

// Throws InputError naming `path` when it exists and unsafe_output_problem refuses it. A
// missing name passes.
void refuse_unsafe_output(const std::string& path, const std::string& what);

// Opens `path` for writing, creating it when missing, after refuse_unsafe_output; the open
// follows no link and waits for no pipe, and what it opened is checked again (a name
// swapped in between is refused). The file keeps its contents (truncate it when it is to be
// written anew). Returns the descriptor, to be closed by the caller.
int open_output(const std::string& path, const std::string& what);

// A binary output stream on `path`, opened by open_output and emptied, for writers that stream
// their lines (a calibration's evaluations). Throws InputError as open_output does.
class GuardedOutput : public std::ostream {
public:
    GuardedOutput(const std::string& path, const std::string& what);
    GuardedOutput(const GuardedOutput&) = delete;
    GuardedOutput& operator=(const GuardedOutput&) = delete;
    // Writes what is buffered and closes the file; false when the system refused some data
    // (a full disk) now or before.
    bool close();

private:
    __gnu_cxx::stdio_filebuf<char> buffer_;
};

}  // namespace quarn
