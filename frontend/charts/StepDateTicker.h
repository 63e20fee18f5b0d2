// A date axis over step keys for the charts: ticks are chosen and labelled as dates, the keys
// stay steps (step 1 at the calendar's first record).
#pragma once

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "frontend/core/RunCalendar.h"

namespace quarn {

// A date axis over step keys: ticks are chosen and labelled as dates, the keys stay steps.
class StepDateTicker : public QCPAxisTickerDateTime {
public:
    explicit StepDateTicker(const RunCalendar& calendar) : calendar_(calendar) {
        setDateTimeSpec(Qt::UTC);
        setDateTimeFormat(QStringLiteral("yyyy-MM-dd\nHH:mm"));
    }

protected:
    double getTickStep(const QCPRange& range) override {
        return QCPAxisTickerDateTime::getTickStep(seconds(range)) / calendar_.step_seconds;
    }
    int getSubTickCount(double tick_step) override {
        return QCPAxisTickerDateTime::getSubTickCount(tick_step * calendar_.step_seconds);
    }
    QString getTickLabel(double tick, const QLocale& locale, QChar format_char,
                         int precision) override {
        return QCPAxisTickerDateTime::getTickLabel(step_epoch_seconds(calendar_, tick), locale,
                                                   format_char, precision);
    }
    QVector<double> createTickVector(double tick_step, const QCPRange& range) override {
        QVector<double> ticks = QCPAxisTickerDateTime::createTickVector(
            tick_step * calendar_.step_seconds, seconds(range));
        const double origin = step_epoch_seconds(calendar_, 1.0);
        for (double& t : ticks) {
            t = 1.0 + (t - origin) / calendar_.step_seconds;
            // A tick on a whole step stays on it (the division may leave it a hair below,
            // and a first step a hair below the axis start is not drawn).
            const double whole = std::round(t);
            if (std::abs(t - whole) < 1e-9 * std::max(1.0, std::abs(whole))) t = whole;
        }
        // The first record gets a tick of its own when the axis starts on it and the date
        // ticks begin later (long steps of months are aligned to the calendar, not to the
        // run): the run's first date is always labelled, at least half a tick step before
        // the next label.
        if (range.contains(1.0)) {
            auto next = std::find_if(ticks.begin(), ticks.end(), [](double t) { return t >= 1.0; });
            if (next == ticks.end() || *next - 1.0 >= 0.5 * tick_step) {
                ticks.insert(next, 1.0);
                // Ticks before it lie outside the axis; they would crowd the new one.
                ticks.erase(ticks.begin(), std::find(ticks.begin(), ticks.end(), 1.0));
            }
        }
        return ticks;
    }

private:
    QCPRange seconds(const QCPRange& steps) const {
        return {step_epoch_seconds(calendar_, steps.lower),
                step_epoch_seconds(calendar_, steps.upper)};
    }
    RunCalendar calendar_;
};

// A step axis with the calendar's dates: the date ticker and the label "Date"; without dates, plain
// step ticks (the label is the caller's).
inline void set_step_axis_calendar(QCPAxis* axis, const RunCalendar& calendar) {
    if (calendar.has_dates()) {
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new StepDateTicker(calendar)));
        axis->setLabel(QStringLiteral("Date"));
    } else {
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    }
}

}  // namespace quarn
