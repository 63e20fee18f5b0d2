// Tab "Input  Data  Type": the forcing type, the forcing file name, Check Data, LOAD DATA,
// the record count, the Julian day of the first step, the measurement heights, the
// description of both layouts and the preview grid over ForcingBuffer.
#pragma once

#include <QWidget>
#include <functional>

#include "frontend/core/ParameterFileText.h"

class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TextSpinBox;
namespace quarn {
class Gauge;
class ForcingPreviewModel;
}  // namespace quarn

class ForcingTab : public QWidget {
    Q_OBJECT
public:
    explicit ForcingTab(QWidget* parent = nullptr);

    // writepar, run before Check Data and LOAD DATA; false stops them (its message shown).
    void setParameterWriter(std::function<bool()> writepar) { writepar_ = std::move(writepar); }

public slots:
    // Handlers of this tab's controls: ForcingTab.cpp.
    // Refreshes the forcing-type label on tab 1 (forcingTypeShown).
    void Button5Click();
    // Type switch after a click on "Type A" (true) or "Type B" (false).
    void typeSwitch(bool type_a);
    // Edit7 changed: gauge 0, the file label follows, LOAD DATA disabled.
    void Edit7Change();

public:
    // The preview: ForcingTab.cpp.
    // The values loaded by the last LOAD DATA (5 or 7 per record).
    const quarn::ForcingPreviewModel* forcingPreview() const { return ForcingPreview; }
    // Empties ForcingBuffer (on closing the window).
    void releaseBuffer();
    // Layout switch: the preview is shown, at its full size, on tab 0 only.
    void showPreview(bool shown);

    // The boxes of this tab that "par.inf" keeps (lines 4, 5, 20, 23, 24): ForcingTab.cpp.
    bool typeBChosen() const;
    QString forcingFileText() const;
    // Fills vane_height, temp_height, forcing_file, type_b and julian_day.
    void putBoxes(quarn::ParameterBoxes& boxes) const;
    // readpar's steps for these boxes; a box changes only when its text differs.
    void showForcingFile(const QString& text);
    void showHeights(const QString& vane_height, const QString& temp_height);
    // Line 23: "1" chooses Type B, "2" Type A, anything else changes nothing.
    void applyTypeLine(const QString& line);
    void showJulianDay(int day);

public slots:
    // Operations: ForcingLoad.cpp.
    // OPENFILE: the open-file dialog for the forcing file.
    void OPENFILEClick();
    // Check Data: writepar, then start the checker in the console window.
    void SpeedButton12Click();
    // LOAD DATA: reads the forcing file into ForcingBuffer and the preview.
    void SpeedButton10Click();

signals:
    // RUN becomes available (LOAD DATA) or not (type switch).
    void runAllowed(bool on);
    // LOAD DATA counted this many records: the number of time steps follows.
    void recordsLoaded(long long records);
    // Texts of the forcing-type and forcing-file labels on tab 1.
    void forcingTypeShown(const QString& text);
    void forcingFileShown(const QString& text);
    // Check Data asks for the checker program to run in a console window.
    void programStartRequested(const QString& program_path);

private:
    // The work of SpeedButton10Click, run guarded against allocation failures.
    void loadData();
    // The work of SpeedButton12Click, run guarded against allocation failures.
    void checkData();
    // The preview's text colour (its background colour hides the values).
    void setGridTextColor(const QColor& color);
    std::function<bool()> writepar_;
    QRadioButton* RadioButton3 = nullptr;                  // "Type B"
    QRadioButton* RadioButton5 = nullptr;                  // "Type A"
    QPushButton* SpeedButton10 = nullptr;                  // "LOAD DATA"
    QPushButton* SpeedButton12 = nullptr;                  // "Check Data "
    QLabel* StaticText1 = nullptr;                         // number of records
    QLineEdit* Edit7 = nullptr;                            // forcing file name
    QLineEdit* Edit4 = nullptr;                            // "Vane height [m]", line 4
    QLineEdit* Edit5 = nullptr;                            // "Temp. meas. height [m]", line 5
    TextSpinBox* SpinEdit6 = nullptr;                      // Julian day of the first step
    QTableView* StringGrid6 = nullptr;                     // preview grid
    quarn::ForcingPreviewModel* ForcingPreview = nullptr;  // owns ForcingBuffer
    quarn::Gauge* Gauge3 = nullptr;                        // load progress
};
