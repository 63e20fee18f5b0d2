// The main window. Its operations are split over several source files by concern;
// each block below names the file that defines it.
#pragma once

#include <QWidget>

class QTabWidget;
class QTimer;
class QPushButton;
class QLabel;
class QCloseEvent;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- frame: TForm1.cpp ---
public:
    // The page of the left page control for a tab index 0..3.
    QWidget* leftPage(int index) const;
    // Layout switch: run on every tab change of PageControl3 and at the end of start-up.
    void layoutSwitch();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    QTabWidget* PageControl3 = nullptr;  // left: the four work tabs
    QTabWidget* PageControl1 = nullptr;  // right, upper: summary charts
    QTabWidget* PageControl2 = nullptr;  // right, lower: result tables
    QTimer* Timer1 = nullptr;            // 700 ms blink
    QTimer* Timer2 = nullptr;            // 1000 ms elapsed clock
    // --- end frame ---

    // --- parameter panel and "par.inf": ParameterPanel.cpp ---
public:
    // writepar: boxes -> "par.inf". False (after its message) when a box does not convert.
    bool SpeedButton1Click();
    // readpar: "par.inf" -> boxes (creates the file from the defaults when missing).
    bool SpeedButton2Click();
    // True when every box writepar converts holds a number; otherwise shows the conversion
    // message for the first bad box and returns false. Writes nothing.
    bool checkParameterBoxes();

private:
    void buildParameterPanel();
    // --- end parameter panel ---

    // --- forcing tab: ForcingTab.cpp ---
public:
    // Refreshes the forcing-type label on tab 1.
    void Button5Click();

private:
    void buildForcingTab();
    // --- end forcing tab ---

    // --- run control, results, detail windows: RunAndResults.cpp ---
public:
    // Starts a program of the run folder (the model or the checker) in the working folder,
    // without waiting, and shows its console lines in a console window.
    void startInConsole(const QString& program_path);

private:
    // Builds the run/result controls into tab 1, the right-hand panes and tab 3, and
    // connects RUN and DISPLAY.
    void setupRunAndResults();
    // --- end run control, results, detail windows ---

    // --- converter tab: ConverterTab.cpp ---
private:
    // Builds the controls of tab 2.
    void setupConverterTab();
    // Start-up: the converter's column count follows its data-type choice.
    void converterApplyDataType();
    // Layout switch, last step: the converter's result time step box and count.
    void converterOnLayoutSwitch();
    // Start-up: first tab of the converter's page control.
    void converterSelectFirstTab();
    // One blink tick while tab 2 is active (even: the cream colour).
    void converterBlinkTick(bool even);
    // --- end converter tab ---
};
