// Dates of result steps: when the user gives the date and time of the first forcing record,
// result line s (the state at the start of step s, s from 1) lies (s - 1) time steps after it.
// Without that date every time stays a step number.
#pragma once

#include <QDateTime>
#include <QString>

namespace quarn {

struct RunCalendar {
    QDateTime first_record;   // date and time of result line 1 (UTC); invalid: no dates
    double step_seconds = 0;  // length of one time step [s]

    bool has_dates() const { return first_record.isValid() && step_seconds > 0; }
};

// Date and time of a result step (fractional steps allowed). Precondition: has_dates().
QDateTime step_date(const RunCalendar& calendar, double step);
// The step whose date is `date`, possibly fractional. Precondition: has_dates().
double date_step(const RunCalendar& calendar, const QDateTime& date);
// Seconds since 1970-01-01 UTC of a step, the key a date axis works in.
double step_epoch_seconds(const RunCalendar& calendar, double step);

// "yyyy-MM-dd HH:mm" of a step, seconds added when they are not zero.
QString step_date_text(const RunCalendar& calendar, double step);

// Reads a date typed by the user: "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss",
// with "T" allowed in place of the blank. Taken as UTC; invalid when the text is none of these.
QDateTime parse_user_date(const QString& text);
// The text a date is kept and shown as: "yyyy-MM-dd HH:mm:ss".
QString user_date_text(const QDateTime& date);

// One end of an interval of steps as the user typed it: a whole step number, or (with dates)
// a date, which becomes the first step at or after it for a lower bound and the last step at or
// before it for an upper bound. Returns false with a message when neither: the number rules'
// message without dates, one naming the box with dates.
struct IntervalBound {
    bool ok = false;
    long long step = 0;
    QString message;
};
IntervalBound read_interval_bound(const QString& box_name, const QString& text,
                                  const RunCalendar& calendar, bool lower);

}  // namespace quarn
