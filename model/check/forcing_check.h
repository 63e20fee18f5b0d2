// The forcing checker's judgement of a forcing file, made with the model's own readers.
#pragma once

#include <string>
#include <vector>

namespace quarn {

enum class FindingSeverity { warning, error };

struct CheckFinding {
    FindingSeverity severity;
    std::string text;  // one line, naming file and line where they apply
};

struct ColumnSummary {
    std::string name;
    double minimum = 0;
    double mean = 0;
    double maximum = 0;
};

struct ForcingCheckReport {
    std::vector<std::string> notes;      // what was read, for the console
    std::vector<ColumnSummary> columns;  // per column over all records read
    std::vector<CheckFinding> findings;  // warnings and errors, in the order found
    long records = 0;                    // records read before the end or the first bad one
    long records_needed = 0;  // N + 1; 1 for a negative N (no step, the first record is read)

    bool has_errors() const;
    // "OK", "WARNINGS" or "ERRORS".
    const char* verdict() const;
};

// Reads the parameter file at par_path and the forcing file it names (relative names taken
// from the working folder, as the model takes them) and judges the forcing file. Errors are
// what would stop a run or cannot be physical: a bad parameter file, a missing forcing file
// (named with its "par.inf" line), a record the model would reject among the records it
// reads, fewer records than the run reads, a temperature below absolute zero, a value that is
// not finite, a record without air humidity, and the step at which a trial run of the model
// (no file written) meets a value that is not finite. Warnings are values outside physical sense,
// step numbers that do not go up by one, a bad record after the records the run reads, more records
// than the run reads, a negative number of steps (the run makes no step), a comma between digits (a
// decimal comma), a record over several lines among one-line records, and a "par.inf" number
// followed by more of a number ("0,07" read as 0). A note (not a finding) says when the folder of
// par_path holds the mark of a model run that has not finished (unfinished_run.h).
ForcingCheckReport check_forcing(const std::string& par_path);

// The console lines of the report (each begins with a blank).
std::vector<std::string> report_lines(const ForcingCheckReport& report);

// Writes the verdict and then one finding a line (CR LF) to `path`, through a temporary file
// renamed into place (replace_file), so no half-written file is ever left. Returns false when
// it cannot, and when `path` is a symbolic link or not a plain file (left as it is).
bool write_status_file(const std::string& path, const ForcingCheckReport& report);

}  // namespace quarn
