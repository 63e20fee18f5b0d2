// The main window: the frame (page controls, bottom row, timers, start-up, layout switch,
// closing) composing the panels, each a widget class of its own that owns its controls and
// operations. The window wires the few signals between them (TForm1.cpp).
#pragma once

#include <QPointer>
#include <QWidget>

#include "frontend/core/StepBoxes.h"

class QTabWidget;
class QTimer;
class QLabel;
class QCloseEvent;
class QPlainTextEdit;
class ParameterPanel;
class ForcingTab;
class RunAndResults;
class ResultViewer;
class ConverterTab;
class CalibrationWindow;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The panels, children of the window, alive as long as it is.
    ParameterPanel* parameterPanel() const { return parameters_; }  // tab "Quarn  Model "
    ForcingTab* forcingTab() const { return forcing_; }             // tab "Input  Data  Type"
    RunAndResults* runPanel() const { return results_; }            // RUN, DISPLAY, charts, tables
    ResultViewer* resultViewer() const { return viewer_; }          // tab "Result  viewer"
    ConverterTab* converterTab() const { return converter_; }       // tab "Data  Converter"

    // The page of the left page control for a tab index 0..3.
    QWidget* leftPage(int index) const;
    // Layout switch: run on every tab change of PageControl3 and at the end of start-up.
    void layoutSwitch();
    // The front end's own folder, with its trailing separator (frontend/Quarn/OwnFolder.h).
    static QString ownFolder();
    static void setOwnFolder(const QString& folder);
    // Blink timer tick (700 ms) and elapsed clock tick (1000 ms).
    void Timer1Timer();
    void Timer2Timer();
    // HELP: opens "read.me.txt" of the own folder with the system's default viewer, or in a
    // window of its own when no viewer takes it.
    void SpeedButton11Click();
    // "Calibration...": opens the calibration window (one, raised again when open).
    void openCalibration();
    CalibrationWindow* calibrationWindow() const;
    // CLOSE: writepar, then close the window.
    void SpeedButton3Click();

    quarn::ElapsedClock Elapsed;  // time since start-up, shown by the elapsed clock
    int BlinkTicks = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    void buildPanels();
    void wirePanels();
    void orderKeyboardRoad();
    void startUp();
    QTabWidget* PageControl3 = nullptr;  // left: the four work tabs
    QTimer* Timer1 = nullptr;            // 700 ms blink
    QTimer* Timer2 = nullptr;            // 1000 ms elapsed clock
    QLabel* StaticText2 = nullptr;       // elapsed clock
    ForcingTab* forcing_ = nullptr;
    ParameterPanel* parameters_ = nullptr;
    RunAndResults* results_ = nullptr;
    ResultViewer* viewer_ = nullptr;
    ConverterTab* converter_ = nullptr;
    QPlainTextEdit* help_window_ = nullptr;  // the guide, when no viewer opened it
    QPointer<CalibrationWindow> calibration_;
};
