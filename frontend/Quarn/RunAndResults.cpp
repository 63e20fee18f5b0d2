// Run control and results: builds the summary charts, the result tables and the "Result
// viewer" tab, connects RUN and DISPLAY; Clear and the saving of summary charts.
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "frontend/Quarn/EscapeKey.h"
#include "frontend/Quarn/RunAndResultsUi.h"
#include "frontend/charts/DetailChartWindow.h"

namespace quarn {

const SummarySeries temperature_summary_series[6] = {
    {"Surface", 2, 0x8080FF, 0x2492FF},    {"Mean                      ", 3, 0x808080, 0x808080},
    {"Bottom", 4, 0xFF8000, 0xFB7D00},     {"Bot. sed. max.", 5, 0x008000, 0x009F00},
    {"MixedLayer", 6, 0x000000, 0x000000}, {"Ice Tempr", 7, 0xFF80FF, 0xFF80FF},
};
const SummarySeries depth_summary_series[4] = {
    {"Mixed layer ", 2, 0x0080FF, 0x0080FF},
    {"Ice                           ", 3, 0xFF8080, 0xFF0000},
    {"Snow ", 4, 0x008000, 0x009B00},
    {"Bottom. sed. max.", 5, 0x808080, 0x808080},
};
const SummarySeries flux_summary_series[5] = {
    {"LWnet    ", 2, 0x008000, 0x008000}, {"Sensible              ", 3, 0xFF8080, 0xFF0000},
    {"Latent", 4, 0x8080FF, 0x0080FF},    {"Total", 5, 0x808080, 0x808080},
    {"SWnet    ", 6, 0x000000, 0x000000},
};

}  // namespace quarn

namespace {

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

QTableView* result_table(QWidget* page, const char* name, const QString& hint,
                         quarn::ResultTableModel* model) {
    auto* view = new QTableView(page);
    view->setObjectName(QString::fromLatin1(name));
    view->setAccessibleName(hint);
    view->setToolTip(hint);
    view->setGeometry(page->rect());
    view->setModel(model);
    QFont small = view->font();
    small.setPixelSize(11);
    view->setFont(small);
    view->verticalHeader()->hide();
    // Fixed row heights keep the view fast over hundreds of thousands of rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setDefaultSectionSize(68);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns at least as wide as their header texts, so no header is cut; section sizes
    // start again from the default after every reset of the grid.
    const auto fit_headers = [view] {
        QHeaderView* header = view->horizontalHeader();
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
            header->resizeSection(c, std::max(header->defaultSectionSize(),
                                              header->fontMetrics().horizontalAdvance(text) + 10));
        }
    };
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, view, fit_headers);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fit_headers);
    return view;
}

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
    ClickFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) action_();
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

void TForm1::setupRunAndResults() {
    results_ = new ResultsUi(this);
    ResultsUi& ui = *results_;
    ui.escape = new quarn::EscapeKeyWatch(results_);

    // Summary charts: Temperature, Depth, Fluxes pages of PageControl1.
    for (int i = 0; i < 3; ++i) {
        QWidget* page = PageControl1->widget(i);
        page->setAccessibleName(PageControl1->tabText(i));
        page->resize(PageControl1->size() -
                     QSize(PageControl1->tabBar()->sizeHint().width() + 4, 6));
    }
    ui.Chart2 = summary_chart(PageControl1->widget(0), "Chart2", QStringLiteral("T[C]"),
                              quarn::temperature_summary_series);
    ui.Chart3 = summary_chart(PageControl1->widget(1), "Chart3", QStringLiteral("D[m]"),
                              quarn::depth_summary_series);
    ui.Chart1 =
        summary_chart(PageControl1->widget(2), "Chart1",
                      QStringLiteral("Q   [ W / m^2 , N / m^2 ]"), quarn::flux_summary_series);
    ui.Gauge2 = new quarn::Gauge(quarn::Gauge::Kind::Pie, ui.Chart2);
    ui.Gauge2->setObjectName(QStringLiteral("Gauge2"));
    ui.Gauge2->setAccessibleName(QStringLiteral("Display progress"));
    ui.Gauge2->setGeometry(4, ui.Chart2->height() - 40, 36, 36);
    ui.Chart2->setLegendIndent(40);  // the gauge sits left of the legend
    ui.Gauge2->setShowText(false);
    connect(save_panel(ui.Chart2, "Panel6"), &QPushButton::clicked, this, &TForm1::Panel6Click);
    connect(save_panel(ui.Chart3, "Panel7"), &QPushButton::clicked, this, &TForm1::Panel7Click);
    connect(save_panel(ui.Chart1, "Panel8"), &QPushButton::clicked, this, &TForm1::Panel8Click);

    // "in details" on the chart page control and on the charts.
    ui.chart_menu = new QMenu(this);
    ui.chart_menu->setObjectName(QStringLiteral("ChartMenu"));
    QAction* details = ui.chart_menu->addAction(QStringLiteral("in details"));
    details->setObjectName(QStringLiteral("DRAW"));
    connect(details, &QAction::triggered, this, &TForm1::DRAWClick);
    for (QWidget* w : {static_cast<QWidget*>(PageControl1), static_cast<QWidget*>(ui.Chart2),
                       static_cast<QWidget*>(ui.Chart3), static_cast<QWidget*>(ui.Chart1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { results_->chart_menu->popup(w->mapToGlobal(at)); });
    }

    // Result tables: Temperature, Depth, Fluxes pages of PageControl2.
    for (int i = 0; i < 3; ++i)
        PageControl2->widget(i)->resize(PageControl2->size() -
                                        QSize(PageControl2->tabBar()->sizeHint().width() + 4, 6));
    ui.temperature_table = new quarn::ResultTableModel(7, 2, results_);
    ui.depth_table = new quarn::ResultTableModel(5, 2, results_);
    ui.flux_table = new quarn::ResultTableModel(6, 3, results_);
    for (auto* model : {ui.temperature_table, ui.depth_table, ui.flux_table})
        model->setGridSize(model->columnCount(), 2);
    ui.StringGrid3 = result_table(PageControl2->widget(0), "StringGrid3",
                                  QStringLiteral("Temperature"), ui.temperature_table);
    ui.StringGrid1 = result_table(PageControl2->widget(1), "StringGrid1", QStringLiteral("Depth"),
                                  ui.depth_table);
    ui.StringGrid2 =
        result_table(PageControl2->widget(2), "StringGrid2", QStringLiteral("Flux"), ui.flux_table);
    ui.sw = new QCheckBox(PageControl2->widget(2));
    ui.sw->setObjectName(QStringLiteral("sw"));
    ui.sw->setAccessibleName(QStringLiteral("Show SWnet "));
    ui.sw->setToolTip(QStringLiteral("Show SWnet "));
    ui.sw->setGeometry(PageControl2->widget(2)->width() - 18, 2, 16, 16);
    ui.sw->raise();

    buildResultViewer();

    // Hidden buttons whose captions name the operations they run from code.
    const struct {
        const char* name;
        const char* caption;
        void (TForm1::*handler)();
    } hidden_buttons[] = {{"SpeedButton4", "Quarn exe ", &TForm1::SpeedButton4Click},
                          {"SpeedButton6", "Clear", &TForm1::SpeedButton6Click},
                          {"SpeedButton8", "TD", &TForm1::SpeedButton8Click}};
    for (const auto& hidden : hidden_buttons) {
        auto* button = new QPushButton(QString::fromLatin1(hidden.caption), leftPage(1));
        button->setObjectName(QString::fromLatin1(hidden.name));
        button->setAccessibleName(button->text());
        button->hide();
        connect(button, &QPushButton::clicked, this, hidden.handler);
    }

    // RUN and DISPLAY are on tab 1, made by the parameter panel.
    if (auto* run = findChild<QPushButton*>(QStringLiteral("SpeedButton5")))
        connect(run, &QPushButton::clicked, this, &TForm1::SpeedButton5Click);
    if (auto* display = findChild<QPushButton*>(QStringLiteral("SpeedButton7")))
        connect(display, &QPushButton::clicked, this, &TForm1::SpeedButton7Click);
    if (auto* counter = findChild<QWidget*>(QStringLiteral("StaticText3")))
        counter->installEventFilter(new ClickFilter(results_, [this] { SpeedButton7Click(); }));
}

void TForm1::SpeedButton6Click() {
    ResultsUi& ui = *results_;
    for (quarn::LineChart* chart : {ui.Chart1, ui.Chart2, ui.Chart3}) {
        chart->clearAllPoints();
        chart->replot();
    }
    ui.Gauge2->setProgress(0);
    // Grey marks table contents of an older run; they are not erased.
    const QColor grey = palette().color(QPalette::Inactive, QPalette::PlaceholderText);
    for (QTableView* table : {ui.StringGrid2, ui.StringGrid3, ui.StringGrid1}) {
        QPalette p = table->palette();
        p.setColor(QPalette::Text, grey);
        table->setPalette(p);
    }
}

void TForm1::Panel6Click() {
    quarn::save_chart_as_bitmap(this, results_->Chart2, QStringLiteral("Graph_T"));
}

void TForm1::Panel7Click() {
    quarn::save_chart_as_bitmap(this, results_->Chart3, QStringLiteral("Graph_D"));
}

void TForm1::Panel8Click() {
    quarn::save_chart_as_bitmap(this, results_->Chart1, QStringLiteral("Graph_F"));
}
