// A line chart of named series, kept behind our own small interface so the windows do not
// depend on the plotting library. Each series has a line colour (its points and line) and a
// legend colour (its legend icon). The user zooms by dragging a rectangle to the right and
// down, resets by dragging to the left or by a double click, pans with Shift and drag, zooms
// with the wheel, and reads the step and value of the nearest point under the mouse.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <utility>

class QCustomPlot;
class QCPGraph;
class QCPLayoutGrid;
class QLabel;
class QMouseEvent;

namespace quarn {

class LineChart : public QWidget {
    Q_OBJECT
public:
    enum class ImageFormat { Bmp, Png, Pdf };

    explicit LineChart(QWidget* parent = nullptr);

    // Adds a series; returns its index. An invalid legend colour means the line colour.
    int addSeries(const QString& title, const QColor& line_colour, const QColor& legend_colour);
    int seriesCount() const { return static_cast<int>(series_.size()); }
    QString seriesTitle(int series) const;
    QColor lineColour(int series) const;
    QColor legendColour(int series) const;

    // Appends points in bulk (x and y of the same length). Call replot() when done.
    void appendPoints(int series, const QList<double>& x, const QList<double>& y);
    void clearPoints(int series);
    void clearAllPoints();
    int pointCount(int series) const;
    // The i-th point in step order.
    QPointF point(int series, int i) const;

    // An inactive series is hidden: no line, no share in the axis ranges.
    void setSeriesActive(int series, bool active);
    bool isSeriesActive(int series) const;

    void setAxisTitles(const QString& bottom, const QString& left);
    QString bottomAxisTitle() const;
    QString leftAxisTitle() const;

    // Automatic range: the left axis follows the active series at every replot.
    void setLeftAxisAutomatic();
    bool leftAxisAutomatic() const { return left_automatic_; }
    // Axis fit: a fixed left range from the smallest to the largest y of the active series,
    // widened by 4/100 of their difference on both sides.
    void fitLeftAxis();
    std::pair<double, double> leftAxisRange() const;
    std::pair<double, double> bottomAxisRange() const;

    // Room left of the legend, in pixels, for a control laid over the chart there.
    void setLegendIndent(int pixels);

    // Background of the chart and of its legend.
    void setBackground(const QColor& colour);
    QColor background() const { return background_; }

    // Back to the ranges of the last fit (or automatic ranges).
    void resetZoom();
    // Draws the axes and the series anew after a change.
    void replot();

    // Draws the whole chart at its current size into a file of the given format; false when
    // the file cannot be written.
    bool save(const QString& path, ImageFormat format);

    // Read-out of the point nearest to a position of the plot widget (empty when none near).
    QString readOutAt(const QPoint& position) const;
    QString readOutText() const;
    // The drawing surface, for mouse events in tests.
    QWidget* plotWidget() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Series {
        QCPGraph* graph;
        QString title;
        QColor line;
        QColor legend;
    };
    void applyAutomaticRanges();
    void onMousePress(QMouseEvent* event);
    void onMouseRelease(QMouseEvent* event);
    void onMouseMove(QMouseEvent* event);
    // Smallest and largest y of the active series; false when they have no points.
    bool activeValueRange(double& smallest, double& largest) const;

    QCustomPlot* plot_;
    QCPLayoutGrid* legend_cell_ = nullptr;
    QLabel* read_out_;
    QList<Series> series_;
    bool left_automatic_ = true;
    std::pair<double, double> fitted_left_{0.0, 1.0};
    QColor background_;
    QPoint press_position_;
    bool zoom_drag_ = false;
};

}  // namespace quarn
