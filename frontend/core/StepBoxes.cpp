// Step boxes, day counter and elapsed clock.
#include "frontend/core/StepBoxes.h"

#include "frontend/core/NumberText.h"

namespace quarn {

// Holds the arithmetic and text rules behind the step boxes and the elapsed clock. Each box
// function first tests for a missing value and returns nullopt, so that StrToFloat sees only text
// that counts as given.
bool step_text_missing(const QString& text) {
    if (text.size() > 3) return false;
    for (QChar c : text)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

std::optional<QString> day_counter_text(const QString& steps, const QString& minutes,
                                        const QString& seconds) {
    if (step_text_missing(steps) || step_text_missing(minutes) || step_text_missing(seconds))
        return std::nullopt;
    // The minutes box is only tested for presence; the length of a step comes from seconds alone.
    const double days = StrToFloat(steps) * StrToFloat(seconds) / 86400.0;
    return FixedText(days, 4, 1);
}

namespace {

bool exchange_source_missing(const QString& text) {
    return text.isEmpty() || text == QLatin1String(" ");
}

}  // namespace

std::optional<QString> seconds_text_from_minutes(const QString& minutes) {
    if (exchange_source_missing(minutes)) return std::nullopt;
    return GeneralText(StrToFloat(minutes) * 60.0, 15, 0);
}

std::optional<QString> minutes_text_from_seconds(const QString& seconds) {
    if (exchange_source_missing(seconds)) return std::nullopt;
    return GeneralText(StrToFloat(seconds) / 60.0, 15, 0);
}

QString file_name_part(const QString& path) {
    // lastIndexOf gives -1 when a separator is absent, so a bare name has cut + 1 = 0 and comes
    // back whole.
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

void ElapsedClock::tick() {
    if (++seconds == 60) {
        ++minutes;
        seconds = 0;
    }
    // Must follow the seconds carry: 00:59:59 becomes minute 60 first, then 01:00:00.
    if (minutes == 60) {
        ++hours;
        minutes = 0;
    }
}

QString ElapsedClock::text() const {
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

}  // namespace quarn
