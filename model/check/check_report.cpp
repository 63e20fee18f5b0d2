// The verdict, the console lines and the verdict file of a check.
#include <cstdio>

#include "model/check/forcing_check.h"
#include "model/support/input_error.h"
#include "model/support/replaced_file.h"

namespace quarn {

// Turns a finished check into its one-word verdict, the console lines and the verdict file. Both
// outputs ask verdict(), which works it out from the findings at each call, so it cannot fall out
// of step with them. Notes and the column table go to the console only.
bool ForcingCheckReport::has_errors() const {
    for (const CheckFinding& f : findings) {
        if (f.severity == FindingSeverity::error) return true;
    }
    return false;
}

// Errors are looked for first, so one error outweighs any number of warnings. Notes do not affect
// the verdict.
const char* ForcingCheckReport::verdict() const {
    if (has_errors()) return "ERRORS";
    return findings.empty() ? "OK" : "WARNINGS";
}

std::vector<std::string> report_lines(const ForcingCheckReport& report) {
    std::vector<std::string> lines;
    for (const std::string& n : report.notes) lines.push_back(" " + printable_text(n));
    if (!report.columns.empty()) {
        char row[128];
        std::snprintf(row, sizeof row, " %-22s %14s %14s %14s", "column", "minimum", "mean",
                      "maximum");
        lines.push_back(row);
        for (const ColumnSummary& c : report.columns) {
            // A name longer than 22 characters pushes the numbers right, and snprintf cuts the row
            // at 127 characters.
            std::snprintf(row, sizeof row, " %-22s %14.6g %14.6g %14.6g", c.name.c_str(), c.minimum,
                          c.mean, c.maximum);
            lines.push_back(row);
        }
    }
    for (const CheckFinding& f : report.findings) {
        lines.push_back(
            std::string(f.severity == FindingSeverity::error ? " ERROR: " : " WARNING: ") +
            printable_text(f.text));
    }
    lines.push_back(std::string(" Verdict: ") + report.verdict());
    return lines;
}

// The verdict stands alone on the first line, with one finding on each line after it. An
// InputError becomes false, which the caller must report.
bool write_status_file(const std::string& path, const ForcingCheckReport& report) {
    std::string text = std::string(report.verdict()) + "\r\n";
    for (const CheckFinding& finding : report.findings) {
        text += printable_text(finding.text) + "\r\n";
    }
    // Through a temporary file renamed into place; a link, a folder, a pipe or a device
    // named "st.inf" is refused, not replaced.
    try {
        replace_file(path, text);
    } catch (const InputError&) {
        return false;
    }
    return true;
}

}  // namespace quarn
