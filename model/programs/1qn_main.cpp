// The model program 1qn: runs the lake model in the working folder.
#include <cstdio>
#include <exception>

#include "model/run/driver.h"
#include "model/support/console.h"
#include "model/support/program_arguments.h"

namespace {

// Passes the model run to run_console_program as a callback, whose result is the status of
// run_model, or 2 when a std::exception ends the run.
constexpr quarn::ProgramDescription program{
    "1qn",
    "Runs the lake model in the working folder: reads \"par.inf\" and the forcing file it names,\n"
    "writes \"Temperature.txt\", \"Depth.txt\" and \"Flux.txt\".",
    quarn::help_and_version_usage};

}  // namespace

int main(int argc, char** argv) {
    return quarn::run_console_program(argc, argv, program, [](quarn::StandardConsole& console) {
        try {
            const int status = quarn::run_model(console);
            console.flush();
            return status;
        } catch (const std::exception& e) {
            // Flushed before the message is written, so the run's own output comes ahead of the
            // error when both streams share a terminal.
            console.flush();
            std::fprintf(stderr, " %s\n", e.what());
            return 2;
        }
    });
}
