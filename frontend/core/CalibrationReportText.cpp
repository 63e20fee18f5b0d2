// The warnings and the parameter table of report.html.
#include "frontend/core/CalibrationReportText.h"

#include <QFile>
#include <QRegularExpression>

namespace quarn {
namespace {

// A cell's text: tags dropped, the page's entities turned back into characters, blanks
// folded.
QString plain_text(QString html) {
    // Tags go before the entities are decoded; in the other order a decoded "<" and ">" in the
    // text would look like a tag and be cut out with what stands between them.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(tag);
    html.replace(QStringLiteral("&ndash;"), QStringLiteral("\u2013"));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // Has to come last: "&amp;lt;" then ends as the literal "&lt;" instead of being decoded a
    // second time to "<".
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.simplified();
}

}  // namespace

bool read_calibration_findings(const QString& report_path, CalibrationFindings& findings,
                               QString& error) {
    // Cleared first, so a file that cannot be opened leaves no findings of an earlier page behind.
    findings = {};
    QFile file(report_path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot open the file").arg(report_path);
        return false;
    }
    const QString page = QString::fromUtf8(file.readAll());
    // The lazy group stops at the first closing tag, which keeps neighbouring warnings apart, and
    // the option lets a warning run over line breaks.
    static const QRegularExpression warning(QStringLiteral("<p class=\"warning\">(.*?)</p>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto it = warning.globalMatch(page); it.hasNext();) {
        QString text = plain_text(it.next().captured(1));
        // 9 is the length of "Warning: " with its blank.
        if (text.startsWith(QLatin1String("Warning: "))) text.remove(0, 9);
        findings.warnings.append(text);
    }
    static const QRegularExpression table(
        QStringLiteral("<table class=\"parameters\">(.*?)</table>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch t = table.match(page);
    if (!t.hasMatch()) return true;  // a page of a calibration that found no best set
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    // Captures the kind of cell (h or d), its attributes and its content; the back reference makes
    // the closing tag match the opening one. Attributes must start with a blank, so "<thead>" is
    // not taken for a header cell.
    static const QRegularExpression cell(QStringLiteral("<t([hd])((?: [^>]*)?)>(.*?)</t\\1>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression colspan(QStringLiteral("colspan=\"(\\d+)\""));
    for (auto rows = row.globalMatch(t.captured(1)); rows.hasNext();) {
        const QString r = rows.next().captured(1);
        QStringList cells;
        bool header = false;
        for (auto cs = cell.globalMatch(r); cs.hasNext();) {
            const QRegularExpressionMatch c = cs.next();
            // Overwritten by each cell, so the last one decides: a row that begins with a th and
            // ends with a td counts as a parameter row.
            header = c.captured(1) == QLatin1String("h");
            cells.append(plain_text(c.captured(3)));
            // A cell over several columns: its text in the first, the others empty.
            const QRegularExpressionMatch span = colspan.match(c.captured(2));
            // Starts at 1 because the text already fills the first column: a colspan of 3 adds two
            // empty cells.
            for (int k = 1; span.hasMatch() && k < span.captured(1).toInt(); ++k)
                cells.append(QString());
        }
        if (header)
            findings.parameter_header = cells;
        else
            findings.parameter_rows.append(cells);
    }
    return true;
}

}  // namespace quarn
