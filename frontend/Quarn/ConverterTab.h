// Tab "Data  Converter": the forcing time-step converter's controls, its "Initial" and
// "Result" tables and its operations.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
namespace quarn {
class ConverterWorkspace;
class Gauge;
}  // namespace quarn

class ConverterTab : public QWidget {
    Q_OBJECT
public:
    explicit ConverterTab(QWidget* parent = nullptr);

    // Calls of the main window: ConverterTab.cpp.
    // Layout switch, last step: the result time step box and count.
    void onLayoutSwitch();
    // Start-up: first tab of the page control of the tables.
    void selectFirstTab();
    // One blink tick of the column-count box while this tab is shown (even: cream).
    void blinkTick(bool even);

public slots:
    // The data type and the column count: ConverterTab.cpp.
    // Data type " A" / " B": 5 or 7 columns (also applied at start-up).
    void ComboBox3Change();
    // Context menu of the tables: "Type A" (5 columns), "Type B" (7 columns).
    void ypeA1Click();
    void ypeB1Click();
    // The column count changed: the blink stops for good (columnCountChanged), LOAD DATA is
    // enabled.
    void SpinEdit1Change();

    // Operations: ConverterTabOperations.cpp.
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

public:
    bool ConverterLoaded = false;

signals:
    // The column-count box changed: the main window stops its blink timer.
    void columnCountChanged();

private:
    // The work of SpeedButton16Click, run guarded against allocation failures.
    void convert();
    // The work of SpeedButton15Click, run guarded against allocation failures.
    void loadInput();
    void buildInputs();
    void buildCounts();
    void buildTables();
    // Whether this tab is the page its page control shows.
    bool isCurrentPage() const;
    // Column count of the hidden box.
    int converterColumns() const;
    QLineEdit* Edit14 = nullptr;
    QLineEdit* Edit15 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QLineEdit* Edit17 = nullptr;
    QLineEdit* Edit18 = nullptr;
    QSpinBox* SpinEdit5 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label24 = nullptr;
    QPushButton* SpeedButton15 = nullptr;
    QPushButton* SpeedButton16 = nullptr;
    QPushButton* SpeedButton13 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QTabWidget* PageControl4 = nullptr;
    QTableView* StringGrid4 = nullptr;
    QTableView* StringGrid5 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    // The tables with their models, a child of this tab.
    quarn::ConverterWorkspace* Converter = nullptr;
    quarn::Gauge* Gauge4 = nullptr;  // loading progress (bar beside LOAD DATA)
    quarn::Gauge* Gauge5 = nullptr;  // column progress (bar beside CONVERT)
    quarn::Gauge* Gauge6 = nullptr;  // row progress (needle)
};
