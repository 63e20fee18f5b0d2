// Line chart over QCustomPlot: series with separate line and legend colours, axis fit,
// zoom, pan, read-out and saving.
#include "frontend/charts/LineChart.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <limits>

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
        painter->setPen(QPen(legend_, 2));
        const double y = rect.center().y();
        painter->drawLine(QLineF(rect.left(), y, rect.right(), y));
    }

private:
    QColor legend_;
};

// Pixels within which the read-out takes a point as the one under the mouse.
constexpr double read_out_reach = 24.0;

}  // namespace

LineChart::LineChart(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    background_ = palette().color(QPalette::ToolTipBase);
    plot_->setNoAntialiasingOnDrag(true);
    plot_->setInteractions(QCP::iRangeZoom | QCP::iRangeDrag);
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
    legend_cell_ = new QCPLayoutGrid;
    plot_->plotLayout()->addElement(1, 0, legend_cell_);
    legend_cell_->setMargins(QMargins(4, 0, 4, 4));
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    legend_cell_->addElement(0, 0, plot_->legend);
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
    setBackground(background_);

    read_out_ = new QLabel(this);
    read_out_->setObjectName(QStringLiteral("ReadOut"));
    read_out_->setStyleSheet(QStringLiteral("background: rgba(255,255,255,210); padding: 1px;"));
    read_out_->hide();

    connect(plot_, &QCustomPlot::mousePress, this, &LineChart::onMousePress);
    connect(plot_, &QCustomPlot::mouseRelease, this, &LineChart::onMouseRelease);
    connect(plot_, &QCustomPlot::mouseMove, this, &LineChart::onMouseMove);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { resetZoom(); });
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

int LineChart::addSeries(const QString& title, const QColor& line_colour,
                         const QColor& legend_colour) {
    const QColor legend = legend_colour.isValid() ? legend_colour : line_colour;
    auto* graph = new LegendColourGraph(plot_->xAxis, plot_->yAxis, legend);
    graph->setName(title);
    graph->setPen(QPen(line_colour, 1));
    graph->setAdaptiveSampling(true);
    series_.append({graph, title, line_colour, legend});
    return static_cast<int>(series_.size()) - 1;
}

QString LineChart::seriesTitle(int s) const { return series_[s].title; }
QColor LineChart::lineColour(int s) const { return series_[s].line; }
QColor LineChart::legendColour(int s) const { return series_[s].legend; }

void LineChart::appendPoints(int s, const QList<double>& x, const QList<double>& y) {
    if (x.isEmpty()) return;
    QCPGraph* graph = series_[s].graph;
    const bool sorted =
        std::is_sorted(x.begin(), x.end()) &&
        (graph->data()->isEmpty() || (graph->data()->constEnd() - 1)->key <= x.front());
    graph->addData(x, y, sorted);
}

void LineChart::clearPoints(int s) { series_[s].graph->data()->clear(); }

void LineChart::clearAllPoints() {
    for (const Series& s : series_) s.graph->data()->clear();
}

int LineChart::pointCount(int s) const { return series_[s].graph->data()->size(); }

QPointF LineChart::point(int s, int i) const {
    const auto it = series_[s].graph->data()->at(i);
    return {it->key, it->value};
}

void LineChart::setSeriesActive(int s, bool active) { series_[s].graph->setVisible(active); }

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

void LineChart::fitLeftAxis() {
    double smallest = 0.0;
    double largest = 0.0;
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
        if (!s.graph->visible()) continue;
        bool found = false;
        const QCPRange r = s.graph->getKeyRange(found);
        if (!found) continue;
        keys =
            have_keys ? QCPRange(std::min(keys.lower, r.lower), std::max(keys.upper, r.upper)) : r;
        have_keys = true;
    }
    if (have_keys) {
        if (keys.size() <= 0) keys = QCPRange(keys.lower - 1, keys.upper + 1);
        plot_->xAxis->setRange(keys);
    }
    QCPRange values(fitted_left_.first, fitted_left_.second);
    if (left_automatic_) {
        double smallest = 0.0;
        double largest = 0.0;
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

void LineChart::replot() {
    plot_->setAccessibleName(accessibleName());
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
    return false;
}

QString LineChart::readOutAt(const QPoint& position) const {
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
                text = QStringLiteral("%1: step %2, value %3")
                           .arg(s.title.trimmed(), GeneralText(it->key, 12, 0),
                                GeneralText(it->value, 7, 2));
            }
        }
    }
    return text;
}

QString LineChart::readOutText() const {
    return read_out_->isVisible() ? read_out_->text() : QString();
}

QWidget* LineChart::plotWidget() const { return plot_; }

void LineChart::resizeEvent(QResizeEvent* event) {
    plot_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void LineChart::onMousePress(QMouseEvent* event) {
    press_position_ = event->pos();
    // Shift and drag pans the plot; a plain drag draws the zoom box.
    plot_->setSelectionRectMode(event->modifiers() & Qt::ShiftModifier ? QCP::srmNone
                                                                       : QCP::srmCustom);
}

void LineChart::onMouseRelease(QMouseEvent*) { plot_->setSelectionRectMode(QCP::srmCustom); }

void LineChart::onMouseMove(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton) return;
    const QString text = readOutAt(event->pos());
    if (text.isEmpty()) {
        read_out_->hide();
        return;
    }
    read_out_->setText(text);
    read_out_->adjustSize();
    const int x = std::min(event->pos().x() + 12, width() - read_out_->width() - 2);
    read_out_->move(std::max(x, 0), std::max(event->pos().y() - read_out_->height() - 6, 0));
    read_out_->show();
    read_out_->raise();
}

}  // namespace quarn
