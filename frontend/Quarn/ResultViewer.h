// Tab "Result  viewer": the series check boxes and DISPLAY buttons of the detail chart
// windows TT, TD and TF, and at its foot "Screen logo at startup".
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class TT;
class TD;
class TF;

class ResultViewer : public QWidget {
    Q_OBJECT
public:
    explicit ResultViewer(QWidget* parent = nullptr);

    // The text of "Number of time steps ", where a new window's interval ends.
    void setStepsSource(std::function<QString()> steps_text) { steps_text_ = std::move(steps_text); }

    // DISPLAY buttons: open a new TT, TD or TF window, owned by the main window.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // "in details" of the summary chart page `page` (0 Temperature, 1 Depth, 2 Fluxes):
    // opens that kind of window and draws it at once.
    void openAndDraw(int page);

    // "Screen logo at startup" (line 25 of "par.inf").
    bool logoTicked() const;
    void setLogoTicked(bool ticked);

private:
    // Shows a newly opened detail window with the interval up to the number of time steps.
    void showDetailWindow(QWidget* window);
    std::function<QString()> steps_text_;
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
