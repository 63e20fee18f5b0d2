// The forcing checker: judges the forcing file named in "par.inf" as the model will read it,
// prints the report, writes the verdict to "st.inf" and waits for Enter.
#include <cstdio>

#include "model/check/forcing_check.h"
#include "model/formats/parameter_file.h"
#include "model/support/console.h"
#include "model/support/program_arguments.h"

namespace {

constexpr quarn::ProgramDescription program{
    "check",
    "Checks the forcing file named in \"par.inf\" of the working folder as the model reads it,\n"
    "shows the findings and writes the verdict to \"st.inf\".",
    quarn::help_and_version_usage};

}  // namespace

int main(int argc, char** argv) {
    return quarn::run_console_program(argc, argv, program, [](quarn::StandardConsole& console) {
        const quarn::ForcingCheckReport report = quarn::check_forcing(quarn::parameter_file_name);
        for (const std::string& line : quarn::report_lines(report)) console.write_line(line);
        const bool status_written = quarn::write_status_file("st.inf", report);
        if (!status_written) console.write_line(" ERROR: st.inf: cannot write the verdict file");
        console.pause("Press Enter to close");
        if (!status_written) return 3;
        return report.has_errors() ? 1 : 0;
    });
}
