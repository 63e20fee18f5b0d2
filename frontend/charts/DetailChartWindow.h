// The design shared by the detail chart windows TT, TD and TF: a large chart of one result
// file over a chosen interval of steps, with the series chosen by check boxes of the main
// window, read at each DRAW.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>

#include "frontend/charts/ObservationMarkers.h"
#include "frontend/core/RunCalendar.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarn {

class Gauge;
class LineChart;

struct DetailSeries {
    QString title;  // exact, trailing blanks included
    int column;     // column of the file row, 1-based (column 1 is the step)
    QColor line;
    QColor legend;        // invalid: the line colour
    bool on_top = false;  // drawn above the others with a dash (it often lies under another)
};

struct DetailWindowKind {
    QString object_name;  // the window's object name
    QString caption;
    QString file_name;
    int numbers_per_row;
    QString left_axis_title;
    QString bitmap_name;
    QSize client_size;
    QString save_panel_name;
    QString close_panel_name;
    QList<DetailSeries> series;
    ObservationView observations = ObservationView::None;
};

class DetailChartWindow : public QWidget {
    Q_OBJECT
public:
    // boxes: one check box of the main window per series, in series order (not owned; a box
    // that has gone counts as not ticked).
    DetailChartWindow(const DetailWindowKind& kind, const QList<QPointer<QCheckBox>>& boxes,
                      QWidget* parent);

    // DRAW: plots the rows of the interval Edit17..Edit18 for the ticked series.
    void Panel4Click();
    // save: the chart as a bitmap under a name asked for.
    void Panel6Click();
    // close: closes the window, which frees it.
    void Panel1Click();

    // With dates, the interval boxes take dates as well as steps and the chart shows dates.
    void setCalendar(const RunCalendar& calendar);
    // Observations matched with the run (shared, read only; nullptr: none). The next DRAW shows
    // those of its interval as markers and their skill under the chart.
    void setObservations(std::shared_ptr<const MatchedObservations> matched);
    // The skill read-out of the last DRAW (empty without observations).
    QString skillText() const;

    const DetailWindowKind& kind() const { return kind_; }
    LineChart* chart() const { return Chart2; }
    QLineEdit* lowerBound() const { return Edit17; }
    QLineEdit* upperBound() const { return Edit18; }

private:
    // DRAW's work, run guarded against allocation failures.
    void draw();
    bool ticked(int series) const;
    void layOutChart();
    void showPointCount(int plotted);

    DetailWindowKind kind_;
    QList<QPointer<QCheckBox>> boxes_;
    LineChart* Chart2;
    QLabel* Label1;
    QLineEdit* Edit17;    // lower bound
    QLineEdit* Edit18;    // upper bound
    QPushButton* Panel4;  // DRAW
    QLabel* StaticText1;  // points plotted
    QLabel* skill_;       // skill read-out under the chart
    RunCalendar calendar_;
    std::shared_ptr<const MatchedObservations> matched_;
    ObservationMarkerSeries markers_;
    Gauge* Gauge2;
    QPushButton* save_panel_;
    QPushButton* close_panel_;
    bool drawing_ = false;
};

// Saves a chart as a BMP file whatever extension the name has: white background while
// drawing, the normal background again afterwards (also on Cancel). Failures are reported.
void save_chart_as_bitmap(QWidget* parent, LineChart* chart, const QString& bitmap_name);

}  // namespace quarn
