// The depth-time chart of the water temperature: a colour map (time across, depth down) of
// the model's temperature at depth, reduced to the pixels of the plot, with its colour scale
// in degrees C, the mixed-layer depth and the ice drawn over it, and the observed profiles as
// points coloured on the same scale (a mismatch shows as a colour edge). Zoom and pan as the
// line charts; the read-out gives the step (and date), the depth, the modelled and the
// nearest observed temperature; saves PNG or PDF.
#pragma once

#include <QWidget>
#include <vector>

#include "frontend/core/RunCalendar.h"
#include "frontend/core/TemperatureGrid.h"
#include "model/observations/observation_files.h"

class QCustomPlot;
class QCPColorMap;
class QCPColorScale;
class QCPGraph;
class QLabel;

namespace quarn {

class HeatMapChart : public QWidget {
    Q_OBJECT
public:
    explicit HeatMapChart(QWidget* parent = nullptr);

    // Draws lines first_line..last_line of the run (its columns kept for the read-out and
    // for redrawing), the grid no finer than the plot's pixels. Observed temperatures (step,
    // depth, temperature) of the interval are drawn as points.
    void draw(const ModelColumns& model, long first_line, long last_line,
              const std::vector<TemperatureObservation>& observed);
    // Empties the chart.
    void clear();
    void setCalendar(const RunCalendar& calendar);

    // What the chart shows, for tests and the read-out.
    const TemperatureGrid& grid() const { return grid_; }
    // The colour the map gives a temperature (degrees C).
    QColor colourOf(double celsius) const;
    // The colour drawn at (line, depth) of the map; invalid outside it.
    QColor colourAt(double line, double depth_m) const;
    // Observed points drawn, and the colour of point k.
    int observedPointCount() const { return static_cast<int>(observed_.size()); }
    QColor observedColour(int k) const;
    // The read-out text for a place of the plot (line, depth).
    QString readOut(double line, double depth_m) const;
    QCustomPlot* plotWidget() const { return plot_; }
    // PNG or PDF by the name's extension; false when it cannot be written.
    bool save(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    QCustomPlot* plot_;
    QCPColorMap* map_;
    QCPColorScale* scale_;
    QCPGraph* mixed_layer_;
    QCPGraph* ice_;
    std::vector<QCPGraph*> observed_graphs_;  // one per colour band of the scale
    QLabel* read_out_;
    ModelColumns model_;
    long first_line_ = 1;
    long last_line_ = 0;
    std::vector<TemperatureObservation> observed_;
    TemperatureGrid grid_;
    RunCalendar calendar_;
};

}  // namespace quarn
