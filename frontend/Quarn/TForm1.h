// The main window. Its operations are split over several source files by concern;
// each block below names the file that defines it.
#pragma once

#include <QWidget>

#include "frontend/core/ParameterFileText.h"
#include "frontend/core/StepBoxes.h"

class QTabWidget;
class QTimer;
class QPushButton;
class QLabel;
class QCloseEvent;
namespace quarn {
class Gauge;
class ForcingPreviewModel;
}  // namespace quarn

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
    // The front end's own folder, with its trailing separator: the folder of the executable
    // unless a test set another one before creating the window.
    static QString ownFolder();
    static void setOwnFolder(const QString& folder);
    // Blink timer tick (700 ms) and elapsed clock tick (1000 ms).
    void Timer1Timer();
    void Timer2Timer();
    // HELP: opens "read.me.txt" of the own folder with the system's default viewer.
    void SpeedButton11Click();
    // CLOSE: writepar, then close the window.
    void SpeedButton3Click();
    // Day-counter popup item " ?": the note on the number of days.
    void N1Click();

    QString ParFileName;          // own folder + "par.inf"
    quarn::ElapsedClock Elapsed;  // time since start-up, shown by the elapsed clock
    int BlinkTicks = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    void startUp();
    QTabWidget* PageControl3 = nullptr;  // left: the four work tabs
    QTabWidget* PageControl1 = nullptr;  // right, upper: summary charts
    QTabWidget* PageControl2 = nullptr;  // right, lower: result tables
    QTimer* Timer1 = nullptr;            // 700 ms blink
    QTimer* Timer2 = nullptr;            // 1000 ms elapsed clock
    QLabel* StaticText2 = nullptr;       // elapsed clock
    // --- end frame ---

    // --- parameter panel and "par.inf": ParameterPanel.cpp ---
    // (the panel's controls in ParameterPanel.cpp, its operations in ParameterFile.cpp)
public:
    // writepar: boxes -> "par.inf". False (after its message) when a box does not convert.
    bool SpeedButton1Click();
    // readpar: "par.inf" -> boxes (creates the file from the defaults when missing).
    bool SpeedButton2Click();
    // True when every box writepar converts holds a number; otherwise shows the conversion
    // message for the first bad box and returns false. Writes nothing.
    bool checkParameterBoxes();
    // "lma": greys or enables the initial-state boxes after ComboBox2, then writepar.
    void Button2Click();
    // Day counter: checks the three step boxes and recomputes DAYC.
    void Edit2Change();
    // The shared step-box change of the minutes and seconds boxes: runs the day counter.
    void Edit20Change();
    // Minutes box changed: seconds follow, then the day counter.
    void Edit16Change();
    // Seconds box changed: minutes follow, then the day counter.
    void Edit19Change();

    quarn::ParSlots ParValues{};  // lines 1..19 of "par.inf" as last written or read
    int ShowFlux = 1;

private:
    void buildParameterPanel();
    void buildStepBoxes(QWidget* page);
    void buildLakeGroup(QWidget* page);
    // Converts the boxes of lines 1..18 into ParValues; shows the message and returns false
    // on the first box that does not convert.
    bool collectParValues();
    // readpar's message for a line of "par.inf" that does not convert.
    void showParLineError(const QString& message, int line);
    class QLineEdit* Edit1 = nullptr;
    class QLineEdit* Edit2 = nullptr;
    class QLineEdit* Edit3 = nullptr;
    class QLineEdit* Edit4 = nullptr;
    class QLineEdit* Edit5 = nullptr;
    class QLineEdit* Edit6 = nullptr;
    class QLineEdit* Edit8 = nullptr;
    class QLineEdit* Edit9 = nullptr;
    class QLineEdit* Edit10 = nullptr;
    class QLineEdit* Edit11 = nullptr;
    class QLineEdit* Edit12 = nullptr;
    class QLineEdit* Edit13 = nullptr;
    class QLineEdit* Edit16 = nullptr;
    class QLineEdit* Edit19 = nullptr;
    class QLineEdit* Edit20 = nullptr;
    class QLineEdit* Edit22 = nullptr;
    class QLineEdit* Edit23 = nullptr;
    class TextSpinBox* SpinEdit2 = nullptr;
    class TextSpinBox* SpinEdit3 = nullptr;
    class TextSpinBox* SpinEdit4 = nullptr;
    class QComboBox* ComboBox1 = nullptr;
    class QComboBox* ComboBox2 = nullptr;
    class QCheckBox* CheckBox1 = nullptr;
    class QCheckBox* CheckBox2 = nullptr;
    class QCheckBox* CheckBox3 = nullptr;
    QLabel* DAYC = nullptr;
    class QMenu* DayCounterMenu = nullptr;
    // --- end parameter panel ---

    // --- forcing tab: ForcingTab.cpp ---
    // (the tab's controls in ForcingTab.cpp; open-file, Check Data, LOAD DATA in ForcingLoad.cpp)
public:
    // Refreshes the forcing-type label on tab 1.
    void Button5Click();
    // Type switch after a click on "Type A" (true) or "Type B" (false).
    void typeSwitch(bool type_a);
    // Edit7 changed: gauge 0, Label38 follows, LOAD DATA disabled.
    void Edit7Change();
    // OPENFILE: the open-file dialog for the forcing file.
    void OPENFILEClick();
    // Check Data: writepar, then start the checker in the console window.
    void SpeedButton12Click();
    // LOAD DATA: reads the forcing file into ForcingBuffer and the preview.
    void SpeedButton10Click();
    // The values loaded by the last LOAD DATA (5 or 7 per record).
    const quarn::ForcingPreviewModel* forcingPreview() const { return ForcingPreview; }

private:
    void buildForcingTab();
    bool typeBChosen() const;
    void setRunEnabled(bool on);
    // The preview's text colour (its background colour hides the values).
    void setGridTextColor(const class QColor& color);
    class QRadioButton* RadioButton3 = nullptr;  // "Type B"
    class QRadioButton* RadioButton5 = nullptr;  // "Type A"
    QPushButton* SpeedButton10 = nullptr;        // "LOAD DATA"
    QPushButton* SpeedButton12 = nullptr;        // "Check Data "
    QLabel* StaticText1 = nullptr;               // number of records
    class QLineEdit* Edit7 = nullptr;            // forcing file name
    class TextSpinBox* SpinEdit6 = nullptr;      // Julian day of the first step
    class QTableView* StringGrid6 = nullptr;     // preview grid
    quarn::ForcingPreviewModel* ForcingPreview = nullptr;  // owns ForcingBuffer
    QLabel* Label33 = nullptr;                   // forcing type on tab 1
    QLabel* Label38 = nullptr;                   // forcing file name on tab 1
    quarn::Gauge* Gauge3 = nullptr;              // load progress
    // --- end forcing tab ---

    // --- run control, results, detail windows: RunAndResults.cpp ---
public:
    // Starts a program of the run folder (the model or the checker) in the working folder,
    // without waiting, and shows its console lines in a console window.
    void startInConsole(const QString& program_path);

    // RUN: checks the boxes, then deletes the old results, clears, writes "par.inf" and
    // starts the model program.
    void SpeedButton5Click();
    // "Quarn exe ": starts the model program of the own folder, or warns that it is missing.
    void SpeedButton4Click();
    // "Clear": empties the summary charts, resets the gauge, greys the tables.
    void SpeedButton6Click();
    // DISPLAY: reads the three result files into the tables and summary charts.
    void SpeedButton7Click();
    // "TD": the temperature/depth pass of DISPLAY.
    void SpeedButton8Click();
    // "save" of the Temperature, Depth and Fluxes summary charts.
    void Panel6Click();
    void Panel7Click();
    void Panel8Click();
    // DISPLAY buttons of "Result  viewer": open a new TT, TD or TF window.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // "in details": opens the detail window of the chart page shown and draws it.
    void DRAWClick();

    int DisplayRowMark = 0;  // rows read by the last temperature/depth pass plus two

private:
    // Builds the run/result controls into tab 1, the right-hand panes and tab 3, and
    // connects RUN and DISPLAY.
    void setupRunAndResults();
    void buildResultViewer();
    // Shows a newly opened detail window with the interval up to the number of time steps.
    void showDetailWindow(QWidget* window);
    // The passes of DISPLAY; false when DISPLAY must end there.
    bool temperatureDepthPass();
    bool fluxPass();
    bool showFluxTicked() const;
    // Widgets and state of run control and results (RunAndResultsUi.h); owned by the window.
    struct ResultsUi;
    ResultsUi* results_ = nullptr;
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

public:
    // "+": chooses the input file and proposes the output name.
    void Button4Click();
    // LOAD DATA: reads the input file into the "Initial" table.
    void SpeedButton15Click();
    // CONVERT: fills the "Result" table and writes the output file.
    void SpeedButton16Click();
    // "fg2": writes the "Result" table to the output file. False when the file could not be
    // written (the message has been shown).
    bool SpeedButton13Click();
    // Recomputes the result time step. False when the operation that asked must stop (the
    // seconds box held no number; the message has been shown).
    bool SpinEdit5Change();
    // The initial step changed: the result step boxes show "---".
    void LabeledEdit2Change();
    // Data type " A" / " B": 5 or 7 columns.
    void ComboBox3Change();
    // Context menu of the tables: "Type A" (5 columns), "Type B" (7 columns).
    void ypeA1Click();
    void ypeB1Click();
    // The column count changed: the blink stops for good, LOAD DATA is enabled.
    void SpinEdit1Change();

    bool ConverterLoaded = false;

private:
    void buildConverterInputs(QWidget* page);
    void buildConverterCounts(QWidget* page);
    void buildConverterTables(QWidget* page);
    // Column count of the hidden box.
    int converterColumns() const;
    class QLineEdit* Edit14 = nullptr;
    class QLineEdit* Edit15 = nullptr;
    class QLineEdit* LabeledEdit2 = nullptr;
    class QLineEdit* Edit17 = nullptr;
    class QLineEdit* Edit18 = nullptr;
    class QSpinBox* SpinEdit5 = nullptr;
    class QSpinBox* SpinEdit1 = nullptr;
    class QRadioButton* RadioButton1 = nullptr;
    class QRadioButton* RadioButton2 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label24 = nullptr;
    QPushButton* SpeedButton15 = nullptr;
    QPushButton* SpeedButton16 = nullptr;
    QPushButton* SpeedButton13 = nullptr;
    class QComboBox* ComboBox3 = nullptr;
    QTabWidget* PageControl4 = nullptr;
    class QTableView* StringGrid4 = nullptr;
    class QTableView* StringGrid5 = nullptr;
    class QMenu* PopupMenu2 = nullptr;
    // The tables with their models and the three gauges (ConverterTab.cpp); a child QObject
    // of the window.
    struct ConverterParts;
    ConverterParts* Converter = nullptr;
    // --- end converter tab ---
};
