// The depth-time chart in a window of its own, for an interval of steps (or dates): the
// columns and observations of the last DISPLAY, the interval boxes, DRAW, save and close.
// Closing frees it.
#pragma once

#include <vector>

#include "frontend/charts/DisplayedRunWindow.h"

class QLineEdit;
class QPushButton;

namespace quarn {

class HeatMapChart;

class HeatMapWindow : public DisplayedRunWindow {
    Q_OBJECT
public:
    HeatMapWindow(DisplayedRun run, QWidget* parent);

    // DRAW: the interval of the boxes.
    void draw();
    HeatMapChart* chart() const { return chart_; }
    QLineEdit* lowerBound() const { return from_; }
    QLineEdit* upperBound() const { return to_; }

private:
    HeatMapChart* chart_;
    QLineEdit* from_;
    QLineEdit* to_;
};

}  // namespace quarn
