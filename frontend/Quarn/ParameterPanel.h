// Tab "Quarn  Model ": the lake parameter panel (step boxes, day counter, lake parameters,
// initial state, the hidden boxes) and its parameter file "par.inf". The boxes that
// "par.inf" keeps from other tabs are reached through the panels that own them.
#pragma once

#include <QString>
#include <QWidget>

#include "frontend/core/ParameterFileText.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class TextSpinBox;
class ForcingTab;
class ResultViewer;

class ParameterPanel : public QWidget {
    Q_OBJECT
public:
    // `forcing` and `viewer` hold the boxes of lines 4, 5, 20, 23, 24 and 25; both must
    // outlive this panel (all are children of the main window).
    ParameterPanel(ForcingTab& forcing, ResultViewer& viewer, QWidget* parent = nullptr);

    // The parameter file: ParameterFile.cpp.
    // True when every box writepar converts holds a number; otherwise shows the conversion
    // message for the first bad box and returns false. Writes nothing.
    bool checkParameterBoxes();
    // The texts of every box "par.inf" keeps, as typed.
    quarn::ParameterBoxes boxes() const;

public slots:
    // The parameter file: ParameterFile.cpp.
    // writepar: boxes -> "par.inf". False (after its message) when a box does not convert.
    bool SpeedButton1Click();
    // readpar: "par.inf" -> boxes (creates the file from the defaults when missing).
    bool SpeedButton2Click();
    // "lma": greys or enables the initial-state boxes after ComboBox2, then writepar.
    void Button2Click();

    // Step boxes and day counter: ParameterFile.cpp.
    // Day counter: checks the three step boxes and recomputes DAYC.
    void Edit2Change();
    // The shared step-box change of the minutes and seconds boxes: runs the day counter.
    void Edit20Change();
    // Minutes box changed: seconds follow, then the day counter.
    void Edit16Change();
    // Seconds box changed: minutes follow, then the day counter.
    void Edit19Change();
    // Day-counter popup item " ?": the note on the number of days.
    void N1Click();

public:
    // What RUN and DISPLAY read of the panel: ParameterPanel.cpp.
    QString stepsText() const;
    QString minutesText() const;
    QString secondsText() const;
    QString mlDepthText() const;
    QString depthText() const;
    int profileIndex() const;
    // "Show Flux" (hidden, ticked by default): whether DISPLAY reads the flux file.
    bool showFluxTicked() const;

    // Puts the text of one "par.inf" line (the lake parameters Latitude .. BottomSediments,
    // the forcing file) into its box, as readpar would: ParameterFile.cpp.
    void applyParLine(quarn::ParLine line, const QString& text);

    // Read-outs on this tab that other panels feed: ParameterPanel.cpp.
    void showForcingType(const QString& text);  // Label33
    void showForcingFile(const QString& text);  // Label38
    // LOAD DATA counted the records: the number of time steps follows.
    void setStepsFromRecords(long long records);

    QString ParFileName;          // own folder + "par.inf", set at start-up
    quarn::ParSlots ParValues{};  // lines 1..19 of "par.inf" as last written or read

private:
    void buildStepBoxes();
    void buildLakeGroup();
    // Converts the boxes of lines 1..18 into ParValues; shows the message and returns false
    // on the first box that does not convert.
    bool collectParValues();
    // readpar's message for a line of "par.inf" that does not convert.
    void showParLineError(const QString& message, int line);
    ForcingTab& forcing_;
    ResultViewer& viewer_;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QLineEdit* Edit13 = nullptr;
    QLineEdit* Edit16 = nullptr;
    QLineEdit* Edit19 = nullptr;
    QLineEdit* Edit20 = nullptr;
    QLineEdit* Edit22 = nullptr;
    QLineEdit* Edit23 = nullptr;
    TextSpinBox* SpinEdit2 = nullptr;
    TextSpinBox* SpinEdit3 = nullptr;
    TextSpinBox* SpinEdit4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* DAYC = nullptr;
    QMenu* DayCounterMenu = nullptr;
    QLabel* Label33 = nullptr;  // forcing type
    QLabel* Label38 = nullptr;  // forcing file name
};
