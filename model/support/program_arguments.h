// The command line of the console programs: none for a run, --help and --version.
#pragma once

#include <cstdio>

namespace quarn {

class StandardConsole;

struct ProgramDescription {
    const char* name;     // "1qn"
    const char* purpose;  // one line, what a run does
    const char* usage;    // further lines of the usage text, each ended by '\n'
};

// The further usage lines of a program that takes no argument but --help and --version.
constexpr const char* help_and_version_usage =
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

// Decides on the arguments before anything else is done. With no argument returns -1: the
// program goes on with its work. With "--help" or "--version" prints the usage or the
// version to `out` and returns 0 (1, with a line on `err`, when `out` cannot take it); any
// other argument prints what is wrong and the usage to
// `err` and returns 2. A program returns a value other than -1 at once from main, without
// reading or writing any file.
int handle_program_arguments(int argc, const char* const* argv, const ProgramDescription& program,
                             std::FILE* out, std::FILE* err);

// The start of main in the console programs 1qn and check, before any file is opened: gives
// each closed standard stream the null device (so that no console line lands in a result file
// that took descriptor 1), ignores SIGPIPE (a closed console, the front end that started us
// having gone, must not end the run) and decides on the arguments as above. Returns -1 when the
// program goes on with its work, otherwise the exit status to return at once (2 when the null
// device cannot be opened).
int start_console_program(int argc, const char* const* argv, const ProgramDescription& program);

// The whole main of a console program: start_console_program, then (when the program goes on)
// `work` on the standard console, whose status main returns.
int run_console_program(int argc, const char* const* argv, const ProgramDescription& program,
                        int (*work)(StandardConsole& console));

// The version of the programs, as "--version" shows it.
const char* program_version();

// The end of a program's answer to "--help" or "--version" on `out`: 0 when all of it was
// written, else 1 and a line on `err` naming the program and the error (a full disk, a closed
// pipe), so that a script never takes a lost text for a good one.
int finish_printed_answer(std::FILE* out, std::FILE* err, const char* program);

}  // namespace quarn
