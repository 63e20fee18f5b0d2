// The model program 1qn: runs the lake model in the working folder.
#include <csignal>
#include <cstdio>
#include <exception>

#include "model/console.h"
#include "model/driver.h"
#include "model/program_arguments.h"
#include "model/standard_streams.h"

namespace {

constexpr quarn::ProgramDescription program{
    "1qn",
    "Runs the lake model in the working folder: reads \"par.inf\" and the forcing file it names,\n"
    "writes \"Temperature.txt\", \"Depth.txt\" and \"Flux.txt\".",
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"};

}  // namespace

int main(int argc, char** argv) {
    // Closed standard streams get the null device before any file is opened, so that no
    // console line lands in a result file that took descriptor 1.
    if (!quarn::reopen_closed_standard_streams()) return 2;
    // A closed console (the front end that started us has gone) must not end the run.
    std::signal(SIGPIPE, SIG_IGN);
    const int argument_status =
        quarn::handle_program_arguments(argc, argv, program, stdout, stderr);
    if (argument_status >= 0) return argument_status;
    quarn::StandardConsole console;
    try {
        const int status = quarn::run_model(console);
        console.flush();
        return status;
    } catch (const std::exception& e) {
        console.flush();
        std::fprintf(stderr, " %s\n", e.what());
        return 2;
    }
}
