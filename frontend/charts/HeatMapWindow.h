// The depth-time chart in a window of its own, for an interval of steps (or dates): the
// columns and observations of the last DISPLAY, the interval boxes, DRAW, save and close.
// Closing frees it.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "frontend/core/RunCalendar.h"
#include "model/observations/observation_files.h"
#include "model/observations/observation_matching.h"

class QLineEdit;
class QPushButton;

namespace quarn {

class HeatMapChart;

class HeatMapWindow : public QWidget {
    Q_OBJECT
public:
    HeatMapWindow(std::shared_ptr<const ModelColumns> model,
                  std::vector<TemperatureObservation> observed, const RunCalendar& calendar,
                  QWidget* parent);

    // DRAW: the interval of the boxes.
    void draw();
    HeatMapChart* chart() const { return chart_; }
    QLineEdit* lowerBound() const { return from_; }
    QLineEdit* upperBound() const { return to_; }

private:
    std::shared_ptr<const ModelColumns> model_;
    std::vector<TemperatureObservation> observed_;
    RunCalendar calendar_;
    HeatMapChart* chart_;
    QLineEdit* from_;
    QLineEdit* to_;
};

}  // namespace quarn
