// A line chart of named series, kept behind our own small interface so the windows do not
// depend on the plotting library. Each series has a line colour (its points and line) and a
// legend colour (its legend icon). The user zooms by dragging a rectangle to the right and
// down, resets by dragging to the left or by a double click, pans with Shift and drag, zooms
// with the wheel, and reads the step and value of the nearest point under the mouse.
#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "frontend/core/RunCalendar.h"

class QCustomPlot;
class QCPItemStraightLine;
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
    // Adds a series of markers without a line (observations): points drawn as small shapes.
    int addMarkerSeries(const QString& title, const QColor& colour);
    // Adds a series of vertical lines across the plot at given steps (observed events); it
    // takes no share in the axis ranges.
    int addEventSeries(const QString& title, const QColor& colour);
    void setEventSteps(int series, const QList<double>& steps);
    QList<double> eventSteps(int series) const;
    // Marker and event series can be switched off and on by a click on their legend entry.
    // Their entries stand in the legend only while they have points or steps to show (as of
    // the last replot), so a chart without observations names none.
    bool isMarkerSeries(int series) const;
    // Draws a series above all others with a dash pattern, so that it shows where it lies
    // under another line.
    void setDrawnOnTop(int series, Qt::PenStyle dash);
    bool isDrawnOnTop(int series) const;
    Qt::PenStyle penStyle(int series) const;
    int seriesCount() const { return static_cast<int>(series_.size()); }
    QString seriesTitle(int series) const;
    QColor lineColour(int series) const;
    QColor legendColour(int series) const;

    // Before a bulk of `count` points whose keys run from first_key to last_key: when they are
    // many more than a plot has pixel columns, the line series keep of each of about 2048
    // columns of keys only its first, smallest, largest and last point, so no extreme is
    // lost and memory stays small. A count of 0 (or few points) keeps every point.
    void expectPoints(double first_key, double last_key, long long count);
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
    // The legend entry's text colour: grey for a hidden series.
    QColor legendTextColour(int series) const;
    // Clicks on the legend entry of a series (tests: as the mouse would).
    void clickLegendEntry(int series);
    // The titles of the legend's entries, in legend order.
    QStringList legendEntries() const;

    // With dates, the bottom axis labels steps with their dates and the read-out gives the
    // date of a step; without, everything stays in step numbers.
    void setCalendar(const RunCalendar& calendar);
    const RunCalendar& calendar() const { return calendar_; }
    // The texts of the bottom axis's tick labels as last drawn.
    QStringList bottomTickLabels() const;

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
    // Hides the read-out (the chart was zoomed or panned, or the mouse left the plot).
    void hideReadOut();
    // The drawing surface, for mouse events in tests.
    QWidget* plotWidget() const;

signals:
    // A marker or event series was switched on or off from the legend.
    void seriesToggled(int series, bool active);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Line, Markers, Events };
    struct Series {
        QCPGraph* graph;
        QString title;
        QColor line;
        QColor legend;
        Kind kind = Kind::Line;
        QList<QCPItemStraightLine*> events;
        QList<double> event_steps;
        bool on_top = false;
    };
    void updateMarkerLegendEntries();
    void updateLegendTextColours();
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
    RunCalendar calendar_;
    double reduce_origin_ = 0;  // first key of the key columns
    double reduce_width_ = 0;   // keys per column; 0: every point kept
};

}  // namespace quarn
