// A date axis over step keys for the charts: ticks are chosen and labelled as dates, the keys
// stay steps (step 1 at the calendar's first record).
#pragma once

#include <qcustomplot.h>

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
        for (double& t : ticks) t = 1.0 + (t - origin) / calendar_.step_seconds;
        return ticks;
    }

private:
    QCPRange seconds(const QCPRange& steps) const {
        return {step_epoch_seconds(calendar_, steps.lower),
                step_epoch_seconds(calendar_, steps.upper)};
    }
    RunCalendar calendar_;
};

}  // namespace quarn
