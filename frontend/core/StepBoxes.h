// Rules of the three step boxes (number of steps, minutes, seconds), the day counter and
// the elapsed clock of the main window.
#pragma once

#include <QString>
#include <optional>

namespace quarn {

// True for a step box that counts as not given: empty, or one to three blanks.
bool step_text_missing(const QString& text);

// Day counter: nullopt when one of the boxes is not given ("Not all the values are given!");
// otherwise FixedText(steps * seconds / 86400, 4, 1), e.g. 10000 steps of 1800 s -> "208.3".
// Throws NumberTextError when a given box does not convert.
std::optional<QString> day_counter_text(const QString& steps, const QString& minutes,
                                        const QString& seconds);

// The seconds box from the minutes box (and the other way): nullopt when the source text
// is empty or one blank, otherwise GeneralText(minutes * 60, 15, 0) (seconds / 60).
// Throws NumberTextError when the text does not convert.
std::optional<QString> seconds_text_from_minutes(const QString& minutes);
std::optional<QString> minutes_text_from_seconds(const QString& seconds);

// The file-name part of a path: the text after the last "/" or "\".
QString file_name_part(const QString& path);

// The elapsed clock: hours, minutes, seconds since the window opened.
struct ElapsedClock {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    // One second more, carried into minutes and hours.
    void tick();
    // "hh:mm:ss", each part with a leading "0" below 10 (hours of 100 and more take three
    // digits).
    QString text() const;
};

}  // namespace quarn
