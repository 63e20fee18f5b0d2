// Dates of result steps and the reading of dates typed by the user.
#include "frontend/core/RunCalendar.h"

#include <cmath>

#include "frontend/core/NumberText.h"

namespace quarn {

// Maps fractional step numbers to UTC dates and back by straight-line arithmetic from first_record
// and step_seconds, with step 1 on first_record itself. step_date rounds to whole milliseconds, so
// date_step undoes it only to that precision. read_interval_bound joins the pieces: it tries the
// text as a step number, then as a date through parse_user_date and date_step, and rounds the
// result to a whole step.
QDateTime step_date(const RunCalendar& calendar, double step) {
    const double offset_ms = (step - 1.0) * calendar.step_seconds * 1000.0;
    return calendar.first_record.addMSecs(static_cast<qint64>(std::llround(offset_ms)));
}

double date_step(const RunCalendar& calendar, const QDateTime& date) {
    const double seconds = static_cast<double>(calendar.first_record.msecsTo(date)) / 1000.0;
    return 1.0 + seconds / calendar.step_seconds;
}

// Stays in double throughout, so a fractional step keeps the parts of a millisecond that step_date
// rounds away.
double step_epoch_seconds(const RunCalendar& calendar, double step) {
    return static_cast<double>(calendar.first_record.toMSecsSinceEpoch()) / 1000.0 +
           (step - 1.0) * calendar.step_seconds;
}

QString step_date_text(const RunCalendar& calendar, double step) {
    const QDateTime date = step_date(calendar, step);
    return date.toString(date.time().second() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                   : QStringLiteral("yyyy-MM-dd HH:mm"));
}

QDateTime parse_user_date(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
    for (const char* format : formats) {
        QDateTime date = QDateTime::fromString(t, QLatin1String(format));
        if (date.isValid()) {
            // fromString yields local time; setTimeSpec relabels it without moving the clock
            // reading, so a typed 10:00 stays 10:00 in UTC. A conversion would shift it by the
            // local offset.
            date.setTimeSpec(Qt::UTC);
            return date;
        }
    }
    return {};
}

QString user_date_text(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

IntervalBound read_interval_bound(const QString& box_name, const QString& text,
                                  const RunCalendar& calendar, bool lower) {
    IntervalBound bound;
    try {
        bound.step = StrToInt(text);
        bound.ok = true;
        return bound;
    } catch (const NumberTextError& e) {
        if (!calendar.has_dates()) {
            // Without dates the box takes step numbers only, with the number rules' message.
            bound.message = e.message();
            return bound;
        }
    }
    const QDateTime date = parse_user_date(text);
    if (!date.isValid()) {
        bound.message = QStringLiteral(
                            "%1: '%2' is neither a step number nor a date "
                            "(yyyy-MM-dd HH:mm)")
                            .arg(box_name, text);
        return bound;
    }
    // A small tolerance keeps a date that falls exactly on a step on that step.
    const double step = date_step(calendar, date);
    // A date at step 3.4 gives 4 as lower bound and 3 as upper. Nothing is clamped here: a date
    // before first_record can give step 0 or less.
    bound.step = static_cast<long long>(lower ? std::ceil(step - 1e-9) : std::floor(step + 1e-9));
    bound.ok = true;
    return bound;
}

}  // namespace quarn
