// Where the windows opened from the main window go: wholly on the screen that holds the main
// window, beside it where there is room, else where they leave its main buttons free.
#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace quarn {

// The screen rectangles of the main window's buttons a new window must leave free (RUN,
// DISPLAY, Calibration..., the forcing type, Check Data, LOAD DATA, HELP, CLOSE).
QList<QRect> main_buttons_on_screen(const QWidget* main);

// Moves (and, when it is larger than the screen, shrinks) `window` to its place beside
// `main`; `index` counts the windows of its kind open already, which it steps down from.
void open_beside(QWidget* window, const QWidget* main, int index = 0);

}  // namespace quarn
