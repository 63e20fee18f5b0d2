// The calibration window, opened from the "Quarn  Model " tab: the parameters to calibrate
// with their bounds, the periods, the number of evaluations and the objective weights. It
// writes the YAML configuration, runs "quarn-calibrate" in a console window, and at its end
// shows the scores before and after, opens the report page on request and puts the best
// lake parameters and the adjusted forcing file into the panel after a confirmation.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frontend/core/CalibrationRequest.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace quarn {
class ModelConsole;
struct ConsoleOptions;
}  // namespace quarn

// What the window needs of the main window; all must stay valid while the window lives.
struct CalibrationHooks {
    // writepar: the panel into "par.inf"; false (after its message) when a box is wrong.
    std::function<bool()> write_parameters;
    // Starts a program in a console window owned by the main window.
    std::function<quarn::ModelConsole*(const QString& program, const quarn::ConsoleOptions&)>
        start_console;
    // Puts the calibrated lines into the panel (and the forcing file into the forcing tab).
    std::function<void(const QList<quarn::ParameterChange>&)> apply_changes;
};

class CalibrationWindow : public QWidget {
    Q_OBJECT
public:
    // folder: the front end's own folder (with "par.inf", the forcing file and the program);
    // observations: the files named on the viewer tab; steps: the number of time steps.
    CalibrationWindow(const QString& folder, CalibrationHooks hooks, QWidget* parent = nullptr);

    // Boxes from the observation files and the run length (the periods default to the first
    // 60 % of the steps for calibration and the rest for validation).
    void prepare(const QString& temperature_obs, const QString& ice_obs,
                 const QString& ice_thickness_obs, long long steps);
    // The observation boxes alone (the window opened again after the files changed).
    void setObservationFiles(const QString& temperature_obs, const QString& ice_obs,
                             const QString& ice_thickness_obs);
    // The configuration the boxes describe; false with a message naming the box when a box
    // does not hold a number.
    bool readConfig(quarn::CalibrationRequest& config, QString& problem) const;

    // CALIBRATE: checks, writes "par.inf" and the configuration, starts the program.
    void startCalibration();
    // The program ended: the scores, and the buttons for the report and the values.
    void calibrationEnded();
    // "Report": the report page in the desktop's browser.
    void openReport();
    // "Use these values": the best lake parameters and the adjusted forcing into the panel.
    void useValues();

    QString configPath() const;
    QString outputFolder() const;
    quarn::ModelConsole* console() const { return console_; }
    QString statusText() const;

private:
    void buildParameters(QWidget* area);
    void buildSettings(QWidget* area);
    void showStatus(const QString& text);
    // The report's warnings and identifiability table, from its page.
    void showFindings();
    struct ParameterRow {
        quarn::CalibrationParameter parameter;
        QCheckBox* chosen;
        QLineEdit* low;   // low bound, or the choices for a choice parameter
        QLineEdit* high;  // nullptr for a choice parameter
    };
    QString folder_;
    CalibrationHooks hooks_;
    QList<ParameterRow> rows_;
    QList<std::pair<quarn::CalibrationObjective, QLineEdit*>> weights_;
    QLineEdit* temperature_obs_ = nullptr;
    QLineEdit* ice_obs_ = nullptr;
    QLineEdit* ice_thickness_obs_ = nullptr;
    QLineEdit* cal_from_ = nullptr;
    QLineEdit* cal_to_ = nullptr;
    QLineEdit* val_from_ = nullptr;
    QLineEdit* val_to_ = nullptr;
    QLineEdit* evaluations_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QLineEdit* threads_ = nullptr;
    QLineEdit* output_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* report_ = nullptr;
    QPushButton* use_ = nullptr;
    QTableWidget* scores_ = nullptr;
    QTableWidget* identifiability_ = nullptr;  // the report's parameter table
    QLabel* warnings_ = nullptr;               // the report's warnings; hidden when none
    QTabWidget* results_ = nullptr;            // scores and identifiability
    QLabel* status_ = nullptr;
    QPointer<quarn::ModelConsole> console_;
    QString running_output_;  // output folder of the calibration started last
    QString output_note_;     // why it is not the folder typed (empty when it is)
};
