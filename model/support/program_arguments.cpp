// --help, --version and the refusal of anything else.
#include "model/support/program_arguments.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "model/support/console.h"
#include "model/support/input_error.h"
#include "model/support/standard_streams.h"

#ifndef QUARN_VERSION
// Turns the command line into an exit status or a go-ahead, and gives the console to the program's
// work only after a go-ahead. run_console_program calls start_console_program, which sets up the
// streams and SIGPIPE before handle_program_arguments looks at argv. A status of 0 or more ends
// the program there, and -1 lets the work begin. Answers to a valid option end in
// finish_printed_answer, so a text that could not be written changes the status.
#define QUARN_VERSION "unknown"
#endif

namespace quarn {
namespace {

void print_usage(std::FILE* to, const ProgramDescription& program) {
    std::fprintf(to, "Usage: %s [--help | --version]\n%s\n%s", program.name, program.purpose,
                 program.usage);
}

}  // namespace

const char* program_version() { return QUARN_VERSION; }

int finish_printed_answer(std::FILE* out, std::FILE* err, const char* program) {
    const bool flushed = std::fflush(out) == 0;
    // A flush that succeeds is not enough: the error flag also tells of an earlier write that
    // failed.
    if (flushed && !std::ferror(out)) return 0;
    // Taken before the next fprintf, which may change errno.
    const int error = errno;
    std::fprintf(err, "%s: cannot write to the standard output (%s)\n", program,
                 error != 0 ? std::strerror(error) : "write error");
    std::fflush(err);
    return 1;
}

int handle_program_arguments(int argc, const char* const* argv, const ProgramDescription& program,
                             std::FILE* out, std::FILE* err) {
    if (argc <= 1) return -1;
    const char* first = argv[1];
    if (argc == 2 && std::strcmp(first, "--help") == 0) {
        print_usage(out, program);
        return finish_printed_answer(out, err, program.name);
    }
    if (argc == 2 && std::strcmp(first, "--version") == 0) {
        std::fprintf(out, "%s %s\n", program.name, program_version());
        return finish_printed_answer(out, err, program.name);
    }
    const auto known = [](const char* a) {
        return std::strcmp(a, "--help") == 0 || std::strcmp(a, "--version") == 0;
    };
    // Finds the first argument that is neither option: "--help x" stops at 2 and names "x", while
    // "--help --version" runs to argc, 3, and gets the other message.
    int unknown = 1;
    while (unknown < argc && known(argv[unknown])) ++unknown;
    if (unknown < argc) {
        std::fprintf(err, "%s: unknown argument \"%s\"; a run takes no argument\n", program.name,
                     printable_text(argv[unknown]).c_str());
    } else {
        std::fprintf(err, "%s: one option at a time\n", program.name);
    }
    print_usage(err, program);
    std::fflush(err);
    return 2;
}

int start_console_program(int argc, const char* const* argv, const ProgramDescription& program) {
    if (!reopen_closed_standard_streams()) return 2;
    // A write to a closed pipe then fails with EPIPE instead of killing the process, so
    // finish_printed_answer can report it.
    std::signal(SIGPIPE, SIG_IGN);
    return handle_program_arguments(argc, argv, program, stdout, stderr);
}

int run_console_program(int argc, const char* const* argv, const ProgramDescription& program,
                        int (*work)(StandardConsole& console)) {
    const int start_status = start_console_program(argc, argv, program);
    if (start_status >= 0) return start_status;
    StandardConsole console;
    return work(console);
}

}  // namespace quarn
