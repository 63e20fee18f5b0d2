// The profile window: the modelled temperature by depth against the observed one for a date
// chosen from the observation dates, on the columns and observations of the last DISPLAY.
// Closing frees it.
#pragma once

#include <vector>

#include "frontend/charts/DisplayedRunWindow.h"
#include "frontend/core/TemperatureGrid.h"

class QComboBox;
class QCustomPlot;
class QLabel;

namespace quarn {

class ProfileWindow : public DisplayedRunWindow {
    Q_OBJECT
public:
    ProfileWindow(DisplayedRun run, QWidget* parent);

    // The observation dates to choose from (result lines), and the line shown (0: none).
    const std::vector<long>& lines() const { return lines_; }
    long shownLine() const { return shown_; }
    // Shows result line `line` (one of lines()).
    void showLine(long line);

    // What the chart shows, for the tests and the read-out.
    const TemperatureProfile& modelled() const { return modelled_; }
    const std::vector<TemperatureObservation>& observedShown() const { return observed_shown_; }
    QComboBox* dateChoice() const { return choice_; }
    QLabel* readOut() const { return read_out_; }
    bool save(const QString& path);

private:
    std::vector<long> lines_;
    long shown_ = 0;
    TemperatureProfile modelled_;
    std::vector<TemperatureObservation> observed_shown_;
    QCustomPlot* plot_;
    QComboBox* choice_;
    QLabel* read_out_;
};

}  // namespace quarn
