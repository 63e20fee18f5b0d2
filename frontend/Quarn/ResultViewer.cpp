// "Result  viewer" tab: the series check boxes and DISPLAY buttons of the detail chart
// windows, and the "in details" item of the summary charts.
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "frontend/Quarn/RunAndResultsUi.h"
#include "frontend/Unit2/TT.h"
#include "frontend/Unit3/TD.h"
#include "frontend/Unit4/TF.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

struct SeriesBox {
    const char* name;
    const char* caption;
};

// A group of series boxes, top to bottom, with its DISPLAY button; returns the boxes in
// the order given.
QList<QPointer<QCheckBox>> series_group(QWidget* page, const QString& title, const QRect& where,
                                        std::initializer_list<SeriesBox> boxes,
                                        const char* button_name, QPushButton*& button) {
    auto* group = new QGroupBox(title, page);
    group->setAccessibleName(title);
    group->setGeometry(where);
    QList<QPointer<QCheckBox>> out;
    int y = 24;
    for (const SeriesBox& series : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(series.caption), group);
        box->setObjectName(QString::fromLatin1(series.name));
        box->setAccessibleName(box->text());
        box->setChecked(true);
        box->setGeometry(14, y, 200, 20);
        out.append(box);
        y += 22;
    }
    button = new QPushButton(QStringLiteral("DISPLAY"), group);
    button->setObjectName(QString::fromLatin1(button_name));
    button->setAccessibleName(QStringLiteral("DISPLAY"));
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->setGeometry(where.width() - 112, (where.height() - 32) / 2 + 6, 96, 32);
    return out;
}

template <class Window>
bool result_file_present(QWidget* parent) {
    const QString file = Window::windowKind().file_name;
    if (QFile::exists(file)) return true;
    quarn::dialogs().message(parent, QStringLiteral("Press RUN button!"));
    quarn::dialogs().warning(parent, QStringLiteral("File     %1     NONEXISTENT !").arg(file));
    return false;
}

}  // namespace

void TForm1::buildResultViewer() {
    QWidget* page = leftPage(3);
    ResultsUi& ui = *results_;
    QPushButton* button = nullptr;
    // Listed in series order; the boxes stand top to bottom as the tab shows them.
    ui.temperature_boxes =
        series_group(page, QStringLiteral("Temperature"), QRect(10, 10, 360, 168),
                     {{"CheckBox5", "Surface"},
                      {"CheckBox7", "Bottom sediment maximum"},
                      {"CheckBox6", "Mean"},
                      {"CheckBox9", "Bottom"},
                      {"CheckBox4", "Mixed layer"},
                      {"CheckBox8", "Ice "}},
                     "BitBtn1", button);
    // Series order: Surface, Mean, Bottom, Bot. sed. max., MixedLayer, Ice Tempr.
    ui.temperature_boxes = {ui.temperature_boxes[0], ui.temperature_boxes[2],
                            ui.temperature_boxes[3], ui.temperature_boxes[1],
                            ui.temperature_boxes[4], ui.temperature_boxes[5]};
    connect(button, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    ui.depth_boxes = series_group(page, QStringLiteral("Depth"), QRect(10, 188, 360, 124),
                                  {{"CheckBox19", "Mixed layer"},
                                   {"CheckBox20", "Ice"},
                                   {"CheckBox18", "Snow"},
                                   {"CheckBox21", "Bottom sediment maximum"}},
                                  "BitBtn2", button);
    connect(button, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    ui.flux_boxes = series_group(page, QStringLiteral("Fluxes"), QRect(10, 322, 360, 146),
                                 {{"CheckBox24", "LWnet"},
                                  {"CheckBox25", "Sensible"},
                                  {"CheckBox26", "Latent"},
                                  {"CheckBox27", "Total"},
                                  {"CheckBox10", "SWnet"}},
                                 "BitBtn3", button);
    connect(button, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
}

void TForm1::BitBtn1Click() {
    if (!result_file_present<TT>(this)) return;
    results_->current_tt = new TT(results_->temperature_boxes, this);
    showDetailWindow(results_->current_tt);
}

void TForm1::BitBtn2Click() {
    if (!result_file_present<TD>(this)) return;
    results_->current_td = new TD(results_->depth_boxes, this);
    showDetailWindow(results_->current_td);
}

void TForm1::BitBtn3Click() {
    if (!result_file_present<TF>(this)) return;
    results_->current_tf = new TF(results_->flux_boxes, this);
    showDetailWindow(results_->current_tf);
}

void TForm1::showDetailWindow(QWidget* widget) {
    auto* window = static_cast<quarn::DetailChartWindow*>(widget);
    window->show();
    // The interval ends at the number of time steps of tab 1.
    window->upperBound()->setText(Edit2->text());
}

void TForm1::DRAWClick() {
    quarn::DetailChartWindow* before = nullptr;
    quarn::DetailChartWindow* after = nullptr;
    switch (PageControl1->currentIndex()) {
        case 0:
            before = results_->current_tt;
            BitBtn1Click();
            after = results_->current_tt;
            break;
        case 1:
            before = results_->current_td;
            BitBtn2Click();
            after = results_->current_td;
            break;
        case 2:
            before = results_->current_tf;
            BitBtn3Click();
            after = results_->current_tf;
            break;
        default:
            return;
    }
    if (after && after != before) after->Panel4Click();
}
