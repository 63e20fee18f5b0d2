// Tab "Result  viewer": the series check boxes and DISPLAY buttons of the detail chart
// windows TT, TD and TF, and at its foot "Screen logo at startup".
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "frontend/core/ObservationSkill.h"
#include "frontend/core/RunCalendar.h"

class QCheckBox;
class ObservationPanel;
class TT;
class TD;
class TF;

class ResultViewer : public QWidget {
    Q_OBJECT
public:
    explicit ResultViewer(QWidget* parent = nullptr);

    // The text of "Number of time steps ", where a new window's interval ends.
    void setStepsSource(std::function<QString()> steps_text) {
        steps_text_ = std::move(steps_text);
    }

public slots:
    // DISPLAY buttons: open a new TT, TD or TF window, owned by the main window.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // "in details" of the summary chart page `page` (0 Temperature, 1 Depth, 2 Fluxes):
    // opens that kind of window and draws it at once.
    void openAndDraw(int page);

public:
    // The observation files and the first record's date.
    ObservationPanel* observationPanel() const { return observations_; }
    // What DISPLAY matched and its dates: handed to every detail window opened from now on,
    // and to those open already (for their next DRAW).
    void setObservations(std::shared_ptr<const quarn::MatchedObservations> matched,
                         const quarn::RunCalendar& calendar);

    // "Screen logo at startup" (line 25 of "par.inf").
    bool logoTicked() const;
    void setLogoTicked(bool ticked);

private:
    // Shows a newly opened detail window with the interval up to the number of time steps.
    void showDetailWindow(QWidget* window);
    std::function<QString()> steps_text_;
    ObservationPanel* observations_ = nullptr;
    std::shared_ptr<const quarn::MatchedObservations> matched_;
    quarn::RunCalendar calendar_;
    QCheckBox* CheckBox3 = nullptr;
    // Series boxes per window, in series order.
    QList<QPointer<QCheckBox>> temperature_boxes_;
    QList<QPointer<QCheckBox>> depth_boxes_;
    QList<QPointer<QCheckBox>> flux_boxes_;
    // The detail window of each kind opened last.
    QPointer<TT> current_tt_;
    QPointer<TD> current_td_;
    QPointer<TF> current_tf_;
};
