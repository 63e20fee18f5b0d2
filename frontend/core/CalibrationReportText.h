// What the calibration window shows of quarn-calibrate's report page "report.html": its
// warnings (a score worse on the validation period after the calibration, a parameter at a
// bound) and its identifiability table (each parameter's behavioural range, its share of the
// searched range, its rank correlation with the objective and its sensitivity rank), read
// from the page so the window says what the program wrote, word for word.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct CalibrationFindings {
    QStringList warnings;               // without the "Warning: " the page puts before each
    QStringList parameter_header;       // the table's column names
    QList<QStringList> parameter_rows;  // one per parameter, as many cells as the header
};

// Reads the page; false with "file: what" when it cannot be opened. A page without the table
// (no best set) gives the warnings alone.
bool read_calibration_findings(const QString& report_path, CalibrationFindings& findings,
                               QString& error);

}  // namespace quarn
