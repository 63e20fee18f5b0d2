// Depth-time chart window.
#include "frontend/charts/HeatMapWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

#include "frontend/charts/HeatMapChart.h"
#include "frontend/widgets/KeyboardRoad.h"
#include "frontend/widgets/UserDialogs.h"

namespace quarn {
namespace {

// Width of the side panel [pixels]: its interval boxes hold a whole date and time.
constexpr int side_width = 140;

}  // namespace

HeatMapWindow::HeatMapWindow(DisplayedRun run, QWidget* parent)
    : DisplayedRunWindow(std::move(run), QStringLiteral("HeatMapWindow"),
                         QStringLiteral("Depth-time"), QSize(941, 639), parent) {
    // The run was moved into the base class, so from here on the code reads the inherited model_
    // and calendar_ and no longer the parameter.
    chart_ = new HeatMapChart(this);
    chart_->setAccessibleName(windowTitle());
    chart_->setCalendar(calendar_);

    QWidget* side = addSidePanel(chart_, side_width);
    side->setMinimumHeight(200);
    const int x = 10;
    const int w = side_width - 20;
    auto* label = new QLabel(QStringLiteral("Interval"), side);
    label->setAccessibleName(label->text());
    label->setGeometry(x, 12, w, 18);
    from_ = new QLineEdit(QStringLiteral("1"), side);
    from_->setObjectName(QStringLiteral("IntervalFrom"));
    from_->setAccessibleName(QStringLiteral("Interval from"));
    from_->setGeometry(x, 34, w, 22);
    // The interval starts as the whole run, 1 to its number of lines; without a model the upper
    // box shows 0 and draw() returns at once.
    to_ = new QLineEdit(QString::number(model_ ? model_->lines() : 0), side);
    to_->setObjectName(QStringLiteral("IntervalTo"));
    to_->setAccessibleName(QStringLiteral("Interval to"));
    to_->setGeometry(x, 60, w, 22);
    if (calendar_.has_dates())
        for (QLineEdit* e : {from_, to_})
            e->setToolTip(QStringLiteral("a step number or a date (yyyy-MM-dd HH:mm)"));
    auto* draw_button = new QPushButton(QStringLiteral("DRAW"), side);
    draw_button->setObjectName(QStringLiteral("HeatMapDraw"));
    draw_button->setAccessibleName(draw_button->text());
    draw_button->setGeometry(x, 96, w, 30);
    auto* save = new QPushButton(QStringLiteral("save"), side);
    save->setObjectName(QStringLiteral("HeatMapSave"));
    save->setAccessibleName(save->text());
    save->setGeometry(x, 140, w, 26);
    auto* close_button = new QPushButton(QStringLiteral("close"), side);
    close_button->setObjectName(QStringLiteral("HeatMapClose"));
    close_button->setAccessibleName(close_button->text());
    close_button->setGeometry(x, 172, w, 26);
    connect(draw_button, &QPushButton::clicked, this, &HeatMapWindow::draw);
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    // The chart writes the file, and its success or failure goes back to connectSave as the
    // lambda's result.
    connectSave(save, QStringLiteral("Graph_DT.png"),
                [this](const QString& path) { return chart_->save(path); });
    // Comes last, when the labels and buttons of the panel exist with their texts.
    assign_mnemonics(this);
}

// Checks both boxes before it touches the chart, so a refused interval leaves the last picture
// standing. The upper box is read first: when both are wrong, the user hears of that one alone.
void HeatMapWindow::draw() {
    if (!model_) return;
    // The last argument tells the two ends apart: false for the upper bound, true for the lower.
    const IntervalBound to =
        read_interval_bound(to_->accessibleName(), to_->text(), calendar_, false);
    if (!to.ok) {
        dialogs().message(this, to.message);
        return;
    }
    const IntervalBound from =
        read_interval_bound(from_->accessibleName(), from_->text(), calendar_, true);
    if (!from.ok) {
        dialogs().message(this, from.message);
        return;
    }
    // Equal bounds pass, which gives an interval of one step.
    if (to.step < from.step) {
        dialogs().message(this, QStringLiteral("invalid interval!"));
        return;
    }
    // Line numbers start at 1, so a lower bound of -5 becomes 1. The upper bound is cut to what a
    // long holds: where long has 32 bits, 3000000000 becomes 2147483647 instead of overflowing in
    // the cast.
    chart_->draw(*model_, static_cast<long>(std::max<long long>(from.step, 1)),
                 static_cast<long>(std::min<long long>(to.step, LONG_MAX)), observed_);
}

}  // namespace quarn
