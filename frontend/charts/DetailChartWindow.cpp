// Detail chart window: interval boxes, DRAW, save, close.
#include "frontend/charts/DetailChartWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <climits>

#include "frontend/charts/LineChart.h"
#include "frontend/core/MemoryRelease.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/ResultPasses.h"
#include "frontend/widgets/AllocationGuard.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/KeyboardRoad.h"
#include "frontend/widgets/UserDialogs.h"

namespace quarn {
namespace {

// Width of the side panel [pixels]: its interval boxes hold a whole date and time.
constexpr int side_panel_width = 140;
// Height of the skill read-out under the chart, when there are observations.
constexpr int skill_height = 90;

// The given style is pasted in front of the border rule, so it must end with a semicolon, as
// "background: #87CEEB;" does. The caller places the button and connects its click.
QPushButton* panel_button(const QString& name, const QString& caption, const QString& style,
                          QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setStyleSheet(QStringLiteral("QPushButton { %1 border: 1px solid #808080; "
                                         "padding: 2px; } QPushButton:pressed { "
                                         "border: 2px inset #606060; }")
                              .arg(style));
    return button;
}

}  // namespace

// Saves the chart on a white background and puts its former colour back afterwards. An empty path
// from the dialog writes nothing and gives no warning; a failed write is reported. There is no
// early return, so the colour is restored in each of these cases.
void save_chart_as_bitmap(QWidget* parent, LineChart* chart, const QString& bitmap_name) {
    const QColor normal = chart->background();
    chart->setBackground(Qt::white);
    const QString path = dialogs().save_file(parent, QStringLiteral("Save the chart"),
                                             bitmap_name + QStringLiteral(".bmp"),
                                             QStringLiteral("Bitmaps (*.bmp);;All files (*)"));
    if (!path.isEmpty() && !chart->save(path, LineChart::ImageFormat::Bmp))
        dialogs().warning(parent, QStringLiteral("Cannot write the file \"%1\".").arg(path));
    chart->setBackground(normal);
}

DetailChartWindow::DetailChartWindow(const DetailWindowKind& kind,
                                     const QList<QPointer<QCheckBox>>& boxes, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      kind_(kind),
      boxes_(boxes) {
    setObjectName(kind.object_name);
    setWindowTitle(kind.caption);
    setFixedSize(kind.client_size);
    // Qt does not count this window when it decides whether the last window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A closed window gives its chart and points back at once; every DISPLAY opens a new one.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // The fixed size must be set before this, as rect() is used for centring. A 943 x 639 window
    // has its centre at (471, 319), so a screen centre of (960, 520) moves it to (489, 201).
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Chart2 = new LineChart(this);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setAccessibleName(kind.caption);
    Chart2->setGeometry(0, 0, width() - side_panel_width, height());
    Chart2->setAxisTitles(QStringLiteral("Time step number    "), kind.left_axis_title);
    // draw() uses a position in kind.series as the chart's series index. The lines therefore have
    // to be added in this order and before the observation markers; a marker added first would
    // shift every index.
    for (const DetailSeries& s : kind.series) {
        const int index = Chart2->addSeries(s.title, s.line, s.legend);
        if (s.on_top) Chart2->setDrawnOnTop(index, Qt::DashLine);
    }
    markers_ = add_observation_markers(Chart2, kind.observations);
    skill_ = new QLabel(this);
    skill_->setObjectName(QStringLiteral("SkillReadOut"));
    skill_->setAccessibleDescription(QStringLiteral("Skill of the interval drawn"));
    skill_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    skill_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    skill_->setStyleSheet(QStringLiteral("background: white; padding: 3px;"));
    skill_->hide();

    auto* side = new QWidget(this);
    side->setGeometry(width() - side_panel_width, 0, side_panel_width, height());
    const int x = 10;
    const int w = side_panel_width - 20;
    Label1 = new QLabel(QStringLiteral("Interval"), side);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(Label1->text());
    Label1->setGeometry(x, 12, w, 18);
    // The first step of a run is 1.
    Edit17 = new QLineEdit(QStringLiteral("1"), side);
    Edit17->setObjectName(QStringLiteral("Edit17"));
    Edit17->setAccessibleName(QStringLiteral("Interval from"));
    Edit17->setGeometry(x, 34, w, 22);
    // Until the user changes it, a longer run is drawn only up to this step.
    Edit18 = new QLineEdit(QStringLiteral("10000"), side);
    Edit18->setObjectName(QStringLiteral("Edit18"));
    Edit18->setAccessibleName(QStringLiteral("Interval to"));
    Edit18->setGeometry(x, 60, w, 22);
    Panel4 =
        panel_button(QStringLiteral("Panel4"), QStringLiteral("DRAW"),
                     QStringLiteral("background: #404080; color: white; font-weight: bold;"), side);
    Panel4->setGeometry(x, 96, w, 30);
    StaticText1 = new QLabel(side);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    // Screen readers read the count itself as the name; the description says what it is.
    StaticText1->setAccessibleDescription(QStringLiteral("Points plotted"));
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setGeometry(x, 132, w, 18);
    Gauge2 = new Gauge(Gauge::Kind::Pie, side);
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    Gauge2->setAccessibleName(QStringLiteral("Progress"));
    // Centred in the side panel: 10 + (120 - 60) / 2 = 40, which leaves 40 pixels on either side
    // of the 60 pixel pie.
    Gauge2->setGeometry(x + (w - 60) / 2, 156, 60, 60);
    Gauge2->setMaxValue(100);
    save_panel_ = panel_button(kind.save_panel_name, QStringLiteral("save"),
                               QStringLiteral("background: #87CEEB;"), side);
    save_panel_->setGeometry(x, height() - 76, w, 26);
    close_panel_ = panel_button(kind.close_panel_name, QStringLiteral("close"),
                                QStringLiteral("background: #C0DCC0;"), side);
    close_panel_->setGeometry(x, height() - 42, w, 26);

    connect(Panel4, &QPushButton::clicked, this, &DetailChartWindow::Panel4Click);
    connect(save_panel_, &QPushButton::clicked, this, &DetailChartWindow::Panel6Click);
    connect(close_panel_, &QPushButton::clicked, this, &DetailChartWindow::Panel1Click);
    assign_mnemonics(this);
}

// Keeps the calendar for draw(), which needs it to turn a typed date into a step, and hands it to
// the chart for the axis. Without dates the step caption is put back and the hints are emptied, so
// a window that had dates before does not keep offering them.
void DetailChartWindow::setCalendar(const RunCalendar& calendar) {
    calendar_ = calendar;
    Chart2->setCalendar(calendar);
    if (!calendar.has_dates())
        Chart2->setAxisTitles(QStringLiteral("Time step number    "), kind_.left_axis_title);
    const QString hint = calendar.has_dates()
                             ? QStringLiteral("a step number or a date (yyyy-MM-dd HH:mm)")
                             : QString();
    Edit17->setToolTip(hint);
    Edit18->setToolTip(hint);
    Chart2->replot();  // a drawn chart shows its new axis at once
}

// Stores the observations for the next draw(), which places the markers and computes the skill. A
// null pointer removes both at once.
void DetailChartWindow::setObservations(std::shared_ptr<const MatchedObservations> matched) {
    matched_ = std::move(matched);
    if (!matched_) {
        // The interval 0 to -1 contains no step, so no marker can fall into it.
        show_observation_markers(Chart2, markers_, MatchedObservations{}, 0, -1);
        skill_->clear();
    }
    layOutChart();
}

QString DetailChartWindow::skillText() const { return matched_ ? skill_->text() : QString(); }

// Divides the height between chart and read-out: with a skill text, a window 639 high gives the
// chart 549 and the read-out the lower 90. Call it after changing matched_ or the text, since both
// decide the split.
void DetailChartWindow::layOutChart() {
    const int chart_width = width() - side_panel_width;
    // The read-out takes room once a DRAW has given it something to say.
    const bool with_skill = matched_ && !skill_->text().isEmpty();
    Chart2->setGeometry(0, 0, chart_width, height() - (with_skill ? skill_height : 0));
    skill_->setGeometry(0, height() - skill_height, chart_width, skill_height);
    skill_->setVisible(with_skill);
}

void DetailChartWindow::showPointCount(int plotted) {
    StaticText1->setText(QString::number(plotted));
    // The accessible name is set separately from the text, so it has to be renewed with each
    // count.
    StaticText1->setAccessibleName(StaticText1->text());
}

// A series without a check box, or whose box has been destroyed and left a null QPointer, counts
// as not ticked. The index must not be negative.
bool DetailChartWindow::ticked(int series) const {
    return series < boxes_.size() && boxes_[series] && boxes_[series]->isChecked();
}

// Memory is released after the guarded call, when the row and point lists local to draw() have
// gone out of scope.
void DetailChartWindow::Panel4Click() {
    run_guarded(this, QStringLiteral("DRAW"), [this] { draw(); });
    release_free_memory();
}

// Reads the result file anew, then the interval, and plots the ticked columns. The flag turns away
// a second DRAW that arrives while events are processed or a message is open; Done clears it on
// every way out, exceptions included.
void DetailChartWindow::draw() {
    if (drawing_) return;
    drawing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{drawing_};

    // The line series come first; the observation markers after them are kept as they are.
    const int n = static_cast<int>(kind_.series.size());
    for (int s = 0; s < n; ++s)
        if (ticked(s)) Chart2->setSeriesActive(s, true);
    // Old points go before anything is read, so a missing file or a bad interval leaves an empty
    // chart and not curves that no longer match the boxes.
    Chart2->clearAllPoints();
    Chart2->setLeftAxisAutomatic();
    Chart2->replot();

    ResultRows rows;
    QString error;
    // False ends the drawing with nothing plotted. A bad number within the rows is a different
    // case: it is kept in rows and reported after the rows before it are plotted.
    if (!read_result_file(kind_.file_name, kind_.numbers_per_row, rows, error)) {
        dialogs().warning(this, error);
        return;
    }
    QCoreApplication::processEvents();
    // The upper bound is read first, so when both boxes are wrong only the message for "Interval
    // to" appears.
    const IntervalBound to =
        read_interval_bound(Edit18->accessibleName(), Edit18->text(), calendar_, false);
    if (!to.ok) {
        dialogs().message(this, to.message);
        return;
    }
    const IntervalBound from =
        read_interval_bound(Edit17->accessibleName(), Edit17->text(), calendar_, true);
    if (!from.ok) {
        dialogs().message(this, from.message);
        return;
    }
    // Steps beyond the 32-bit range cannot be told from a date long before or after the run.
    const long long upper = std::clamp<long long>(to.step, INT_MIN, INT_MAX);
    const long long lower = std::clamp<long long>(from.step, INT_MIN, INT_MAX);
    // Equal bounds are valid: 5 to 5 is an interval of one step.
    if (upper < lower) {
        dialogs().message(this, QStringLiteral("invalid interval!"));
        return;
    }
    // The count of steps in the interval, kept within the gauge's range.
    const long long span = static_cast<long long>(upper) - lower + 1;
    // Bounds of 1 and 10000 give a maximum of 10000. The widest clamped interval has 4294967296
    // steps, which fits in long long but not in int, hence the cap.
    Gauge2->setMaxValue(static_cast<int>(std::min<long long>(span, INT_MAX)));

    // The two lists run in parallel: points.values[k] belongs to chart series drawn[k]. In the
    // "Depth" window with only "Ice" and "Snow" ticked, columns is {2, 3} and drawn is {1, 2}.
    QList<int> columns;
    QList<int> drawn;
    for (int s = 0; s < n; ++s)
        if (ticked(s)) {
            columns.append(kind_.series[s].column - 1);
            drawn.append(s);
        }
    // A number too large for a double cannot be drawn: the drawing ends at its row as at a
    // token that is not a number.
    const bool too_large = rows.out_of_range.row >= 0;
    // The last argument is the row at which collecting ends; -1 means there is no such row.
    const IntervalPoints points =
        collect_interval(rows, static_cast<double>(lower), static_cast<double>(upper), columns,
                         too_large ? rows.out_of_range.row : -1);
    // Only where reading stopped is needed from here on: the numbers go before the chart
    // takes its points.
    const ResultReadFailure out_of_range = rows.out_of_range;
    const ResultReadFailure failure = rows.failure;
    // Has to be asked before rows is replaced by an empty object, which no longer knows of the
    // failure.
    const bool has_failure = rows.has_failure();
    rows = ResultRows();
    // front() and back() need at least one element. An interval that holds no rows passes on with
    // 0 points and plots nothing.
    if (!points.steps.isEmpty())
        Chart2->expectPoints(points.steps.front(), points.steps.back(), points.steps.size());
    for (int k = 0; k < drawn.size(); ++k)
        Chart2->appendPoints(drawn[k], points.steps, points.values[k]);
    const int plotted = static_cast<int>(points.steps.size());
    Gauge2->setProgress(plotted + 1);
    showPointCount(plotted);
    // Uses the same clamped bounds as the lines, so markers, skill and curves cover one interval.
    // This comes before the failure checks, so observations also appear when reading stopped
    // early.
    if (matched_) {
        show_observation_markers(Chart2, markers_, *matched_, static_cast<double>(lower),
                                 static_cast<double>(upper));
        const SkillTopic topic = kind_.observations == ObservationView::Depth ? SkillTopic::Ice
                                 : kind_.observations == ObservationView::Temperature
                                     ? SkillTopic::Temperature
                                     : SkillTopic::All;
        skill_->setText(skill_text(
            skill_over(*matched_, static_cast<double>(lower), static_cast<double>(upper)), topic));
        skill_->setAccessibleName(skill_->text());
        // Must follow setText, because the layout shows the read-out only when its text is not
        // empty.
        layOutChart();
    }

    // Checked before the other failure and returns, so one DRAW gives at most one of the two
    // warnings.
    if (too_large) {
        Chart2->replot();
        dialogs().warning(this, QStringLiteral("%1:%2: number too large, found \"%3\"")
                                    .arg(kind_.file_name)
                                    .arg(out_of_range.line)
                                    .arg(QString::fromLatin1(out_of_range.token.data(),
                                                             int(out_of_range.token.size()))));
        return;
    }
    if (has_failure) {
        // The rows before the bad one stay plotted; the drawing ends there.
        Chart2->replot();
        dialogs().warning(this, QStringLiteral("%1:%2: expected a number, found \"%3\"")
                                    .arg(kind_.file_name)
                                    .arg(failure.line)
                                    .arg(QString::fromStdString(failure.token)));
        return;
    }
    // Reached only when every row was readable. After an earlier return the unticked series keep
    // their active state, though without points, and the left axis stays automatic instead of
    // being fitted.
    for (int s = 0; s < n; ++s)
        if (!ticked(s)) Chart2->setSeriesActive(s, false);
    Chart2->fitLeftAxis();
    Chart2->replot();
}

void DetailChartWindow::Panel6Click() { save_chart_as_bitmap(this, Chart2, kind_.bitmap_name); }

// With WA_DeleteOnClose set, closing also deletes the window, so a pointer kept elsewhere must be
// a QPointer or be dropped.
void DetailChartWindow::Panel1Click() { close(); }

}  // namespace quarn
