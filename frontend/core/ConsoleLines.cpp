// Progress and end texts from a program's console lines.
#include "frontend/core/ConsoleLines.h"

#include <QRegularExpression>
#include <algorithm>

namespace quarn {

// Reads progress and verdicts out of console lines and words the status at the checker's end.
// Progress takes a usable fraction before a percentage, and done and total are written only when
// the result is true.
bool fraction_progress_of_line(const QString& line, int& done, int& total) {
    static const QRegularExpression fraction(QStringLiteral("(\\d+)\\s*/\\s*(\\d+)"));
    static const QRegularExpression percent(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*%"));
    const QRegularExpressionMatch f = fraction.match(line);
    if (f.hasMatch()) {
        bool ok_done = false;
        bool ok_total = false;
        const int d = f.captured(1).toInt(&ok_done);
        const int t = f.captured(2).toInt(&ok_total);
        // "120/2000" gives 120 of 2000 and "7/5" is cut to 5 of 5. A zero total or a number too
        // large for an int falls through to the percentage.
        if (ok_done && ok_total && t > 0) {
            done = std::min(d, t);
            total = t;
            return true;
        }
    }
    const QRegularExpressionMatch p = percent.match(line);
    if (p.hasMatch()) {
        // The decimals are cut off, so 45.7% counts as 45.
        done = std::min(static_cast<int>(p.captured(1).toDouble()), 100);
        total = 100;
        return true;
    }
    return false;
}

QString verdict_of_line(const QString& line) {
    const QString prefix = QStringLiteral("Verdict: ");
    const QString t = line.trimmed();
    return t.startsWith(prefix) ? t.mid(prefix.size()).trimmed() : QString();
}

bool is_step_count_error(const QString& error_line) {
    return error_line.contains(QStringLiteral("but the run reads")) &&
           error_line.contains(QStringLiteral("par.inf line 1"));
}

QString checker_end_status(const QString& verdict, const QStringList& error_lines) {
    QString status = QStringLiteral("check finished: verdict %1").arg(verdict);
    // all_of is true for an empty list, so a check without errors has to be ruled out first.
    const bool only_step_count =
        !error_lines.isEmpty() &&
        std::all_of(error_lines.begin(), error_lines.end(), is_step_count_error);
    if (only_step_count)
        status += QStringLiteral(
            " - the only error is the number of time steps, which "
            "LOAD DATA sets from the file");
    return status;
}

}  // namespace quarn
