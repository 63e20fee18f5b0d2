// Widgets and state of run control, result tables, summary charts and detail windows, held
// by the main window (see TForm1::ResultsUi in TForm1.h).
#pragma once

#include <QCheckBox>
#include <QList>
#include <QPointer>
#include <QTableView>

#include "frontend/Quarn/TForm1.h"
#include "frontend/charts/LineChart.h"
#include "frontend/core/ResultFileReader.h"
#include "frontend/core/ResultTableModel.h"
#include "frontend/widgets/Gauge.h"

namespace quarn {
class EscapeKeyWatch;
class ModelConsole;
}  // namespace quarn
class QMenu;
class QPushButton;
class TT;
class TD;
class TF;

struct TForm1::ResultsUi : public QObject {
    explicit ResultsUi(QObject* parent) : QObject(parent) {}

    // Summary charts on PageControl1 and tables on PageControl2.
    quarn::LineChart* Chart2 = nullptr;  // Temperature
    quarn::LineChart* Chart3 = nullptr;  // Depth
    quarn::LineChart* Chart1 = nullptr;  // Fluxes
    QTableView* StringGrid3 = nullptr;   // Temperature
    QTableView* StringGrid1 = nullptr;   // Depth
    QTableView* StringGrid2 = nullptr;   // Fluxes
    quarn::ResultTableModel* temperature_table = nullptr;
    quarn::ResultTableModel* depth_table = nullptr;
    quarn::ResultTableModel* flux_table = nullptr;
    quarn::Gauge* Gauge2 = nullptr;  // DISPLAY progress, inside the Temperature chart
    QCheckBox* sw = nullptr;         // draw the "SWnet" line on the Fluxes chart
    QMenu* chart_menu = nullptr;     // "in details"

    // "Result  viewer": series boxes per window, in series order.
    QList<QPointer<QCheckBox>> temperature_boxes;
    QList<QPointer<QCheckBox>> depth_boxes;
    QList<QPointer<QCheckBox>> flux_boxes;
    // The detail window of each kind opened last.
    QPointer<TT> current_tt;
    QPointer<TD> current_td;
    QPointer<TF> current_tf;

    quarn::EscapeKeyWatch* escape = nullptr;
    QList<QPointer<quarn::ModelConsole>> consoles;

    bool busy = false;  // DISPLAY running: further clicks wait for its end
};

namespace quarn {
// Series of the summary charts, in chart order.
struct SummarySeries {
    const char* title;
    int column;  // column of the file row, 1-based
    QRgb line;
    QRgb legend;
};
extern const SummarySeries temperature_summary_series[6];
extern const SummarySeries depth_summary_series[4];
extern const SummarySeries flux_summary_series[5];
}  // namespace quarn
