// Profile window: modelled against observed temperature by depth.
#include "frontend/charts/ProfileWindow.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "frontend/widgets/KeyboardRoad.h"

namespace quarn {
namespace {

// Width of the side panel [pixels]: its choice holds a whole date and time.
constexpr int side_width = 170;
// Depths the modelled profile is drawn at (and the mixed-layer depth besides).
constexpr int profile_points = 201;

}  // namespace

// Takes the run over into the base class, builds the chart on the left and the side panel's
// controls, then draws the first observation date itself. The order matters: the two graphs are
// added in the order in which showLine() addresses them (0 the model, 1 the observations), and the
// choice is filled before its signal is connected.
ProfileWindow::ProfileWindow(DisplayedRun run, QWidget* parent)
    : DisplayedRunWindow(std::move(run), QStringLiteral("ProfileWindow"), QStringLiteral("Profile"),
                         QSize(640, 560), parent) {
    // Without a model there are no lines to choose from, so the window falls into the same branch
    // as a run without observations: a message and a disabled choice.
    lines_ = model_ ? observed_profile_lines(observed_, model_->lines()) : std::vector<long>{};

    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("ProfileChart"));
    plot_->setAccessibleName(QStringLiteral("Profile chart"));
    plot_->setInteractions(QCP::iRangeZoom | QCP::iRangeDrag);
    plot_->xAxis->setLabel(QStringLiteral("Temperature [C]"));
    plot_->yAxis->setLabel(QStringLiteral("Depth [m]"));
    plot_->yAxis->setRangeReversed(true);  // depth down
    plot_->legend->setVisible(true);
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignRight);
    QCPGraph* modelled = plot_->addGraph(plot_->yAxis, plot_->xAxis);  // depth is the key
    modelled->setName(QStringLiteral("Model"));
    modelled->setPen(QPen(QColor(0, 0, 200), 2));
    QCPGraph* observed_graph = plot_->addGraph(plot_->yAxis, plot_->xAxis);
    observed_graph->setName(QStringLiteral("Observed"));
    observed_graph->setLineStyle(QCPGraph::lsNone);
    observed_graph->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QColor(200, 0, 0), QColor(255, 170, 170), 8));

    QWidget* side = addSidePanel(plot_, side_width);
    const int x = 10;
    const int w = side_width - 20;
    auto* label = new QLabel(QStringLiteral("Observation &date"), side);
    label->setAccessibleName(QStringLiteral("Observation date"));
    label->setGeometry(x, 12, w, 18);
    choice_ = new QComboBox(side);
    choice_->setObjectName(QStringLiteral("ProfileDate"));
    choice_->setAccessibleName(QStringLiteral("Observation date"));
    choice_->setGeometry(x, 34, w, 24);
    label->setBuddy(choice_);
    // Items are added in the order of lines_, so an item's index is also its index in lines_;
    // showLine() relies on this when it sets the choice. The line itself travels as the item's
    // data.
    for (long line : lines_)
        choice_->addItem(calendar_.has_dates()
                             ? QStringLiteral("%1 (step %2)")
                                   .arg(step_date_text(calendar_, static_cast<double>(line)))
                                   .arg(line)
                             : QStringLiteral("step %1").arg(line),
                         QVariant::fromValue<qlonglong>(line));
    read_out_ = new QLabel(side);
    read_out_->setObjectName(QStringLiteral("ProfileReadOut"));
    read_out_->setWordWrap(true);
    read_out_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    read_out_->setGeometry(x, 66, w, 150);
    auto* save_button = new QPushButton(QStringLiteral("&save"), side);
    save_button->setObjectName(QStringLiteral("ProfileSave"));
    save_button->setAccessibleName(QStringLiteral("save"));
    save_button->setGeometry(x, 226, w, 26);
    auto* close_button = new QPushButton(QStringLiteral("&close"), side);
    close_button->setObjectName(QStringLiteral("ProfileClose"));
    close_button->setAccessibleName(QStringLiteral("close"));
    close_button->setGeometry(x, 258, w, 26);
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    connectSave(save_button, QStringLiteral("Graph_profile.png"),
                [this](const QString& path) { return save(path); });
    // Connected only after the items are in: the first item added to an empty combo box makes it
    // current and emits this signal, which would call showLine() before read_out_ exists. An index
    // of -1 means no selection and is ignored.
    connect(choice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) showLine(choice_->itemData(index).toLongLong());
    });
    if (lines_.empty()) {
        read_out_->setText(QStringLiteral("No observed temperature lies within the run."));
        choice_->setEnabled(false);
    } else {
        // The choice already stands on its first item, so setting that index would emit nothing;
        // the first profile has to be drawn by a direct call.
        showLine(lines_.front());
    }
    read_out_->setAccessibleName(read_out_->text());
    assign_mnemonics(this);
}

// Redraws both graphs, the axis ranges, the title and the read-out for one result line. A line
// that is not in lines_ is ignored and leaves the chart as it was.
void ProfileWindow::showLine(long line) {
    if (!model_ || std::find(lines_.begin(), lines_.end(), line) == lines_.end()) return;
    shown_ = line;
    const int index =
        static_cast<int>(std::find(lines_.begin(), lines_.end(), line) - lines_.begin());
    // When the call comes from code rather than from the choice, this emits the signal and enters
    // showLine() once more with the same line. The inner call finds the index already right, so
    // the nesting ends there.
    if (choice_->currentIndex() != index) choice_->setCurrentIndex(index);
    modelled_ = temperature_profile(*model_, line, profile_points);
    observed_shown_.clear();
    for (const TemperatureObservation& o : observed_)
        if (o.step == line) observed_shown_.push_back(o);
    // The depths are the graph's keys, and setData() is told below that they are already sorted,
    // so the observations must ascend by depth first.
    std::sort(observed_shown_.begin(), observed_shown_.end(),
              [](const auto& a, const auto& b) { return a.depth_m < b.depth_m; });

    QVector<double> depth(modelled_.depth_m.begin(), modelled_.depth_m.end());
    QVector<double> temp(modelled_.celsius.begin(), modelled_.celsius.end());
    plot_->graph(0)->setData(depth, temp, true);
    QVector<double> obs_depth, obs_temp;
    double sum = 0, sum_sq = 0;
    for (const TemperatureObservation& o : observed_shown_) {
        obs_depth.append(o.depth_m);
        obs_temp.append(o.temp_c);
        // Model minus observed, so a positive bias means the model is too warm. Differences of 0.6
        // and -0.2 give a bias of 0.4 / 2 = 0.20 and an RMSE of sqrt(0.40 / 2) = 0.45.
        const double d = modelled_temperature_c(*model_, line, o.depth_m) - o.temp_c;
        sum += d;
        sum_sq += d * d;
    }
    plot_->graph(1)->setData(obs_depth, obs_temp, true);
    double lo = *std::min_element(temp.begin(), temp.end());
    double hi = *std::max_element(temp.begin(), temp.end());
    for (double t : obs_temp) {
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    // Five percent of the span on each side, but at least 0.5 degrees, so a uniform profile still
    // gets an axis with some width: 4 to 24 is drawn from 3 to 25, a constant 4 from 3.5 to 4.5.
    const double pad = std::max(0.5, 0.05 * (hi - lo));
    plot_->xAxis->setRange(lo - pad, hi + pad);
    plot_->yAxis->setRange(0, model_->lake_depth_m);
    const QString when = calendar_.has_dates()
                             ? step_date_text(calendar_, static_cast<double>(line))
                             : QStringLiteral("step %1").arg(line);
    plot_->xAxis2->setVisible(false);
    setWindowTitle(QStringLiteral("Profile, %1").arg(when));
    // Divides both sums below. Result lines count from 1 and the mixed-layer depths from 0, hence
    // the index line - 1.
    const auto n = static_cast<double>(observed_shown_.size());
    // The model against the observations of this profile, each at its own depth.
    read_out_->setText(
        QStringLiteral("%1\nMixed layer %2 m\nn %3, bias %4 C, RMSE %5 C\n(model minus observed)")
            .arg(when)
            .arg(model_->mixed_layer_depth_m[static_cast<std::size_t>(line - 1)], 0, 'f', 2)
            .arg(observed_shown_.size())
            .arg(sum / n, 0, 'f', 2)
            .arg(std::sqrt(sum_sq / n), 0, 'f', 2));
    read_out_->setAccessibleName(read_out_->text());
    plot_->replot();
}

// The ending alone picks the format: ".pdf" in upper or lower case writes a PDF, any other name a
// PNG. The result is the plot's own success flag.
bool ProfileWindow::save(const QString& path) {
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return plot_->savePdf(path);
    return plot_->savePng(path);
}

}  // namespace quarn
