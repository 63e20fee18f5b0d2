// Line chart over QCustomPlot: series with separate line and legend colours, axis fit,
// zoom, pan, read-out and saving.
#include "frontend/charts/LineChart.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "frontend/charts/StepDateTicker.h"
#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

// A graph whose legend icon is drawn in its own legend colour rather than its line colour.
class LegendColourGraph : public QCPGraph {
public:
    LegendColourGraph(QCPAxis* key_axis, QCPAxis* value_axis, const QColor& legend)
        : QCPGraph(key_axis, value_axis), legend_(legend) {}

protected:
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override {
        // The icon is a plain horizontal stroke for marker and event series too; their circles and
        // dashes do not appear in the legend.
        painter->setPen(QPen(legend_, 2));
        const double y = rect.center().y();
        painter->drawLine(QLineF(rect.left(), y, rect.right(), y));
    }

private:
    QColor legend_;
};

// Share of the step range added on both sides of the bottom axis when markers are drawn.
constexpr double marker_key_margin = 0.01;

// Text colour of the legend entry of a hidden series.
const QColor hidden_legend_text(0xA0, 0xA0, 0xA0);
// Layer above the plot's "main" layer for series drawn on top.
const QString top_layer = QStringLiteral("top series");

// Key columns of a reduced series, about the pixel columns of a wide screen.
constexpr long long reduced_columns = 2048;

// Points of one key column, in key order: its first, smallest, largest and last, each once.
void reduce_into(const QList<double>& x, const QList<double>& y, double origin, double width,
                 QVector<QCPGraphData>& out) {
    // The keys must ascend, because a column ends at the first key that falls outside it. One pass
    // finds its four candidates: the values 3, 1, 5, 2 keep all four points, while 1, 2, 3, 4 keep
    // the first and the last.
    const qsizetype n = x.size();
    qsizetype i = 0;
    while (i < n) {
        const double column = std::floor((x[i] - origin) / width);
        qsizetype low = i, high = i, last = i;
        qsizetype j = i + 1;
        for (; j < n && std::floor((x[j] - origin) / width) == column; ++j) {
            // Strict comparisons keep the earliest of equal extremes, so a flat column leaves low
            // and high on its first point and yields two points at most.
            if (y[j] < y[low]) low = j;
            if (y[j] > y[high]) high = j;
            last = j;
        }
        // These indices never decrease, so a point picked twice stands next to its twin and
        // comparing with the previous index is enough to drop it.
        qsizetype picked[4] = {i, std::min(low, high), std::max(low, high), last};
        qsizetype previous = -1;
        for (qsizetype k : picked) {
            if (k == previous) continue;
            out.append(QCPGraphData(x[k], y[k]));
            previous = k;
        }
        // j is at least i + 1 and stands on the first point of the next column, or at n, so the
        // loop ends. Columns without points add nothing.
        i = j;
    }
}

// Pixels within which the read-out takes a point as the one under the mouse.
constexpr double read_out_reach = 24.0;

}  // namespace

LineChart::LineChart(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    background_ = palette().color(QPalette::ToolTipBase);
    plot_->setNoAntialiasingOnDrag(true);
    // The read-out follows the mouse without a button held.
    plot_->setMouseTracking(true);
    plot_->setInteractions(QCP::iRangeZoom | QCP::iRangeDrag);
    // In custom mode the plot draws the rubber band but leaves its meaning to the accepted()
    // handler below, which chooses between zoom and reset.
    plot_->setSelectionRectMode(QCP::srmCustom);
    plot_->xAxis->setRange(0, 1);
    plot_->yAxis->setRange(0, 1);

    // Legend below the plot, entries side by side.
    plot_->legend->setVisible(true);
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setWrap(3);
    plot_->legend->setIconSize(18, 8);
    QFont legend_font = font();
    legend_font.setPixelSize(10);
    plot_->legend->setFont(legend_font);
    // The legend starts out laid inside the axis rectangle. It gets a layout cell of its own in a
    // second row, and is taken out of the inset layout before it goes there.
    legend_cell_ = new QCPLayoutGrid;
    plot_->plotLayout()->addElement(1, 0, legend_cell_);
    legend_cell_->setMargins(QMargins(4, 0, 4, 4));
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    legend_cell_->addElement(0, 0, plot_->legend);
    // Next to the plot's stretch of 1 this tiny factor leaves nearly all spare height to the plot.
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
    setBackground(background_);

    // Must exist before the range handlers below are connected: they call hideReadOut(), which
    // uses the label without a test.
    read_out_ = new QLabel(this);
    read_out_->setObjectName(QStringLiteral("ReadOut"));
    read_out_->setStyleSheet(QStringLiteral("background: rgba(255,255,255,210); padding: 1px;"));
    read_out_->hide();

    connect(plot_, &QCustomPlot::mousePress, this, &LineChart::onMousePress);
    connect(plot_, &QCustomPlot::mouseRelease, this, &LineChart::onMouseRelease);
    connect(plot_, &QCustomPlot::mouseMove, this, &LineChart::onMouseMove);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { resetZoom(); });
    // A read-out stays only while the points under it stay where they are.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { hideReadOut(); });
    connect(plot_->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { hideReadOut(); });
    // Leave events go to plot_, which covers the chart, so the chart sees them through a filter.
    plot_->installEventFilter(this);
    connect(plot_, &QCustomPlot::legendClick, this,
            [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
                // A click on the legend beside its entries carries no plottable item; the cast
                // then gives null and the click is ignored.
                auto* entry = qobject_cast<QCPPlottableLegendItem*>(item);
                if (!entry) return;
                for (int s = 0; s < series_.size(); ++s)
                    if (series_[s].graph == entry->plottable()) clickLegendEntry(s);
            });
    // Runs when a drag in custom mode ends, measured against the place onMousePress stored. From x
    // = 300 to 200 it resets, whatever the vertical direction; from 200 to 300 it zooms, provided
    // the box is more than 2 pixels wide and high, so a shaky click changes nothing.
    connect(plot_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent* event) {
                // Dragged towards the left: back to the whole chart; else zoom into the box.
                if (event->pos().x() < press_position_.x())
                    resetZoom();
                else if (rect.normalized().width() > 2 && rect.normalized().height() > 2)
                    plot_->axisRect()->zoom(QRectF(rect.normalized()));
                plot_->replot();
            });
}

// The plot owns the new graph and by default enters it in the legend, which is why marker and
// event series take it out again. Series are added but not removed, so a returned index stays
// valid for the life of the chart.
int LineChart::addSeries(const QString& title, const QColor& line_colour,
                         const QColor& legend_colour) {
    const QColor legend = legend_colour.isValid() ? legend_colour : line_colour;
    auto* graph = new LegendColourGraph(plot_->xAxis, plot_->yAxis, legend);
    graph->setName(title);
    graph->setPen(QPen(line_colour, 1));
    // Sampling thins what is drawn where many points share a pixel column; the stored points stay
    // as they are.
    graph->setAdaptiveSampling(true);
    series_.append({graph, title, line_colour, legend, Kind::Line, {}, {}, false});
    return static_cast<int>(series_.size()) - 1;
}

int LineChart::addMarkerSeries(const QString& title, const QColor& colour) {
    const int s = addSeries(title, colour, colour);
    QCPGraph* graph = series_[s].graph;
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, colour, Qt::white, 6));
    // addSeries switched sampling on; it is switched off here so that no observation is left out
    // of the drawing.
    graph->setAdaptiveSampling(false);
    series_[s].kind = Kind::Markers;
    graph->removeFromLegend();  // its entry comes with its first points (replot)
    return s;
}

// The graph of an event series gets no points here: it carries the name, the visibility and the
// legend entry, while setEventSteps draws the lines as plot items.
int LineChart::addEventSeries(const QString& title, const QColor& colour) {
    const int s = addSeries(title, colour, colour);
    series_[s].kind = Kind::Events;
    series_[s].graph->removeFromLegend();  // its entry comes with its first steps (replot)
    return s;
}

void LineChart::setEventSteps(int s, const QList<double>& steps) {
    Series& series = series_[s];
    // removeItem deletes the line, so the list of pointers must be emptied before anything walks
    // it again.
    for (QCPItemStraightLine* line : series.events) plot_->removeItem(line);
    series.events.clear();
    series.event_steps = steps;
    for (double step : steps) {
        auto* line = new QCPItemStraightLine(plot_);
        line->setPen(QPen(series.line, 1.5, Qt::DashLine));
        // A straight line item runs on without end through its two points, so any two different
        // heights at the same step give a vertical across the whole plot, at every zoom.
        line->point1->setCoords(step, 0);
        line->point2->setCoords(step, 1);
        // New steps for a series that was switched off stay hidden with it.
        line->setVisible(series.graph->visible());
        series.events.append(line);
    }
}

QList<double> LineChart::eventSteps(int s) const { return series_[s].event_steps; }

bool LineChart::isMarkerSeries(int s) const { return series_[s].kind != Kind::Line; }

void LineChart::setDrawnOnTop(int s, Qt::PenStyle dash) {
    // The layer is made once, by the first series that needs it, and shared by later ones.
    if (!plot_->layer(top_layer)) plot_->addLayer(top_layer, plot_->layer(QStringLiteral("main")));
    QCPGraph* graph = series_[s].graph;
    graph->setLayer(top_layer);
    // The pen is copied and put back, so colour and width survive and the dash pattern alone
    // changes.
    QPen pen = graph->pen();
    pen.setStyle(dash);
    graph->setPen(pen);
    series_[s].on_top = true;
}

bool LineChart::isDrawnOnTop(int s) const { return series_[s].on_top; }

Qt::PenStyle LineChart::penStyle(int s) const { return series_[s].graph->pen().style(); }

// Gives an invalid colour when the series has no legend entry at the moment.
QColor LineChart::legendTextColour(int s) const {
    const QCPPlottableLegendItem* item = plot_->legend->itemWithPlottable(series_[s].graph);
    return item ? item->textColor() : QColor();
}

// Line series do not react. The signal goes out after the replot, so a listener finds the legend
// and the axis ranges already in their new state.
void LineChart::clickLegendEntry(int s) {
    if (!isMarkerSeries(s)) return;
    const bool active = !isSeriesActive(s);
    setSeriesActive(s, active);
    replot();
    emit seriesToggled(s, active);
}

// The read-out uses the stored copy, the bottom axis gets its own; both must be set for dates to
// agree. Nothing is redrawn until the next replot.
void LineChart::setCalendar(const RunCalendar& calendar) {
    calendar_ = calendar;
    set_step_axis_calendar(plot_->xAxis, calendar);
}

QStringList LineChart::bottomTickLabels() const {
    QStringList labels;
    for (const QString& label : plot_->xAxis->tickVectorLabels()) labels.append(label);
    return labels;
}

void LineChart::updateMarkerLegendEntries() {
    // Marker entries follow the line entries, in series order, each only while it has
    // something to show. The legend changes only when that set changes: an entry is never
    // taken away under a click on it.
    QList<QCPGraph*> wanted;
    QList<QCPGraph*> present;
    for (const Series& s : series_) {
        if (s.kind == Kind::Line) continue;
        // Visibility plays no part here: a hidden series keeps its entry, since that entry is what
        // the user clicks to bring it back.
        const bool shown =
            s.kind == Kind::Markers ? !s.graph->data()->isEmpty() : !s.event_steps.isEmpty();
        if (shown) wanted.append(s.graph);
        if (plot_->legend->hasItemWithPlottable(s.graph)) present.append(s.graph);
    }
    // Both lists were filled in series order, so they are equal exactly when the same entries are
    // wanted as stand there now.
    if (wanted == present) return;
    // Entries are appended at the end, so all are taken out and entered anew: if series 2 gained
    // points while series 3 was already listed, adding it alone would put it behind 3.
    for (QCPGraph* graph : present) graph->removeFromLegend();
    for (QCPGraph* graph : wanted) graph->addToLegend();
}

QStringList LineChart::legendEntries() const {
    QStringList titles;
    for (int i = 0; i < plot_->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot_->legend->item(i)))
            titles.append(item->plottable()->name());
    return titles;
}

// Series without a legend entry are skipped, so replot() must settle the entries first; otherwise
// a new one would miss its colour and its place in the description.
void LineChart::updateLegendTextColours() {
    QStringList entries;
    for (const Series& s : series_)
        if (QCPPlottableLegendItem* item = plot_->legend->itemWithPlottable(s.graph)) {
            item->setTextColor(s.graph->visible() ? QColor(Qt::black) : hidden_legend_text);
            const QString title = s.title.trimmed();
            entries.append(s.graph->visible() ? title : title + QStringLiteral(" (hidden)"));
        }
    // The legend is drawn, not made of widgets: screen readers read it from the chart's
    // description.
    const QString legend = QStringLiteral("Legend: ") + entries.join(QStringLiteral(", "));
    setAccessibleDescription(legend);
    plot_->setAccessibleDescription(legend);
}

QString LineChart::seriesTitle(int s) const { return series_[s].title; }
QColor LineChart::lineColour(int s) const { return series_[s].line; }
QColor LineChart::legendColour(int s) const { return series_[s].legend; }

void LineChart::expectPoints(double first_key, double last_key, long long count) {
    // Four points for each of 2048 columns make 8192, so at or below that count reducing could
    // save little. The second test keeps the width above zero when all keys are equal.
    const bool many = count > 4 * reduced_columns && last_key > first_key;
    reduce_origin_ = first_key;
    // 100000 points with keys 1 to 100000 give a width of 99999 / 2048, about 48.8 keys a column.
    // The setting holds for later appends until expectPoints is called again.
    reduce_width_ = many ? (last_key - first_key) / reduced_columns : 0.0;
}

void LineChart::appendPoints(int s, const QList<double>& x, const QList<double>& y) {
    if (x.isEmpty()) return;
    QCPGraph* graph = series_[s].graph;
    // Only line series are thinned; observations are kept whole. Unsorted keys take the ordinary
    // path below, because reduce_into needs the points of a column side by side.
    if (reduce_width_ > 0 && series_[s].kind == Kind::Line && std::is_sorted(x.begin(), x.end())) {
        // Each call is reduced by itself, so a column split between two calls may keep up to four
        // points from each.
        QVector<QCPGraphData> points;
        reduce_into(x, y, reduce_origin_, reduce_width_, points);
        graph->data()->add(points, true);
        return;
    }
    // The new points may be announced as sorted only if they also follow the last stored key;
    // otherwise the graph has to sort them in.
    const bool sorted =
        std::is_sorted(x.begin(), x.end()) &&
        (graph->data()->isEmpty() || (graph->data()->constEnd() - 1)->key <= x.front());
    graph->addData(x, y, sorted);
}

void LineChart::clearPoints(int s) { series_[s].graph->data()->clear(); }

void LineChart::clearAllPoints() {
    for (const Series& s : series_) s.graph->data()->clear();
}

// After a reduction this is the number of points kept, not of points appended.
int LineChart::pointCount(int s) const { return series_[s].graph->data()->size(); }

// i must lie in 0 .. pointCount(s) - 1: the iterator is read without a check.
QPointF LineChart::point(int s, int i) const {
    const auto it = series_[s].graph->data()->at(i);
    return {it->key, it->value};
}

// The event lines are separate plot items and do not follow the graph's visibility by themselves.
// Axis ranges and picture change at the next replot().
void LineChart::setSeriesActive(int s, bool active) {
    series_[s].graph->setVisible(active);
    for (QCPItemStraightLine* line : series_[s].events) line->setVisible(active);
    updateLegendTextColours();
}

bool LineChart::isSeriesActive(int s) const { return series_[s].graph->visible(); }

void LineChart::setAxisTitles(const QString& bottom, const QString& left) {
    // The drawing surface takes the focus on a click: it is named as the chart is.
    plot_->setAccessibleName(accessibleName());
    plot_->xAxis->setLabel(bottom);
    plot_->yAxis->setLabel(left);
}

QString LineChart::bottomAxisTitle() const { return plot_->xAxis->label(); }
QString LineChart::leftAxisTitle() const { return plot_->yAxis->label(); }

void LineChart::setLeftAxisAutomatic() { left_automatic_ = true; }

bool LineChart::activeValueRange(double& smallest, double& largest) const {
    // Starting from an inverted pair of infinities makes the first real range replace both. If
    // none is found the pair stays inverted and the result is false; the outputs are then infinite
    // and not for use.
    smallest = std::numeric_limits<double>::infinity();
    largest = -smallest;
    for (const Series& s : series_) {
        if (!s.graph->visible() || s.graph->data()->isEmpty()) continue;
        bool found = false;
        const QCPRange r = s.graph->getValueRange(found);
        if (!found) continue;
        smallest = std::min(smallest, r.lower);
        largest = std::max(largest, r.upper);
    }
    return smallest <= largest;
}

// Values from 2 to 12 give a margin of 0.4 and the range 1.6 to 12.4. The range is stored, so
// resetZoom() and later replots return to it until setLeftAxisAutomatic() is called. The caller
// has to replot.
void LineChart::fitLeftAxis() {
    double smallest = 0.0;
    double largest = 0.0;
    // Without values the outputs hold infinities; zeros replace them, and applyAutomaticRanges
    // then opens the axis to -1 .. 1.
    if (!activeValueRange(smallest, largest)) smallest = largest = 0.0;
    const double margin = 4.0 / 100.0 * (largest - smallest);
    fitted_left_ = {smallest - margin, largest + margin};
    left_automatic_ = false;
    applyAutomaticRanges();
}

std::pair<double, double> LineChart::leftAxisRange() const {
    return {plot_->yAxis->range().lower, plot_->yAxis->range().upper};
}

std::pair<double, double> LineChart::bottomAxisRange() const {
    return {plot_->xAxis->range().lower, plot_->xAxis->range().upper};
}

void LineChart::setLegendIndent(int pixels) {
    // The 4 pixels are the legend's normal left margin, so an indent of 0 restores it.
    legend_cell_->setMargins(QMargins(4 + pixels, 0, 4, 4));
    plot_->replot();
}

void LineChart::setBackground(const QColor& colour) {
    background_ = colour;
    plot_->setBackground(QBrush(colour));
    plot_->legend->setBrush(QBrush(colour));
    plot_->replot();
}

void LineChart::applyAutomaticRanges() {
    // The bottom axis always spans the steps of the active series.
    QCPRange keys;
    bool have_keys = false;
    for (const Series& s : series_) {
        // An event series has no points in its graph, so its steps do not widen the axis; they
        // count further down, where the margin is decided.
        if (!s.graph->visible()) continue;
        bool found = false;
        const QCPRange r = s.graph->getKeyRange(found);
        if (!found) continue;
        keys =
            have_keys ? QCPRange(std::min(keys.lower, r.lower), std::max(keys.upper, r.upper)) : r;
        have_keys = true;
    }
    if (have_keys) {
        // A single step, say 5, would give an axis without length; it becomes 4 to 6.
        if (keys.size() <= 0) keys = QCPRange(keys.lower - 1, keys.upper + 1);
        // Markers often sit on the first or last step: a margin keeps them whole in sight.
        bool markers = false;
        for (const Series& s : series_)
            markers = markers || (s.kind != Kind::Line && s.graph->visible() &&
                                  (!s.graph->data()->isEmpty() || !s.event_steps.isEmpty()));
        if (markers) {
            // Steps 1 to 1001 span 1000, so the margin is 10 and the axis runs from -9 to 1011.
            const double margin = marker_key_margin * keys.size();
            keys = QCPRange(keys.lower - margin, keys.upper + margin);
        }
        plot_->xAxis->setRange(keys);
    }
    QCPRange values(fitted_left_.first, fitted_left_.second);
    if (left_automatic_) {
        double smallest = 0.0;
        double largest = 0.0;
        // With no active values the left axis keeps its present range; the bottom axis has already
        // been set.
        if (!activeValueRange(smallest, largest)) return;
        values = QCPRange(smallest, largest);
    }
    // A flat line still needs an axis of some height.
    if (values.size() <= 0) values = QCPRange(values.lower - 1, values.upper + 1);
    plot_->yAxis->setRange(values);
}

void LineChart::resetZoom() {
    applyAutomaticRanges();
    plot_->replot();
}

// Legend entries come first, then their colours, then the ranges, and the drawing last, so that it
// shows all three. Changes to points, steps or visibility need this call to appear in full; it
// also gives up the user's zoom.
void LineChart::replot() {
    plot_->setAccessibleName(accessibleName());
    updateMarkerLegendEntries();
    updateLegendTextColours();
    applyAutomaticRanges();
    plot_->replot();
}

bool LineChart::save(const QString& path, ImageFormat format) {
    read_out_->hide();
    switch (format) {
        case ImageFormat::Bmp:
            return plot_->saveBmp(path);
        case ImageFormat::Png:
            return plot_->savePng(path);
        case ImageFormat::Pdf:
            return plot_->savePdf(path);
    }
    // Reached only by a value outside the enumeration.
    return false;
}

QString LineChart::readOutAt(const QPoint& position) const {
    // Distances are taken in pixels because steps and values have different units. A point 9
    // across and 12 down from the mouse is 15 away and counts; one at exactly 24 does not. At
    // equal distance the earlier series wins.
    double best_distance = read_out_reach;
    QString text;
    for (const Series& s : series_) {
        if (!s.graph->visible() || s.graph->data()->isEmpty()) continue;
        const double key = plot_->xAxis->pixelToCoord(position.x());
        auto it = s.graph->data()->findBegin(key, false);
        // Look at the points on both sides of the mouse's step.
        for (int k = 0; k < 2 && it != s.graph->data()->constEnd(); ++k, ++it) {
            const QPointF pixel(plot_->xAxis->coordToPixel(it->key),
                                plot_->yAxis->coordToPixel(it->value));
            const double distance = std::hypot(pixel.x() - position.x(), pixel.y() - position.y());
            if (distance < best_distance) {
                best_distance = distance;
                const QString step = GeneralText(it->key, 12, 0);
                const QString where = calendar_.has_dates()
                                          ? QStringLiteral("%1, step %2")
                                                .arg(step_date_text(calendar_, it->key), step)
                                          : QStringLiteral("step %1").arg(step);
                // The three texts go in with one arg call, so a percent sign and digit inside a
                // series title is not taken for a place to fill.
                text = QStringLiteral("%1: %2, value %3")
                           .arg(s.title.trimmed(), where, GeneralText(it->value, 7, 2));
            }
        }
    }
    return text;
}

QString LineChart::readOutText() const {
    // A widget counts as visible only if its parents are shown too, so the text is empty while the
    // chart's window is hidden.
    return read_out_->isVisible() ? read_out_->text() : QString();
}

void LineChart::hideReadOut() { read_out_->hide(); }

bool LineChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::Leave) hideReadOut();
    // The event is watched, not consumed: the plot still receives it.
    return QWidget::eventFilter(watched, event);
}

QWidget* LineChart::plotWidget() const { return plot_; }

void LineChart::resizeEvent(QResizeEvent* event) {
    // The plot is in no Qt layout, so its size is set by hand. Filling the whole chart also makes
    // plot and chart coordinates the same, which the placing of the read-out relies on.
    plot_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void LineChart::onMousePress(QMouseEvent* event) {
    press_position_ = event->pos();
    // Shift and drag pans the plot; a plain drag draws the zoom box. A press on the legend is
    // a click on its entry, which no zoom box may swallow.
    const bool on_legend = legend_cell_->outerRect().contains(event->pos());
    // The plot reports a press before it acts on it, so the mode chosen here already governs this
    // drag.
    plot_->setSelectionRectMode(
        event->modifiers() & Qt::ShiftModifier || on_legend ? QCP::srmNone : QCP::srmCustom);
}

// Undoes the mode a Shift or legend press has set, so that the next plain drag draws a zoom box
// again.
void LineChart::onMouseRelease(QMouseEvent*) { plot_->setSelectionRectMode(QCP::srmCustom); }

void LineChart::onMouseMove(QMouseEvent* event) {
    // No read-out while a button is held: the drag is then a zoom box or a pan.
    if (event->buttons() != Qt::NoButton) return;
    const QString text = readOutAt(event->pos());
    if (text.isEmpty()) {
        read_out_->hide();
        return;
    }
    read_out_->setText(text);
    // The label takes its new size before it is placed, because the position depends on its width
    // and height.
    read_out_->adjustSize();
    // Right of the mouse, but pushed back at the edge: in a chart 1000 wide, a label of 100 with
    // the mouse at 980 goes to 898 instead of 992. The limits at 0 keep the start of the text in
    // sight in a small chart.
    const int x = std::min(event->pos().x() + 12, width() - read_out_->width() - 2);
    read_out_->move(std::max(x, 0), std::max(event->pos().y() - read_out_->height() - 6, 0));
    read_out_->show();
    read_out_->raise();
}

}  // namespace quarn
