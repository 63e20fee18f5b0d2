// The verdict, the console lines and the verdict file of a check.
#include <cstdio>

#include "model/check/forcing_check.h"
#include "model/input_error.h"

namespace quarn {

// Reduces the findings of a check to a one-word verdict and presents them twice: as console lines
// with notes and a column table, and as a file holding only the verdict and the findings. Both
// outputs take the word from verdict(), which relies on has_errors(), so they agree.
bool ForcingCheckReport::has_errors() const {
    for (const CheckFinding& f : findings) {
        if (f.severity == FindingSeverity::error) return true;
    }
    return false;
}

const char* ForcingCheckReport::verdict() const {
    // One error outweighs any number of warnings. Notes play no part, so a report with notes alone
    // is still OK.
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

bool write_status_file(const std::string& path, const ForcingCheckReport& report) {
    // The text goes to a temporary file first, so the file at path is not touched until the new
    // content is complete.
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr) return false;
    std::string text = std::string(report.verdict()) + "\r\n";
    for (const CheckFinding& finding : report.findings) {
        text += printable_text(finding.text) + "\r\n";
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing writes out what is still buffered, so a full disk may show only here. It is done
    // even after a short write, to release the file.
    const bool closed = std::fclose(f) == 0;
    // The rename is tried only when writing and closing both succeeded; any failure removes the
    // temporary file.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace quarn
