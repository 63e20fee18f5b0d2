// Run control and results: RUN and DISPLAY with their hidden operations, the console
// windows of the programs started, and the right-hand panes of the main window (summary
// charts on PageControl1, result tables on PageControl2).
#pragma once

#include <QList>
#include <QPointer>
#include <QRgb>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "frontend/charts/ObservationMarkers.h"
#include "frontend/core/ObservationSettings.h"
#include "frontend/core/RunCalendar.h"
#include "model/observations/observation_matching.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class ForcingTab;
class ParameterPanel;
namespace quarn {
struct ResultRows;
struct ResultFileRead;
class EscapeKeyWatch;
class Gauge;
class HeatMapChart;
class HeatMapWindow;
class ProfileWindow;
class LineChart;
class ModelConsole;
struct ConsoleOptions;
class ResultTableModel;
}  // namespace quarn

class RunAndResults : public QWidget {
    Q_OBJECT
public:
    // The panel covers the right-hand panes of its parent; RUN, DISPLAY and the row counter
    // stand on `run_page` (tab "Quarn  Model "), which owns them as their parent widget.
    // `parameters` and `forcing` must outlive the panel (all are children of the window).
    RunAndResults(ParameterPanel& parameters, ForcingTab& forcing, QWidget* run_page,
                  QWidget* parent);

public slots:
    // Controls, Clear and the saving of summary charts: RunAndResults.cpp.
    // "Clear": empties the summary charts, resets the gauge, greys the tables.
    void SpeedButton6Click();
    // "save" of the Temperature, Depth and Fluxes summary charts.
    void Panel6Click();
    void Panel7Click();
    void Panel8Click();
    // "in details": asks for the detail window of the chart page shown (detailsRequested).
    void DRAWClick();
    // RUN is enabled by LOAD DATA and disabled by a type switch; while the model started
    // from here runs, RUN stays disabled.
    void setRunEnabled(bool on);
    // Start-up: the first page of both panes.
    void selectFirstPages();

    // Run control: RunControl.cpp.
    // Whether a model run started from here is still going.
    bool modelRunning() const;
    // RUN: checks the boxes, then deletes the old results, clears, writes "par.inf" and
    // starts the model program.
    void SpeedButton5Click();
    // "Quarn exe ": starts the model program of the own folder, or warns that it is missing.
    void SpeedButton4Click();
    // Starts a program of the run folder (the model or the checker) in the working folder,
    // without waiting, and shows its console lines in a console window owned by the main
    // window.
    void startInConsole(const QString& program_path);
    // Starts any program of the run folder with its console options in a console window
    // placed beside the main window; returns the console (owned by the main window).
    quarn::ModelConsole* startConsole(const QString& program_path,
                                      const quarn::ConsoleOptions& options);

    // DISPLAY: ResultsDisplay.cpp.
    // DISPLAY: reads the three result files into the tables and summary charts.
    void SpeedButton7Click();
    // "TD": the temperature/depth pass of DISPLAY.
    void SpeedButton8Click();

public:
    int DisplayRowMark = 0;  // rows read by the last temperature/depth pass plus two

    // Observations and dates: ResultsObservations.cpp.
    // Where DISPLAY finds the observation files and the date of the first record.
    void setObservationSource(std::function<quarn::ObservationSettings()> source) {
        observation_source_ = std::move(source);
    }
    // The observations matched by the last DISPLAY (nullptr: none) and its dates.
    std::shared_ptr<const quarn::MatchedObservations> matchedObservations() const {
        return matched_;
    }
    const quarn::RunCalendar& calendar() const { return calendar_; }
    // The skill read-out under the summary charts (empty without observations).
    QString skillText() const;
    // Shows or hides the observation markers of the summary charts.
    void setObservationsShown(bool shown);
    // The depth-time chart of the last DISPLAY (page "Depth-time").
    quarn::HeatMapChart* heatMap() const { return heat_map_; }
    // "in details" of the depth-time page: the chart in a window of its own, drawn at once
    // (nullptr before a DISPLAY).
    quarn::HeatMapWindow* openHeatMapWindow();
    // "Profile...": the modelled against the observed profile of an observation date.
    quarn::ProfileWindow* openProfileWindow();
    // The first record's date (or none) was set: the charts' axes show dates (or steps) at
    // once, without another DISPLAY, and the detail windows follow (observationsChanged).
    void applyCalendar();

signals:
    // DISPLAY matched observations anew (or found none) and set the dates of the run.
    void observationsChanged();
    // "in details" on the chart page `page` (0 Temperature, 1 Depth, 2 Fluxes, 3 Depth-time).
    void detailsRequested(int page);
    // "Calibration": the user asks for the calibration window.
    void calibrationRequested();

private:
    // The work of SpeedButton7Click, run guarded against allocation failures.
    void display();
    // The work of SpeedButton5Click, run guarded against allocation failures.
    void run();
    void buildRunBlock(QWidget* run_page);
    void buildCharts();
    void buildTables();
    // Puts a new console beside the main window, clear of its main buttons.
    void placeConsole(QWidget* console);
    void updateRunButton();
    // The passes of DISPLAY; false when DISPLAY must end there. The temperature/depth pass
    // reads "Flux.txt" into `flux` as well, at the same time as its own files, when given.
    bool temperatureDepthPass(quarn::ResultFileRead* flux = nullptr);
    bool fluxPass(quarn::ResultFileRead& flux);
    // Reads the observation files, matches them with the rows DISPLAY read and shows them.
    void showObservations(const quarn::ResultRows& temperature, const quarn::ResultRows& depth);
    void clearObservations();
    void setCalendarFrom(const quarn::ObservationSettings& settings);
    ParameterPanel& parameters_;
    ForcingTab& forcing_;

    QPushButton* SpeedButton5 = nullptr;       // "RUN"
    QPushButton* SpeedButton7 = nullptr;       // "DISPLAY"
    QLabel* StaticText3 = nullptr;             // row counter of DISPLAY
    QTabWidget* PageControl1 = nullptr;        // summary charts
    QTabWidget* PageControl2 = nullptr;        // result tables
    quarn::LineChart* Chart2 = nullptr;        // Temperature
    quarn::LineChart* Chart3 = nullptr;        // Depth
    quarn::LineChart* Chart1 = nullptr;        // Fluxes
    quarn::HeatMapChart* heat_map_ = nullptr;  // "Depth-time": temperature by depth and time
    // What the depth-time chart of the last DISPLAY shows, for its detail windows.
    std::shared_ptr<const quarn::ModelColumns> heat_columns_;
    std::vector<quarn::TemperatureObservation> heat_observed_;
    QTableView* StringGrid3 = nullptr;  // Temperature
    QTableView* StringGrid1 = nullptr;  // Depth
    QTableView* StringGrid2 = nullptr;  // Fluxes
    quarn::ResultTableModel* temperature_table_ = nullptr;
    quarn::ResultTableModel* depth_table_ = nullptr;
    quarn::ResultTableModel* flux_table_ = nullptr;
    quarn::Gauge* Gauge2 = nullptr;  // DISPLAY progress, inside the Temperature chart
    QCheckBox* sw = nullptr;         // draw the "SWnet" line on the Fluxes chart
    QMenu* chart_menu_ = nullptr;    // "in details"
    quarn::EscapeKeyWatch* escape_ = nullptr;
    QList<QPointer<quarn::ModelConsole>> consoles_;
    QList<QPointer<quarn::ModelConsole>> model_consoles_;  // model runs still going
    int consoles_opened_ = 0;                              // places the next console
    bool run_allowed_ = false;                             // by LOAD DATA
    bool busy_ = false;  // DISPLAY running: further clicks wait for its end
    std::function<quarn::ObservationSettings()> observation_source_;
    std::shared_ptr<const quarn::MatchedObservations> matched_;
    quarn::RunCalendar calendar_;
    quarn::ObservationMarkerSeries temperature_markers_;
    quarn::ObservationMarkerSeries depth_markers_;
    QLabel* skill_ = nullptr;  // skill read-out under the summary charts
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
