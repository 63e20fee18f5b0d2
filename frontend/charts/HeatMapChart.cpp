// Depth-time temperature chart over QCustomPlot's colour map.
#include "frontend/charts/HeatMapChart.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "frontend/charts/StepDateTicker.h"
#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

// Rows of the grid at most: finer than this shows nothing more of a two-layer profile.
constexpr int max_grid_rows = 400;
// Colour bands of the observed points (one scatter graph each).
constexpr int observed_bands = 48;

}  // namespace

// Builds the plot's parts once; redraw only refills them. Within a layer the plot draws in order
// of creation, so the map comes first and the lines and observed points lie on top of it.
HeatMapChart::HeatMapChart(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    setObjectName(QStringLiteral("HeatMap"));
    plot_->setObjectName(QStringLiteral("HeatMapPlot"));
    plot_->setAccessibleName(QStringLiteral("Depth-time"));
    plot_->setMouseTracking(true);
    plot_->setInteractions(QCP::iRangeZoom | QCP::iRangeDrag);
    plot_->installEventFilter(this);
    plot_->xAxis->setLabel(QStringLiteral("Time step number"));
    plot_->yAxis->setLabel(QStringLiteral("Depth [m]"));
    plot_->yAxis->setRangeReversed(true);  // depth down
    map_ = new QCPColorMap(plot_->xAxis, plot_->yAxis);
    map_->setInterpolate(false);
    map_->setTightBoundary(true);
    scale_ = new QCPColorScale(plot_);
    plot_->plotLayout()->addElement(0, 1, scale_);
    scale_->setType(QCPAxis::atRight);
    scale_->axis()->setLabel(QStringLiteral("T [°C]"));
    // Joining the scale copies its gradient and range into the map, so the gradient is set
    // afterwards; from then on the two follow each other.
    map_->setColorScale(scale_);
    map_->setGradient(QCPColorGradient(QCPColorGradient::gpJet));
    auto* margins = new QCPMarginGroup(plot_);
    plot_->axisRect()->setMarginGroup(QCP::msBottom | QCP::msTop, margins);
    scale_->setMarginGroup(QCP::msBottom | QCP::msTop, margins);

    mixed_layer_ = plot_->addGraph();
    mixed_layer_->setName(QStringLiteral("Mixed layer"));
    mixed_layer_->setPen(QPen(Qt::black, 1.5));
    ice_ = plot_->addGraph();
    ice_->setName(QStringLiteral("Ice"));
    ice_->setPen(QPen(QColor(0x60, 0xA0, 0xE0), 1.5));
    // The brush fills from the line to depth 0, which shows the ice as a pale band under the
    // surface.
    ice_->setBrush(QBrush(QColor(255, 255, 255, 200)));
    // A graph has one scatter brush for all its points, so points of different colours need a
    // graph per colour band.
    for (int b = 0; b < observed_bands; ++b) {
        QCPGraph* g = plot_->addGraph();
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 1), QBrush(Qt::gray), 5));
        g->removeFromLegend();
        observed_graphs_.push_back(g);
    }
    plot_->legend->setVisible(true);
    map_->removeFromLegend();
    QFont small = font();
    small.setPixelSize(10);
    plot_->legend->setFont(small);
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignRight);

    read_out_ = new QLabel(this);
    read_out_->setObjectName(QStringLiteral("HeatMapReadOut"));
    read_out_->setStyleSheet(QStringLiteral("background: rgba(255,255,255,210); padding: 1px;"));
    read_out_->hide();
    // The legend and scale are drawn: a screen reader reads them from the description.
    setAccessibleDescription(QStringLiteral(
        "Water temperature by depth and time, colour scale in degrees C; lines: mixed layer, "
        "ice; points: observed temperatures"));
    // Zooming or dragging moves other data under the pointer, so the text shown no longer fits.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { read_out_->hide(); });
}

void HeatMapChart::setCalendar(const RunCalendar& calendar) {
    calendar_ = calendar;
    set_step_axis_calendar(plot_->xAxis, calendar);
    if (!calendar.has_dates()) plot_->xAxis->setLabel(QStringLiteral("Time step number"));
    plot_->replot();
}

void HeatMapChart::clear() {
    model_ = ModelColumns{};
    observed_.clear();
    grid_ = TemperatureGrid{};
    map_->data()->clear();
    mixed_layer_->data()->clear();
    ice_->data()->clear();
    for (QCPGraph* g : observed_graphs_) g->data()->clear();
    plot_->replot();
}

// Keeps the model and the observations of the interval, because resizing and the read-out work
// from them later. With 300 lines, an interval 100..500 ends at 300 and an observation at step 350
// is dropped.
void HeatMapChart::draw(const ModelColumns& model, long first_line, long last_line,
                        const std::vector<TemperatureObservation>& observed) {
    model_ = model;
    first_line_ = first_line;
    last_line_ = std::min(last_line, model.lines());
    observed_.clear();
    for (const TemperatureObservation& o : observed)
        if (o.step >= first_line_ && o.step <= last_line_ && o.step <= model.lines())
            observed_.push_back(o);
    redraw();
    if (grid_.columns > 0) {
        plot_->xAxis->setRange(grid_.first_line - 0.5, grid_.last_line + 0.5);
        plot_->yAxis->setRange(0, grid_.lake_depth_m);
    }
    plot_->replot();
}

// Rebuilds grid, colours, lines and points from the kept model and observations. It does not show
// them: the caller replots afterwards.
void HeatMapChart::redraw() {
    // The grid follows the plot's pixels: as many columns as the plot is wide at the most
    // (the plot laid out at the chart's size, also while its page is not shown).
    plot_->setGeometry(rect());
    plot_->setViewport(plot_->rect());  // a hidden plot has had no resize event
    // This replot updates the layout; without it the axis rectangle read next would still have its
    // earlier size.
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    const QRect area = plot_->axisRect()->rect();
    grid_ = temperature_grid(model_, first_line_, last_line_, std::max(area.width(), 1),
                             std::clamp(area.height(), 1, max_grid_rows));
    map_->data()->clear();
    mixed_layer_->data()->clear();
    ice_->data()->clear();
    for (QCPGraph* g : observed_graphs_) g->data()->clear();
    // The old contents are cleared before this return, so an empty grid leaves no earlier picture
    // behind.
    if (grid_.columns == 0) return;
    // The ranges give the centres of the outermost cells, not their edges. setData below takes
    // ownership of the object and frees the previous one.
    auto* data = new QCPColorMapData(grid_.columns, grid_.rows,
                                     QCPRange(grid_.column_line.front(), grid_.column_line.back()),
                                     QCPRange(grid_.row_depth(0), grid_.row_depth(grid_.rows - 1)));
    // With a single column the first and last centres coincide, and a range of zero width cannot
    // map coordinates to cells. The tiny addition keeps it open when the interval is one line.
    if (grid_.columns == 1) data->setKeyRange(QCPRange(grid_.first_line, grid_.last_line + 1e-9));
    if (grid_.rows == 1) data->setValueRange(QCPRange(0, grid_.lake_depth_m));
    for (int r = 0; r < grid_.rows; ++r)
        for (int c = 0; c < grid_.columns; ++c) data->setCell(c, r, grid_.value(c, r));
    map_->setData(data);
    // The scale covers the model's and the observed temperatures alike.
    double lo = grid_.min_c;
    double hi = grid_.max_c;
    for (const TemperatureObservation& o : observed_) {
        lo = std::min(lo, o.temp_c);
        hi = std::max(hi, o.temp_c);
    }
    // Equal temperatures would make the band formula below divide by zero: 4 °C everywhere gives
    // the scale 4..5.
    if (!(hi > lo)) hi = lo + 1.0;
    map_->setDataRange(QCPRange(lo, hi));

    QVector<double> keys;
    QVector<double> ml;
    QVector<double> ice;
    for (int c = 0; c < grid_.columns; ++c) {
        const long line = grid_.column_line[static_cast<std::size_t>(c)];
        // Lines count from 1, the model's vectors from 0.
        const auto i = static_cast<std::size_t>(line - 1);
        keys.append(static_cast<double>(line));
        ml.append(std::min(model_.mixed_layer_depth_m[i], grid_.lake_depth_m));
        ice.append(model_.ice_thickness_m[i]);
    }
    // The last argument says that the keys are already ascending, which skips the sort; the grid's
    // column lines must keep that order.
    mixed_layer_->setData(keys, ml, true);
    ice_->setData(keys, ice, true);
    for (std::size_t k = 0; k < observed_.size(); ++k) {
        const double t = observed_[k].temp_c;
        // On a scale of 0..24 °C each of the 48 bands is 0.5 °C wide: 10.2 °C falls in band 20,
        // and 24 °C, which would give 48, is held at 47.
        const int band = std::clamp(static_cast<int>((t - lo) / (hi - lo) * observed_bands), 0,
                                    observed_bands - 1);
        observed_graphs_[static_cast<std::size_t>(band)]->addData(
            static_cast<double>(observed_[k].step), observed_[k].depth_m);
    }
    for (int b = 0; b < observed_bands; ++b) {
        const double mid = lo + (b + 0.5) * (hi - lo) / observed_bands;
        QCPScatterStyle style = observed_graphs_[static_cast<std::size_t>(b)]->scatterStyle();
        // Band 20 of that scale gets the colour of its middle, 10.25 °C. colourOf reads the map's
        // data range, so this must follow setDataRange.
        style.setBrush(colourOf(mid));
        observed_graphs_[static_cast<std::size_t>(b)]->setScatterStyle(style);
    }
}

// Uses the map's own range and gradient, so points and cells match the scale. The gradient is a
// copy because colorize is not const.
QColor HeatMapChart::colourOf(double celsius) const {
    const QCPRange range = map_->dataRange();
    const double value = celsius;
    QRgb rgb = 0;
    QCPColorGradient gradient = map_->gradient();
    gradient.colorize(&value, range, &rgb, 1);
    return QColor::fromRgb(rgb);
}

// Gives the colour of the grid cell at a place, or an invalid colour outside the drawn lines and
// depths or without a grid.
QColor HeatMapChart::colourAt(double line, double depth_m) const {
    if (grid_.columns == 0) return {};
    if (line < grid_.first_line || line > grid_.last_line || depth_m < 0 ||
        depth_m > grid_.lake_depth_m)
        return {};
    int column = 0;
    int row = 0;
    map_->data()->coordToCell(line, depth_m, &column, &row);
    column = std::clamp(column, 0, grid_.columns - 1);
    row = std::clamp(row, 0, grid_.rows - 1);
    return colourOf(grid_.value(column, row));
}

// k counts the observations kept by draw, not those passed to it, and must be in range. The band
// formula has to stay the same as in redraw, or the colour of another band is returned.
QColor HeatMapChart::observedColour(int k) const {
    const double t = observed_[static_cast<std::size_t>(k)].temp_c;
    const QCPRange range = map_->dataRange();
    const int band = std::clamp(static_cast<int>((t - range.lower) / range.size() * observed_bands),
                                0, observed_bands - 1);
    return observed_graphs_[static_cast<std::size_t>(band)]->scatterStyle().brush().color();
}

// Returns an empty text outside the drawn interval, which makes eventFilter hide the label. The
// temperature is asked of the model at the nearest whole step, not taken from the grid, whose
// cells can stand for several steps.
QString HeatMapChart::readOut(double line, double depth_m) const {
    if (grid_.columns == 0 || line < grid_.first_line || line > grid_.last_line || depth_m < 0 ||
        depth_m > grid_.lake_depth_m)
        return {};
    const long step = std::lround(line);
    QString text = calendar_.has_dates()
                       ? QStringLiteral("%1 (step %2)")
                             .arg(step_date_text(calendar_, static_cast<double>(step)))
                             .arg(step)
                       : QStringLiteral("step %1").arg(step);
    text += QStringLiteral(", %1 m: model %2 °C")
                .arg(FixedText(depth_m, 7, 2),
                     FixedText(modelled_temperature_c(model_, step, depth_m), 7, 2));
    // The nearest observation of that step within half a metre.
    const TemperatureObservation* nearest = nullptr;
    // At 3.0 m, observations at 2.6 m and 3.5 m both qualify and the one at 2.6 m wins; of two
    // equally near, the first stays.
    for (const TemperatureObservation& o : observed_)
        if (o.step == step && std::abs(o.depth_m - depth_m) <= 0.5 &&
            (!nearest || std::abs(o.depth_m - depth_m) < std::abs(nearest->depth_m - depth_m)))
            nearest = &o;
    if (nearest)
        text += QStringLiteral(", observed %1 °C at %2 m")
                    .arg(FixedText(nearest->temp_c, 7, 2), FixedText(nearest->depth_m, 7, 2));
    return text;
}

bool HeatMapChart::save(const QString& path) {
    // Any name not ending in .pdf, in whatever case, gets PNG data.
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return plot_->savePdf(path);
    return plot_->savePng(path);
}

void HeatMapChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    plot_->setGeometry(rect());
    // The grid depends on the pixel size, so it is computed anew; a chart without a grid only has
    // its plot resized.
    if (grid_.columns > 0) {
        redraw();
        plot_->replot();
    }
}

// Watches the plot's mouse events without consuming them, so dragging and zooming still reach the
// plot.
bool HeatMapChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::MouseMove) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        const QString text =
            readOut(plot_->xAxis->pixelToCoord(at.x()), plot_->yAxis->pixelToCoord(at.y()));
        if (text.isEmpty()) {
            read_out_->hide();
        } else {
            read_out_->setText(text);
            read_out_->adjustSize();
            // The plot fills the chart, so its pointer position serves for the label too. The
            // label is sized first since its width counts here: 200 wide in a chart of 600, with
            // the pointer at 500, it goes to 400 instead of 512.
            read_out_->move(std::min(static_cast<int>(at.x()) + 12, width() - read_out_->width()),
                            std::max(static_cast<int>(at.y()) - 24, 0));
            read_out_->show();
            read_out_->raise();
        }
    } else if (watched == plot_ && event->type() == QEvent::Leave) {
        read_out_->hide();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quarn
