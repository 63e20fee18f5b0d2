// "Result  viewer" tab: the series check boxes and DISPLAY buttons of the detail chart
// windows, the "in details" opening, and the logo switch.
#include "frontend/Quarn/ResultViewer.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "frontend/Quarn/ObservationPanel.h"
#include "frontend/charts/DetailChartWindow.h"
#include "frontend/charts/DetailWindows.h"
#include "frontend/core/WindowPlacement.h"
#include "frontend/widgets/UserDialogs.h"
#include "frontend/widgets/WindowOpening.h"

namespace {

// Builds the result tab and opens detail chart windows from it. Each group of series boxes has a
// button whose slot first checks that the result file exists, then creates a window over that
// group's boxes and passes it to showDetailWindow, which gives it the stored calendar and
// observations, a position and an interval end. setObservations refreshes that stored pair and the
// windows already open, which it finds as direct children of the main window. openAndDraw goes
// through the same button slots and then draws the window if one was created.
struct SeriesBox {
    const char* name;
    const char* caption;
};

// A group of series boxes, top to bottom, with its DISPLAY button; returns the boxes in
// the order given.
QList<QPointer<QCheckBox>> series_group(QWidget* page, const QString& title, const QRect& where,
                                        std::initializer_list<SeriesBox> boxes,
                                        const char* button_name, QPushButton*& button) {
    // The page owns the group, and the group owns its boxes and button, so the returned list holds
    // only guarded pointers that turn null if a box is destroyed.
    auto* group = new QGroupBox(title, page);
    group->setAccessibleName(title);
    group->setGeometry(where);
    QList<QPointer<QCheckBox>> out;
    // Rows are 22 pixels apart from 24 down, so the height passed in must fit the box count: six
    // boxes end at 24 + 5 * 22 + 20 = 154, inside the 168 of the temperature group.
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
    // The right margin is 112 - 96 = 16 pixels, and the 6 shifts the button below the centre; a
    // 360 by 168 group puts it at (248, 74).
    button->setGeometry(where.width() - 112, (where.height() - 32) / 2 + 6, 96, 32);
    return out;
}

// The window class supplies the file name through its static windowKind(), so the check needs no
// window to exist. When the file is missing, the user gets both messages before false comes back,
// and the caller must then open nothing.
template <class Window>
bool result_file_present(QWidget* parent) {
    const QString file = Window::windowKind().file_name;
    if (QFile::exists(file)) return true;
    quarn::dialogs().message(parent, QStringLiteral("Press RUN button!"));
    quarn::dialogs().warning(parent, QStringLiteral("File     %1     NONEXISTENT !").arg(file));
    return false;
}

}  // namespace

ResultViewer::ResultViewer(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Result  viewer"));
    QWidget* page = this;
    // Each series_group call overwrites this pointer, so a button has to be connected before the
    // next group is built.
    QPushButton* button = nullptr;
    // Listed in series order; the boxes stand top to bottom as the tab shows them.
    temperature_boxes_ = series_group(page, QStringLiteral("Temperature"), QRect(10, 10, 360, 168),
                                      {{"CheckBox5", "Surface"},
                                       {"CheckBox7", "Bottom sediment maximum"},
                                       {"CheckBox6", "Mean"},
                                       {"CheckBox9", "Bottom"},
                                       {"CheckBox4", "Mixed layer"},
                                       {"CheckBox8", "Ice "}},
                                      "BitBtn1", button);
    // Series order: Surface, Mean, Bottom, Bot. sed. max., MixedLayer, Ice Tempr.
    temperature_boxes_ = {temperature_boxes_[0], temperature_boxes_[2], temperature_boxes_[3],
                          temperature_boxes_[1], temperature_boxes_[4], temperature_boxes_[5]};
    connect(button, &QPushButton::clicked, this, &ResultViewer::BitBtn1Click);
    // Here the order on screen is already the series order, as it is for the fluxes, so the list
    // is kept as returned. Moving a box on screen would also change which series it belongs to,
    // unless the list is rearranged as for the temperatures.
    depth_boxes_ = series_group(page, QStringLiteral("Depth"), QRect(10, 188, 360, 124),
                                {{"CheckBox19", "Mixed layer"},
                                 {"CheckBox20", "Ice"},
                                 {"CheckBox18", "Snow"},
                                 {"CheckBox21", "Bottom sediment maximum"}},
                                "BitBtn2", button);
    connect(button, &QPushButton::clicked, this, &ResultViewer::BitBtn2Click);
    flux_boxes_ = series_group(page, QStringLiteral("Fluxes"), QRect(10, 322, 360, 146),
                               {{"CheckBox24", "LWnet"},
                                {"CheckBox25", "Sensible"},
                                {"CheckBox26", "Latent"},
                                {"CheckBox27", "Total"},
                                {"CheckBox10", "SWnet"}},
                               "BitBtn3", button);
    connect(button, &QPushButton::clicked, this, &ResultViewer::BitBtn3Click);

    observations_ = new ObservationPanel(page);
    observations_->move(10, 474);

    CheckBox3 = new QCheckBox(QStringLiteral("Screen logo at startup"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setAccessibleName(CheckBox3->text());
    CheckBox3->setGeometry(10, 606, 220, 19);
}

bool ResultViewer::logoTicked() const { return CheckBox3->isChecked(); }

void ResultViewer::setLogoTicked(bool ticked) { CheckBox3->setChecked(ticked); }

void ResultViewer::BitBtn1Click() {
    // Leaving here keeps current_tt_ unchanged, which is how openAndDraw can tell that nothing was
    // opened.
    if (!result_file_present<TT>(this)) return;
    // Every press makes another window and earlier ones stay open; only the latest is remembered.
    // The parent is the main window because the searches for open windows look at its direct
    // children only.
    current_tt_ = new TT(temperature_boxes_, window());
    showDetailWindow(current_tt_);
}

void ResultViewer::BitBtn2Click() {
    if (!result_file_present<TD>(this)) return;
    current_td_ = new TD(depth_boxes_, window());
    showDetailWindow(current_td_);
}

void ResultViewer::BitBtn3Click() {
    if (!result_file_present<TF>(this)) return;
    current_tf_ = new TF(flux_boxes_, window());
    showDetailWindow(current_tf_);
}

void ResultViewer::setObservations(std::shared_ptr<const quarn::MatchedObservations> matched,
                                   const quarn::RunCalendar& calendar) {
    // Kept for windows opened later. The pointer may be null, since RunAndResults resets its
    // matches when it clears the observations.
    matched_ = std::move(matched);
    calendar_ = calendar;
    for (quarn::DetailChartWindow* w :
         window()->findChildren<quarn::DetailChartWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->setCalendar(calendar_);
        w->setObservations(matched_);
    }
}

// The cast is unchecked, so the argument must be a DetailChartWindow.
void ResultViewer::showDetailWindow(QWidget* widget) {
    auto* window = static_cast<quarn::DetailChartWindow*>(widget);
    window->setCalendar(calendar_);
    window->setObservations(matched_);
    // Each new window steps down and right from the last, instead of covering it.
    int open = 0;
    // The new window is already a child of the main window, so it is left out of the count, as are
    // hidden ones. With two others visible, open is 2.
    for (const quarn::DetailChartWindow* w :
         this->window()->findChildren<quarn::DetailChartWindow*>(QString(),
                                                                 Qt::FindDirectChildrenOnly))
        if (w != window && w->isVisible()) ++open;
    quarn::open_beside(window, this->window(), open);
    window->show();
    // The interval ends at the number of time steps of tab 1.
    if (steps_text_) window->upperBound()->setText(steps_text_());
}

// The window remembered for the page is compared before and after its button slot runs, because
// the slots return nothing. A page other than 0, 1 or 2 does nothing.
void ResultViewer::openAndDraw(int page) {
    quarn::DetailChartWindow* before = nullptr;
    quarn::DetailChartWindow* after = nullptr;
    switch (page) {
        case 0:
            before = current_tt_;
            BitBtn1Click();
            after = current_tt_;
            break;
        case 1:
            before = current_td_;
            BitBtn2Click();
            after = current_td_;
            break;
        case 2:
            before = current_tf_;
            BitBtn3Click();
            after = current_tf_;
            break;
        default:
            return;
    }
    // If the result file was missing, after still equals before, and an older window of that kind
    // must not be redrawn as though it were new.
    if (after && after != before) after->Panel4Click();
}
