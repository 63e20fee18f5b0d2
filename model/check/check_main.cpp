// The forcing checker: judges the forcing file named in "par.inf" as the model will read it,
// prints the report, writes the verdict to "st.inf" and waits for Enter.
#include <csignal>
#include <cstdio>

#include "model/check/forcing_check.h"
#include "model/console.h"
#include "model/parameter_file.h"
#include "model/program_arguments.h"
#include "model/standard_streams.h"

namespace {

constexpr quarn::ProgramDescription program{
    "check",
    "Checks the forcing file named in \"par.inf\" of the working folder as the model reads it,\n"
    "shows the findings and writes the verdict to \"st.inf\".",
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"};

}  // namespace

int main(int argc, char** argv) {
    if (!quarn::reopen_closed_standard_streams()) return 2;
    std::signal(SIGPIPE, SIG_IGN);
    const int argument_status =
        quarn::handle_program_arguments(argc, argv, program, stdout, stderr);
    if (argument_status >= 0) return argument_status;
    quarn::StandardConsole console;
    const quarn::ForcingCheckReport report = quarn::check_forcing(quarn::parameter_file_name);
    for (const std::string& line : quarn::report_lines(report)) console.write_line(line);
    const bool status_written = quarn::write_status_file("st.inf", report);
    if (!status_written) console.write_line(" ERROR: st.inf: cannot write the verdict file");
    console.pause("Press Enter to close");
    if (!status_written) return 3;
    return report.has_errors() ? 1 : 0;
}
