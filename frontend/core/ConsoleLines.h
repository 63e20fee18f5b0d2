// Decisions a console window takes from the lines of the program it runs: the progress of a
// calibration ("evaluation 120/2000 ..."), and how the checker's end reads.
#pragma once

#include <QString>
#include <QStringList>

namespace quarn {

// The first "done/total" pair of whole numbers in a line (blanks around "/" allowed), or a
// percentage "nn%" as done of 100. False for a line without either.
bool fraction_progress_of_line(const QString& line, int& done, int& total);

// The verdict of a " Verdict: X" line ("OK", "WARNINGS", "ERRORS"), or an empty text.
QString verdict_of_line(const QString& line);

// Whether an error line of the checker is the one about the number of records the run reads
// (the count of steps in "par.inf", which LOAD DATA sets from the file).
bool is_step_count_error(const QString& error_line);

// The status line at the checker's end: "check finished: verdict X", and when every error is
// the step count one, a word that LOAD DATA sets it.
QString checker_end_status(const QString& verdict, const QStringList& error_lines);

}  // namespace quarn
