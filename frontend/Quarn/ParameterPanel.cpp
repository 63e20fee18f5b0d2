// Lake parameter panel on tab "Quarn  Model ": its controls (step boxes, day counter, lake
// parameters, initial state, the hidden boxes) and what other panels read of it.
#include "frontend/Quarn/ParameterPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <functional>

#include "frontend/Quarn/FormBuilders.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "model/calibrate/calibration_space.h"

namespace {

// A label that reports clicks of the left mouse button.
class ClickableLabel : public QLabel {
public:
    ClickableLabel(const QString& text, QWidget* parent, std::function<void()> on_click)
        : QLabel(text, parent), on_click_(std::move(on_click)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The test for an empty on_click_ matters, as calling an empty std::function throws. The
        // base class still gets the event, whichever button was pressed.
        if (event->button() == Qt::LeftButton && on_click_) on_click_();
        QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> on_click_;
};

// A spin box over the whole numbers of a calibratable length: its range is the one the
// calibration may choose from (from 1 m, as the arrows step by 1 m; a typed fraction stays),
// and it is wide enough for the seven characters of such a value ("8717.45", "1000000").
TextSpinBox* spin(QWidget* parent, const char* name, const QString& caption,
                  const char* calibratable, int value, int y) {
    const quarn::CalibratableParameter* range = quarn::find_calibratable(calibratable);
    // Rounds inwards so that the arrows stay within the calibration's range: limits of 0.2 and
    // 60.5 would give 1 to 60. If the name is not found, the range runs from 1 to the starting
    // value.
    const int lowest = range ? std::max(1, static_cast<int>(std::ceil(range->lowest))) : 1;
    const int highest = range ? static_cast<int>(std::floor(range->highest)) : value;
    auto* s = new TextSpinBox(lowest, highest, value, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setAccessibleName(caption);
    s->setGeometry(74, y, 74, 21);
    form::label(parent, caption, 0, y + 2, 73);
    return s;
}

// The user may type, but NoInsert keeps typed text out of the list. The item indexes must stay
// fixed, because boxes() reports them and select_item() turns a number from the parameter file
// back into one.
QComboBox* combo(QWidget* parent, const char* name, const QString& caption,
                 const QStringList& items, const QRect& box) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setAccessibleName(caption);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(0);
    c->setGeometry(box);
    return c;
}

// Sets no geometry: the caller either places the box, as with CheckBox2, or hides it, as with
// CheckBox1.
QCheckBox* check(QWidget* parent, const char* name, const QString& caption, bool ticked) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setAccessibleName(caption);
    c->setChecked(ticked);
    return c;
}

}  // namespace

// Keeps references to the forcing tab and the viewer, which must outlive the panel's use of them:
// boxes() and the reading of the parameter file call both. Neither is called during construction.
ParameterPanel::ParameterPanel(ForcingTab& forcing, ResultViewer& viewer, QWidget* parent)
    : QWidget(parent), forcing_(forcing), viewer_(viewer) {
    setAccessibleName(QStringLiteral("Quarn  Model "));
    buildStepBoxes();
    buildLakeGroup();

    // Hidden boxes: written and read like the others, never shown.
    Edit3 = form::edit(this, "Edit3", QString(), QStringLiteral("2"), QRect(0, 0, 10, 10));
    Edit3->hide();
    CheckBox1 = check(this, "CheckBox1", QStringLiteral("Show Flux"), true);
    CheckBox1->hide();
}

void ParameterPanel::buildStepBoxes() {
    QWidget* page = this;
    // The three boxes get their starting texts before their signals are connected, so no handler
    // runs while they are being built and the counter shows "0000" until the first change or
    // click.
    Edit2 = form::edit(page, "Edit2", QStringLiteral("Number of time steps "),
                       QStringLiteral("10000"), QRect(282, 8, 88, 21), 150);
    Edit16 = form::edit(page, "Edit16", QStringLiteral("Time step [min]"), QStringLiteral("30"),
                        QRect(282, 34, 88, 21), 150);
    Edit19 = form::edit(page, "Edit19", QStringLiteral("Time step [sec]"), QStringLiteral("30"),
                        QRect(282, 60, 88, 21), 150);
    // These handlers end in Edit2Change(), which writes into DAYC. DAYC is created only further
    // down, so no code in between may change one of the three texts.
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    connect(Edit16, &QLineEdit::textChanged, this, [this] { Edit16Change(); });
    connect(Edit19, &QLineEdit::textChanged, this, [this] { Edit19Change(); });

    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("DayCounterPanel"));
    panel->setAccessibleName(QStringLiteral("Number of days"));
    panel->setGeometry(150, 88, 220, 34);
    panel->setStyleSheet(QStringLiteral("background: black;"));
    // A left click recomputes the counter from the present texts, which also repeats the message
    // if one of them is missing or wrong.
    DAYC = new ClickableLabel(QStringLiteral("0000"), panel, [this] { Edit2Change(); });
    DAYC->setObjectName(QStringLiteral("DAYC"));
    DAYC->setAccessibleDescription(QStringLiteral("Number of days"));
    DAYC->setToolTip(QStringLiteral("Number of days"));
    DAYC->setAlignment(Qt::AlignCenter);
    DAYC->setGeometry(0, 0, 220, 34);
    QFont dayc_font = DAYC->font();
    dayc_font.setBold(true);
    dayc_font.setPixelSize(20);
    DAYC->setFont(dayc_font);
    DAYC->setStyleSheet(QStringLiteral("color: lime; background: black;"));

    DayCounterMenu = new QMenu(this);
    QAction* note = DayCounterMenu->addAction(QStringLiteral(" ?"));
    note->setObjectName(QStringLiteral("N1"));
    connect(note, &QAction::triggered, this, [this] { N1Click(); });
    // DAYC covers the whole panel (both are 220 by 34), so a right click lands on the label; both
    // widgets get the menu. The position arrives relative to the widget clicked, hence each
    // connection maps it through its own w.
    for (QWidget* w : {static_cast<QWidget*>(panel), static_cast<QWidget*>(DAYC)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { DayCounterMenu->popup(w->mapToGlobal(at)); });
    }

    // Right of "Calibration...", which stands under DISPLAY.
    Label33 = form::label(page, QString(), 150, 128, 230);
    Label33->setObjectName(QStringLiteral("Label33"));
    // Read-outs keep their shown text as accessible name; the description says what it is.
    Label33->setAccessibleDescription(QStringLiteral("Forcing data type"));
    Label38 = form::label(page, QString(), 8, 152, 372);
    Label38->setObjectName(QStringLiteral("Label38"));
    Label38->setAccessibleDescription(QStringLiteral("Forcing data file"));
}

// Places everything by fixed pixels, each child relative to its parent: the left column spans x =
// 2 to 152 of the group and the right one 150 to 376, within its width of 378. Widening a column
// means moving the other one too.
void ParameterPanel::buildLakeGroup() {
    QWidget* page = this;
    auto* group = new QGroupBox(QStringLiteral("Lake parameters"), page);
    group->setObjectName(QStringLiteral("GroupBoxLake"));
    group->setAccessibleName(QStringLiteral("Lake parameters"));
    group->setGeometry(2, 176, 378, 262);

    auto* left = new QWidget(group);
    left->setGeometry(2, 18, 150, 238);
    // The fourth argument is the name looked up among the calibratable parameters for the range;
    // the numbers after it are the starting value and the row's y, with rows 26 pixels apart.
    SpinEdit2 = spin(left, "SpinEdit2", QStringLiteral("Depth [m]"), "lake_depth", 21, 4);
    SpinEdit4 = spin(left, "SpinEdit4", QStringLiteral("Bot. sed. [m]"), "sediment_depth", 5, 30);
    SpinEdit3 = spin(left, "SpinEdit3", QStringLiteral("Fetch [m]"), "fetch", 5000, 56);
    form::label(left, QStringLiteral("Transparency"), 4, 86, 140);
    // The order of the items is part of the file format: the number on the transparency line
    // selects by position, 0 for "reference", 1 for "transparent", 2 for "opacue". Reordering them
    // would change the meaning of existing files.
    ComboBox1 = combo(
        left, "ComboBox1", QStringLiteral("Transparency"),
        {QStringLiteral("reference"), QStringLiteral("transparent"), QStringLiteral("opacue")},
        QRect(4, 102, 140, 22));
    auto* albedo = new QGroupBox(QStringLiteral("Albedo"), left);
    albedo->setAccessibleName(QStringLiteral("Albedo"));
    albedo->setGeometry(0, 134, 148, 100);
    Edit8 = form::edit(albedo, "Edit8", QStringLiteral("water"), QStringLiteral("0.07"),
                       QRect(56, 20, 80, 21), 10);
    Edit10 = form::edit(albedo, "Edit10", QStringLiteral("ice"), QStringLiteral("0.60"),
                        QRect(56, 46, 80, 21), 10);
    Edit9 = form::edit(albedo, "Edit9", QStringLiteral("snow"), QStringLiteral("0.60"),
                       QRect(56, 72, 80, 21), 10);

    auto* right = new QWidget(group);
    right->setGeometry(150, 18, 226, 238);
    Edit1 = form::edit(right, "Edit1", QStringLiteral("Latitude"), QStringLiteral("59.42"),
                       QRect(70, 4, 80, 21), 4);
    auto* state_pages = new QTabWidget(right);
    state_pages->setObjectName(QStringLiteral("PageControl5"));
    state_pages->setTabPosition(QTabWidget::East);
    state_pages->setGeometry(0, 32, 226, 204);
    // Created without a parent because addTab() hands the page over to the tab widget, which then
    // owns it; the same goes for the ice page.
    auto* water = new QWidget;
    water->setAccessibleName(QStringLiteral("Water"));
    state_pages->addTab(water, QStringLiteral("Water"));
    auto* ice = new QWidget;
    ice->setAccessibleName(QStringLiteral("Ice"));
    state_pages->addTab(ice, QStringLiteral("Ice"));

    form::label(water, QStringLiteral("Initial temp. profile"), 4, 4, 170);
    // Button2Click() tells the two profiles apart by position, 0 for "Lake mixed" and 1 for
    // "Other", and the parameter file stores a number for the choice, so the order must stay.
    ComboBox2 =
        combo(water, "ComboBox2", QStringLiteral("Initial temp. profile"),
              {QStringLiteral("Lake mixed"), QStringLiteral("Other")}, QRect(4, 20, 120, 22));
    // Room for the eight characters of "-23.1457" or "0.512345" (the mixed layer); the ice
    // boxes take nine ("-0.123457", "0.0123457").
    const QRect box(137, 0, 60, 21);
    const QRect ice_box(128, 0, 68, 21);
    // Edit6, Edit11, Edit13 and Edit20 here and Edit22 and Edit23 on the ice page are the six
    // boxes that Button2Click() disables for "Lake mixed". A new initial-state box has to be added
    // to its list as well.
    Edit6 = form::edit(water, "Edit6", QStringLiteral("Initial bottom temp. [C]"),
                       QStringLiteral("4"), box.translated(0, 50), 4);
    Edit11 = form::edit(water, "Edit11", QStringLiteral("Initial ML depth [m]"),
                        QStringLiteral("18"), box.translated(0, 76), 4);
    Edit13 = form::edit(water, "Edit13", QStringLiteral("Initial shape factor"),
                        QStringLiteral("0.5"), box.translated(0, 102), 4);
    Edit20 = form::edit(water, "Edit20", QStringLiteral("Init ML temp.  [C]"),
                        QStringLiteral("0.5"), box.translated(0, 128), 4);
    CheckBox2 = check(water, "CheckBox2", QStringLiteral("Bottom-sediments"), true);
    CheckBox2->setGeometry(4, 158, 170, 19);
    // Stays hidden, yet takes part in saving and loading: boxes() reads its text and the reading
    // of the file fills it from ParLine::line_17.
    Edit12 = form::edit(water, "Edit12", QStringLiteral("H_B1Init"), QStringLiteral("5"),
                        QRect(0, 0, 10, 10));
    Edit12->hide();
    Edit22 = form::edit(ice, "Edit22", QStringLiteral("Initial ice depth [m]"),
                        QStringLiteral("0.0"), ice_box.translated(0, 8), 4);
    Edit23 = form::edit(ice, "Edit23", QStringLiteral("Init ice temp.  [C]"), QStringLiteral("0.5"),
                        ice_box.translated(0, 34), 4);

    // Connected last, since Button2Click() touches the initial-state boxes and saves the parameter
    // file; the first item was selected earlier, so construction does neither. editTextChanged
    // covers typing and selections made by code, activated also a repeated choice of the same
    // item. Choosing a different item raises both, and the second run repeats the first.
    connect(ComboBox2, &QComboBox::editTextChanged, this, [this] { Button2Click(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { Button2Click(); });
}

// These give the boxes' texts unconverted, so a caller has to be ready for an empty text or one
// that is no number.
QString ParameterPanel::stepsText() const { return Edit2->text(); }
QString ParameterPanel::minutesText() const { return Edit16->text(); }
QString ParameterPanel::secondsText() const { return Edit19->text(); }
QString ParameterPanel::mlDepthText() const { return Edit11->text(); }
QString ParameterPanel::depthText() const { return SpinEdit2->text(); }
// Gives the selected item, not a match of the typed text as boxes() does, and -1 when none is
// selected.
int ParameterPanel::profileIndex() const { return ComboBox2->currentIndex(); }
bool ParameterPanel::showFluxTicked() const { return CheckBox1->isChecked(); }

void ParameterPanel::showForcingType(const QString& text) { Label33->setText(text); }
void ParameterPanel::showForcingFile(const QString& text) { Label38->setText(text); }

// Goes through the box, so a new number fires Edit2Change() and the day counter follows. The
// parameter file is not saved here.
void ParameterPanel::setStepsFromRecords(long long records) {
    Edit2->setText(QString::number(records));
}
