// Run control and results: builds RUN and DISPLAY, the summary charts and the result
// tables; Clear, the saving of summary charts and "in details".
#include "frontend/Quarn/RunAndResults.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

#include "frontend/Quarn/EscapeKey.h"
#include "frontend/Quarn/FormBuilders.h"
#include "frontend/charts/DetailChartWindow.h"
#include "frontend/charts/HeatMapChart.h"
#include "frontend/charts/HeatMapWindow.h"
#include "frontend/charts/LineChart.h"
#include "frontend/charts/ProfileWindow.h"
#include "frontend/core/ResultTableModel.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/TableColumns.h"
#include "frontend/widgets/UserDialogs.h"
#include "frontend/widgets/WindowOpening.h"

namespace quarn {

// Each row's position becomes its series index, because summary_chart adds the rows in order.
// buildCharts counts on this when it draws series 0, "Surface", on top, so a reordering here has
// to be matched there. Colours are 0xRRGGBB without an alpha byte: 0x8080FF is red 128, green 128,
// blue 255. The array sizes must agree with the extern declarations in the header, which also give
// these const arrays external linkage.
const SummarySeries temperature_summary_series[6] = {
    {"Surface", 2, 0x8080FF, 0x2492FF},    {"Mean                      ", 3, 0x808080, 0x808080},
    {"Bottom", 4, 0xFF8000, 0xFB7D00},     {"Bot. sed. max.", 5, 0x008000, 0x009F00},
    {"MixedLayer", 6, 0x000000, 0x000000}, {"Ice Tempr", 7, 0xFF80FF, 0xFF80FF},
};
const SummarySeries depth_summary_series[4] = {
    {"Mixed layer ", 2, 0x0080FF, 0x0080FF},
    // The ice line in the legend's own red: the pale red of old was hard to see.
    {"Ice                           ", 3, 0xFF0000, 0xFF0000},
    {"Snow ", 4, 0x008000, 0x009B00},
    {"Bottom. sed. max.", 5, 0x808080, 0x808080},
};
// The highest column, 6, equals the column count that buildTables gives the flux table. The
// temperature and depth series end in the same way at 7 and 5.
const SummarySeries flux_summary_series[5] = {
    {"LWnet    ", 2, 0x008000, 0x008000}, {"Sensible              ", 3, 0xFF8080, 0xFF0000},
    {"Latent", 4, 0x8080FF, 0x0080FF},    {"Total", 5, 0x808080, 0x808080},
    {"SWnet    ", 6, 0x000000, 0x000000},
};

}  // namespace quarn

namespace {

// Least width of a result table column: room for "-1234.56" [pixels].
constexpr int result_column_min_width = 52;

// N is deduced from the array, so a row added to a series table is drawn without a count to update
// here. The chart takes its geometry and accessible name from the page once, with no layout to
// follow later changes, so the page must be named and sized before the call.
template <size_t N>
quarn::LineChart* summary_chart(QWidget* page, const char* name, const QString& left_title,
                                const quarn::SummarySeries (&series)[N]) {
    auto* chart = new quarn::LineChart(page);
    chart->setObjectName(QString::fromLatin1(name));
    chart->setAccessibleName(page->accessibleName());
    chart->setGeometry(page->rect());
    chart->setAxisTitles(QStringLiteral("Time step number    "), left_title);
    for (const auto& s : series)
        chart->addSeries(QString::fromLatin1(s.title), QColor::fromRgb(s.line),
                         QColor::fromRgb(s.legend));
    return chart;
}

// The view belongs to the page, while setModel takes no ownership: the model must be kept alive by
// its own parent, which buildTables makes the panel. As with the charts, the page needs its final
// size first.
QTableView* result_table(QWidget* page, const char* name, const QString& hint,
                         quarn::ResultTableModel* model) {
    auto* view = new QTableView(page);
    view->setObjectName(QString::fromLatin1(name));
    view->setAccessibleName(hint);
    view->setToolTip(hint);
    view->setGeometry(page->rect());
    view->setModel(model);
    QFont small = view->font();
    // A size in pixels, not points, keeps the text within the fixed 18-pixel rows whatever the
    // screen's resolution.
    small.setPixelSize(11);
    view->setFont(small);
    view->verticalHeader()->hide();
    // Fixed row heights keep the view fast over hundreds of thousands of rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setDefaultSectionSize(68);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns at least as wide as their header texts and, together, as wide as the view, so
    // that no header is cut and the last column shows whole.
    quarn::keep_columns_fitted(view, result_column_min_width);
    return view;
}

// The position is worked out once from the chart's present width, so the chart must be sized
// first. In a chart 500 pixels wide the button spans 460 to 496, which leaves a margin of 4.
QPushButton* save_panel(QWidget* chart, const char* name) {
    auto* panel = new QPushButton(QStringLiteral("save"), chart);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAccessibleName(QStringLiteral("save"));
    panel->setStyleSheet(
        QStringLiteral("QPushButton { background: #87CEEB; font-size: 10px; "
                       "border: 1px solid #808080; }"));
    panel->setGeometry(chart->width() - 40, 2, 36, 16);
    return panel;
}

// Runs an action on a click of a label.
class ClickFilter : public QObject {
public:
    // QLabel has no clicked signal, so the filter watches the label's events instead. The parent
    // owns the filter and so bounds the life of whatever the action captures.
    ClickFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The button is not looked at, so a right or middle release runs the action too. Returning
        // false afterwards lets the label handle the event as usual.
        if (event->type() == QEvent::MouseButtonRelease) action_();
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

// The pages are made before the build methods run, since those fetch them by index. The run block
// goes onto run_page, not onto this panel, though its buttons call the panel's slots.
RunAndResults::RunAndResults(ParameterPanel& parameters, ForcingTab& forcing, QWidget* run_page,
                             QWidget* parent)
    : QWidget(parent), parameters_(parameters), forcing_(forcing) {
    setObjectName(QStringLiteral("RunAndResults"));
    // The panes' places on the main window: charts at (418, 8), tables at (419, 354).
    setGeometry(418, 8, 522, 632);
    escape_ = new quarn::EscapeKeyWatch(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::East);
    PageControl1->setGeometry(0, 0, 521, 337);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::East);
    // Positions are relative to the panel at (418, 8): 418 + 1 and 8 + 346 give the tables' place
    // (419, 354), and 346 + 286 = 632 reaches the panel's lower edge.
    PageControl2->setGeometry(1, 346, 521, 286);
    // Both tab widgets get the same pages in the same order, so index 0 is Temperature, 1 Depth
    // and 2 Fluxes in either. The build methods and detailsRequested depend on these numbers. The
    // pages start without a parent; addTab hands them to the tab widget.
    for (QTabWidget* pc : {PageControl1, PageControl2})
        for (const char* c : {"Temperature", "Depth", "Fluxes"}) {
            auto* page = new QWidget;
            page->setAccessibleName(QString::fromLatin1(c));
            pc->addTab(page, QString::fromLatin1(c));
        }
    // The depth-time chart of the water temperature stands beside the line charts.
    auto* depth_time = new QWidget;
    depth_time->setAccessibleName(QStringLiteral("Depth-time"));
    // This page must stay at index 3, the number by which buildCharts and DRAWClick know it.
    PageControl1->addTab(depth_time, QStringLiteral("Depth-time"));
    buildCharts();
    buildTables();
    buildRunBlock(run_page);
}

// Sizes the pages by hand before filling them, because the charts, buttons and gauge are placed
// from the page size at once and not by a layout. The tabs stand on the east side, so their bar
// takes from the width, while the height loses just 6 pixels: 337 - 6 = 331.
void RunAndResults::buildCharts() {
    // Summary charts: Temperature, Depth, Fluxes pages of PageControl1.
    for (int i = 0; i < PageControl1->count(); ++i) {
        QWidget* page = PageControl1->widget(i);
        page->setAccessibleName(PageControl1->tabText(i));
        page->resize(PageControl1->size() -
                     QSize(PageControl1->tabBar()->sizeHint().width() + 4, 6));
    }
    Chart2 = summary_chart(PageControl1->widget(0), "Chart2", QStringLiteral("T[C]"),
                           quarn::temperature_summary_series);
    Chart3 = summary_chart(PageControl1->widget(1), "Chart3", QStringLiteral("D[m]"),
                           quarn::depth_summary_series);
    Chart1 = summary_chart(PageControl1->widget(2), "Chart1",
                           QStringLiteral("Q   [ W / m^2 , N / m^2 ]"), quarn::flux_summary_series);
    // "in details" at the top right of a chart: opens it in a window of its own and draws it.
    const auto add_details_button = [this](QWidget* chart) {
        auto* details = new QPushButton(QStringLiteral("in details"), chart);
        details->setObjectName(QStringLiteral("DetailsButton"));
        details->setAccessibleName(details->text());
        details->setToolTip(QStringLiteral("Opens this chart in a window of its own and draws it"));
        details->setStyleSheet(
            QStringLiteral("QPushButton { background: #C0DCC0; font-size: 10px; "
                           "border: 1px solid #808080; }"));
        details->setGeometry(chart->width() - 100, 2, 56, 16);
        connect(details, &QPushButton::clicked, this, &RunAndResults::DRAWClick);
    };
    heat_map_ = new quarn::HeatMapChart(PageControl1->widget(3));
    heat_map_->setAccessibleName(QStringLiteral("Depth-time"));
    heat_map_->setGeometry(PageControl1->widget(3)->rect());
    {
        add_details_button(heat_map_);
        auto* save = save_panel(heat_map_, "Panel9");
        // An empty path ends the action without a message; the warning is kept for a save that
        // reports failure.
        connect(save, &QPushButton::clicked, this, [this] {
            const QString path = quarn::dialogs().save_file(
                this, QStringLiteral("Save the chart"), QStringLiteral("Graph_DT.png"),
                QStringLiteral("PNG images (*.png);;PDF documents (*.pdf)"));
            if (!path.isEmpty() && !heat_map_->save(path))
                quarn::dialogs().warning(this,
                                         QStringLiteral("Cannot write the file \"%1\".").arg(path));
        });
    }
    // "Surface" often lies under "MixedLayer": drawn above it with a dash, both show.
    Chart2->setDrawnOnTop(0, Qt::DashLine);
    temperature_markers_ =
        quarn::add_observation_markers(Chart2, quarn::ObservationView::Temperature);
    depth_markers_ = quarn::add_observation_markers(Chart3, quarn::ObservationView::Depth);
    // The skill read-out stands under the chart shown, on the chart pane itself.
    skill_ = new QLabel(this);
    skill_->setObjectName(QStringLiteral("SkillReadOut"));
    skill_->setAccessibleDescription(QStringLiteral("Skill of the run against the observations"));
    skill_->setStyleSheet(QStringLiteral("background: white; padding: 2px; font-size: 10px;"));
    skill_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    skill_->setWordWrap(true);
    skill_->hide();
    // One label serves all the chart pages by moving to the page chosen. setParent hides a widget,
    // so its visibility has to be set again after the move, and it shows only while there are
    // matched observations.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        skill_->setParent(PageControl1->widget(page));
        skill_->setVisible(static_cast<bool>(matched_));
    });
    // The first page became current while the tabs were added, before the connection above
    // existed, so the label's first parent is set by hand.
    skill_->setParent(PageControl1->widget(0));
    Gauge2 = new quarn::Gauge(quarn::Gauge::Kind::Pie, Chart2);
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    Gauge2->setAccessibleName(QStringLiteral("Display progress"));
    // In a chart 331 pixels high the gauge runs from 291 to 327, 4 pixels above the lower edge.
    Gauge2->setGeometry(4, Chart2->height() - 40, 36, 36);
    Chart2->setLegendIndent(40);  // the gauge sits left of the legend
    Gauge2->setShowText(false);
    // "in details" as a button beside "save" as well: the menu opens on a right-click only,
    // the button is reached by Tab and over the accessibility bus.
    for (quarn::LineChart* chart : {Chart2, Chart3, Chart1}) add_details_button(chart);
    connect(save_panel(Chart2, "Panel6"), &QPushButton::clicked, this, &RunAndResults::Panel6Click);
    connect(save_panel(Chart3, "Panel7"), &QPushButton::clicked, this, &RunAndResults::Panel7Click);
    connect(save_panel(Chart1, "Panel8"), &QPushButton::clicked, this, &RunAndResults::Panel8Click);

    // "in details" on the chart page control and on the charts.
    chart_menu_ = new QMenu(this);
    chart_menu_->setObjectName(QStringLiteral("ChartMenu"));
    QAction* details = chart_menu_->addAction(QStringLiteral("in details"));
    details->setObjectName(QStringLiteral("DRAW"));
    connect(details, &QAction::triggered, this, &RunAndResults::DRAWClick);
    // The charts' drawing surfaces (plot and legend) take the right-click as well.
    for (QWidget* w : {static_cast<QWidget*>(PageControl1), Chart2->plotWidget(),
                       Chart3->plotWidget(), Chart1->plotWidget()}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The point arrives in the coordinates of the widget that was clicked, so that same widget
        // must map it to the screen; hence w is captured for each connection.
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { chart_menu_->popup(w->mapToGlobal(at)); });
    }
}

// Fills the table pages in the order of the chart pages. The grid numbers do not follow that
// order: StringGrid3 is Temperature, StringGrid1 Depth and StringGrid2 Fluxes.
void RunAndResults::buildTables() {
    // Result tables: Temperature, Depth, Fluxes pages of PageControl2.
    for (int i = 0; i < 3; ++i)
        PageControl2->widget(i)->resize(PageControl2->size() -
                                        QSize(PageControl2->tabBar()->sizeHint().width() + 4, 6));
    temperature_table_ = new quarn::ResultTableModel(7, 2, this);
    depth_table_ = new quarn::ResultTableModel(5, 2, this);
    flux_table_ = new quarn::ResultTableModel(6, 3, this);
    for (auto* model : {temperature_table_, depth_table_, flux_table_})
        model->set_grid_size(model->columnCount(), 2);
    StringGrid3 = result_table(PageControl2->widget(0), "StringGrid3",
                               QStringLiteral("Temperature"), temperature_table_);
    StringGrid1 =
        result_table(PageControl2->widget(1), "StringGrid1", QStringLiteral("Depth"), depth_table_);
    StringGrid2 =
        result_table(PageControl2->widget(2), "StringGrid2", QStringLiteral("Flux"), flux_table_);
    sw = new QCheckBox(PageControl2->widget(2));
    sw->setObjectName(QStringLiteral("sw"));
    sw->setAccessibleName(QStringLiteral("Show SWnet "));
    sw->setToolTip(QStringLiteral("Show SWnet "));
    sw->setGeometry(PageControl2->widget(2)->width() - 18, 2, 16, 16);
    // The flux table covers its whole page, so the box has to lie above it in the stacking order
    // to be seen and clicked.
    sw->raise();
}

// Places the controls by fixed coordinates down the page: RUN from 8 to 65, DISPLAY 70 to 100, the
// status label 104 to 121, "Calibration..." 124 to 146 and "Profile..." 150 to 172. A taller
// control means moving those below it.
void RunAndResults::buildRunBlock(QWidget* page) {
    SpeedButton5 = form::button(page, "SpeedButton5", QStringLiteral("RUN"), QRect(8, 8, 132, 57));
    QFont run_font = SpeedButton5->font();
    run_font.setBold(true);
    run_font.setPixelSize(20);
    SpeedButton5->setFont(run_font);
    // Matches run_allowed_, which starts false; updateRunButton enables the button later.
    SpeedButton5->setEnabled(false);
    SpeedButton7 =
        form::button(page, "SpeedButton7", QStringLiteral("DISPLAY"), QRect(8, 70, 132, 30));
    QFont bold = SpeedButton7->font();
    bold.setBold(true);
    SpeedButton7->setFont(bold);
    StaticText3 = new QLabel(page);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText3->setAccessibleDescription(QStringLiteral("Result status"));
    StaticText3->setAlignment(Qt::AlignCenter);
    StaticText3->setGeometry(8, 104, 132, 17);

    // Hidden buttons whose captions name the operations they run from code.
    const struct {
        const char* name;
        const char* caption;
        // The shared pointer type lets one loop connect all the rows, so a handler added here must
        // be a member taking no arguments and returning void. RUN calls SpeedButton6Click and
        // SpeedButton4Click directly, without going through these buttons.
        void (RunAndResults::*handler)();
    } hidden_buttons[] = {{"SpeedButton4", "Quarn exe ", &RunAndResults::SpeedButton4Click},
                          {"SpeedButton6", "Clear", &RunAndResults::SpeedButton6Click},
                          {"SpeedButton8", "TD", &RunAndResults::SpeedButton8Click}};
    for (const auto& hidden : hidden_buttons) {
        auto* button = new QPushButton(QString::fromLatin1(hidden.caption), page);
        button->setObjectName(QString::fromLatin1(hidden.name));
        button->setAccessibleName(button->text());
        button->hide();
        connect(button, &QPushButton::clicked, this, hidden.handler);
    }

    auto* calibration =
        form::button(page, "Calibration", QStringLiteral("Calibration..."), QRect(8, 124, 132, 22));
    calibration->setToolTip(QStringLiteral("Fit the lake parameters to observations"));
    // The click is passed on as a signal; the panel opens no calibration window itself.
    connect(calibration, &QPushButton::clicked, this, &RunAndResults::calibrationRequested);
    auto* profile =
        form::button(page, "Profile", QStringLiteral("Profile..."), QRect(8, 150, 132, 22));
    profile->setToolTip(
        QStringLiteral("The modelled against the observed temperature by depth on a chosen "
                       "observation date (after DISPLAY)"));
    connect(profile, &QPushButton::clicked, this, [this] { openProfileWindow(); });
    connect(SpeedButton5, &QPushButton::clicked, this, &RunAndResults::SpeedButton5Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &RunAndResults::SpeedButton7Click);
    // The filter is a child of the panel although the label stands on run_page, so it goes when
    // the panel goes and its captured pointer is not used afterwards.
    StaticText3->installEventFilter(new ClickFilter(this, [this] { SpeedButton7Click(); }));
}

// The permission is stored apart from the running state. If it is granted during a model run, RUN
// stays disabled, and the console's ended signal later makes updateRunButton apply the stored
// value.
void RunAndResults::setRunEnabled(bool on) {
    run_allowed_ = on;
    updateRunButton();
}

void RunAndResults::selectFirstPages() {
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
}

// Serves the buttons and the context menu alike. The depth-time window is opened here, from data
// this panel holds; pages 0 to 2 are left to the receiver of detailsRequested.
void RunAndResults::DRAWClick() {
    if (PageControl1->currentIndex() == 3) {
        openHeatMapWindow();
        return;
    }
    emit detailsRequested(PageControl1->currentIndex());
}

// heat_columns_ is null before a DISPLAY and again after Clear, which RUN also performs, so the
// message can appear although results were shown earlier. Each successful call makes a further
// window, with the main window as its parent.
quarn::HeatMapWindow* RunAndResults::openHeatMapWindow() {
    if (!heat_columns_) {
        quarn::dialogs().message(this, QStringLiteral("Press DISPLAY first!"));
        return nullptr;
    }
    auto* w = new quarn::HeatMapWindow({heat_columns_, heat_observed_, calendar_}, window());
    quarn::open_beside(w, window());
    w->show();
    w->draw();
    return w;
}

// Needs the same DISPLAY data as openHeatMapWindow and likewise returns nullptr without it, so
// callers must check the result.
quarn::ProfileWindow* RunAndResults::openProfileWindow() {
    if (!heat_columns_) {
        quarn::dialogs().message(this, QStringLiteral("Press DISPLAY first!"));
        return nullptr;
    }
    auto* w = new quarn::ProfileWindow({heat_columns_, heat_observed_, calendar_}, window());
    quarn::open_beside(w, window());
    w->show();
    return w;
}

// RUN calls this after deleting the old result files and before writing "par.inf", so the charts
// do not show old curves during the new run. Table rows stay and are merely greyed.
void RunAndResults::SpeedButton6Click() {
    clearObservations();
    for (quarn::LineChart* chart : {Chart1, Chart2, Chart3}) {
        chart->clearAllPoints();
        chart->replot();
    }
    heat_map_->clear();
    // Gives up this panel's share of the columns, and the null pointer makes both window openers
    // refuse until data is set again.
    heat_columns_.reset();
    heat_observed_.clear();
    Gauge2->setProgress(0);
    // Grey marks table contents of an older run; they are not erased.
    const QColor grey = palette().color(QPalette::Inactive, QPalette::PlaceholderText);
    for (QTableView* table : {StringGrid2, StringGrid3, StringGrid1}) {
        QPalette p = table->palette();
        // Without a colour group, setColor changes the role for active, inactive and disabled
        // alike, so the grey does not depend on which window has the focus. The palette is a copy
        // and takes effect through setPalette.
        p.setColor(QPalette::Text, grey);
        table->setPalette(p);
    }
}

// The panel numbers follow the page order, not the chart numbers: Panel6 saves Chart2, Panel7
// Chart3 and Panel8 Chart1.
void RunAndResults::Panel6Click() {
    quarn::save_chart_as_bitmap(this, Chart2, QStringLiteral("Graph_T"));
}

void RunAndResults::Panel7Click() {
    quarn::save_chart_as_bitmap(this, Chart3, QStringLiteral("Graph_D"));
}

void RunAndResults::Panel8Click() {
    quarn::save_chart_as_bitmap(this, Chart1, QStringLiteral("Graph_F"));
}
