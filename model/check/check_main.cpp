// The forcing checker: judges the forcing file named in "par.inf" as the model will read it,
// prints the report, writes the verdict to "st.inf" and waits for Enter.
#include <csignal>
#include <cstdio>

#include "model/check/forcing_check.h"
#include "model/console.h"
#include "model/parameter_file.h"

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    quarn::StandardConsole console;
    const quarn::ForcingCheckReport report = quarn::check_forcing(quarn::parameter_file_name);
    for (const std::string& line : quarn::report_lines(report)) console.write_line(line);
    if (!quarn::write_status_file("st.inf", report)) {
        console.write_line(" st.inf: cannot write the verdict file");
    }
    console.pause("Press Enter to close");
    return report.has_errors() ? 1 : 0;
}
