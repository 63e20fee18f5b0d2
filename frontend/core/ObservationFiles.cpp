// CSV readers of the observation files: header with named columns, one observation a line.
#include "frontend/core/ObservationFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace quarn {
namespace {

// One data line's fields by column name, handed to a per-file row reader.
using RowReader = std::function<bool(const QStringList& fields, QString& what)>;

// Reads a CSV file whose header must hold `needed` (lower case, trimmed); calls `row` with the
// fields of each non-empty line rearranged in the order of `needed`.
bool read_csv(const QString& path, const QStringList& needed, const RowReader& row,
              QString& error) {
    // Messages carry the bare file name without its folder, followed by the line number.
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("%1:1: cannot open the file").arg(name);
        return false;
    }
    QTextStream in(&file);
    // Positions of the needed columns in the file, in the order of `needed`; while it is empty the
    // header has not been met yet. This relies on `needed` naming at least one column.
    QList<int> where;
    int line_number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Counted before blank lines are skipped, so the number in a message is the line's place
        // in the file itself.
        ++line_number;
        if (line.trimmed().isEmpty()) continue;
        // Every comma separates, also one inside quotes, and an empty field between two commas
        // keeps its place.
        QStringList fields = line.split(QLatin1Char(','));
        for (QString& f : fields) f = f.trimmed();
        if (where.isEmpty()) {
            for (const QString& column : needed) {
                // The match is exact, upper and lower case included, and the first of two equal
                // names wins. For the needed columns step, depth_m, temp_C, a header "depth_m,
                // step, temp_C" gives the positions 1, 0, 2.
                const int at = fields.indexOf(column, 0);
                if (at < 0) {
                    error = QStringLiteral("%1:%2: no column \"%3\" in the header")
                                .arg(name)
                                .arg(line_number)
                                .arg(column);
                    return false;
                }
                where.append(at);
            }
            continue;
        }
        QStringList picked;
        for (int at : where) {
            // A short line fails only when a needed column is cut off; missing fields to the right
            // of the last needed one do no harm.
            if (at >= fields.size()) {
                error = QStringLiteral("%1:%2: expected %3 fields, found %4")
                            .arg(name)
                            .arg(line_number)
                            .arg(where.size())
                            .arg(fields.size());
                return false;
            }
            picked.append(fields[at]);
        }
        QString what;
        // The first refused line ends the reading. Rows accepted before it stay in the caller's
        // list, so that list is complete only when the result is true.
        if (!row(picked, what)) {
            error = QStringLiteral("%1:%2: %3").arg(name).arg(line_number).arg(what);
            return false;
        }
    }
    // Reached with no header when the file is empty or holds only blank lines. A header without
    // data lines is accepted and gives an empty list.
    if (where.isEmpty()) {
        error = QStringLiteral("%1:1: no header line").arg(name);
        return false;
    }
    return true;
}

// Converts by the C locale, so the decimal sign is a point whatever the user's system uses. An
// empty field is no number and fails; `what` is written only on failure.
bool number(const QString& text, const QString& field, double& value, QString& what) {
    bool ok = false;
    value = text.toDouble(&ok);
    if (!ok) what = QStringLiteral("%1: expected a number, found \"%2\"").arg(field, text);
    return ok;
}

}  // namespace

bool read_temperature_observations(const QString& path, QList<TemperatureObservation>& out,
                                   QString& error) {
    // Cleared before the file is opened, so a failed opening leaves no rows of an earlier reading.
    out.clear();
    return read_csv(
        path, {QStringLiteral("step"), QStringLiteral("depth_m"), QStringLiteral("temp_C")},
        [&](const QStringList& f, QString& what) {
            TemperatureObservation o{};
            // The indexes follow the list of names above, not the file's column order. The tests
            // stop at the first failure, so the message names the leftmost bad field.
            if (!number(f[0], QStringLiteral("step"), o.step, what) ||
                !number(f[1], QStringLiteral("depth_m"), o.depth_m, what) ||
                !number(f[2], QStringLiteral("temp_C"), o.temp_c, what))
                return false;
            out.append(o);
            return true;
        },
        error);
}

bool read_ice_event_observations(const QString& path, QList<IceEventObservation>& out,
                                 QString& error) {
    out.clear();
    return read_csv(
        path, {QStringLiteral("step"), QStringLiteral("event")},
        [&](const QStringList& f, QString& what) {
            IceEventObservation o{};
            if (!number(f[0], QStringLiteral("step"), o.step, what)) return false;
            // Only these two spellings in lower case pass; any other word stops the whole file
            // rather than being skipped.
            if (f[1] == QLatin1String("ice_on"))
                o.ice_on = true;
            else if (f[1] == QLatin1String("ice_off"))
                o.ice_on = false;
            else {
                what = QStringLiteral("event: expected ice_on or ice_off, found \"%1\"").arg(f[1]);
                return false;
            }
            out.append(o);
            return true;
        },
        error);
}

bool read_ice_thickness_observations(const QString& path, QList<IceThicknessObservation>& out,
                                     QString& error) {
    out.clear();
    return read_csv(
        path, {QStringLiteral("step"), QStringLiteral("total_ice_cm")},
        [&](const QStringList& f, QString& what) {
            IceThicknessObservation o{};
            if (!number(f[0], QStringLiteral("step"), o.step, what) ||
                !number(f[1], QStringLiteral("total_ice_cm"), o.total_ice_cm, what))
                return false;
            out.append(o);
            return true;
        },
        error);
}

}  // namespace quarn
