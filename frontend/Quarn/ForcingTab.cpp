// Forcing tab "Input  Data  Type": type choice, file name, the description of both layouts,
// the measurement heights and the preview grid; the boxes "par.inf" keeps.
#include "frontend/Quarn/ForcingTab.h"

#include <QColor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

#include "frontend/Quarn/FormBuilders.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "frontend/core/ForcingLoader.h"
#include "frontend/core/ForcingPreviewModel.h"
#include "frontend/core/StepBoxes.h"
#include "frontend/widgets/Gauge.h"

namespace {

// Builds the tab at fixed pixel positions and keeps its state in the controls themselves. A change
// of type or of file name goes through typeSwitch or Edit7Change, which undo what depended on the
// old choice and tell the main window by signals. The show functions and applyTypeLine put stored
// values into the boxes and so can set off the same handlers as a user's edit; putBoxes collects
// the boxes again. The preview grid draws from ForcingPreview, and its values are hidden by giving
// the text the colour of the background.
const char* const kLayoutDescription[] = {
    "                                Input meteorological data type",
    "",
    "Type - A",
    "   1)  Time step number",
    "   2)  Total cloud cover [0 - 10 ]",
    "   3)  Air temperature, C",
    "   4)  Air dew point, C",
    "   5)  Wind speed, m/s",
    "",
    "   ************************************************",
    "",
    "Type - B",
    "   1) Time step number",
    "   2) Global radiation, W/m**2",
    "   3) Net radiation, W/m**2",
    "   4) Air temperature, C",
    "   5) Wet bulb temperature, C",
    "   6) Surface temperature, C",
    "   7) Wind speed, m/s",
};

// The preview's background; text in this colour cannot be read.
const QColor kGridBackground(193, 198, 198);

// A colour as a style sheet writes it: "rgb(r, g, b)".
QString style_colour(const QColor& colour) {
    // Each arg call fills the lowest marker still left, so red, green and blue must come in this
    // order: kGridBackground gives "rgb(193, 198, 198)". The alpha part is dropped.
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

// Changes a box's text only when it differs, so its change event fires only then.
void put_text(QLineEdit* box, const QString& text) {
    // Skipping an equal text also keeps the cursor, the selection and the undo history, which
    // setText resets.
    if (box->text() != text) box->setText(text);
}

// Buttons made with the same parent exclude each other, which is Qt's default for radio buttons,
// so both types must be built in one group box. The parent owns the button.
QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, int y) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setAccessibleName(caption);
    r->setToolTip(QStringLiteral("Type of the meteorological data set"));
    r->setGeometry(12, y, 80, 19);
    return r;
}

}  // namespace

// Builds the controls first and connects them last, so the starting values set here do not run the
// handlers. What typeSwitch would set for Type B is therefore set by hand: LOAD DATA and the
// Julian day box start disabled.
ForcingTab::ForcingTab(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Input  Data  Type"));
    QWidget* page = this;

    auto* type_group = new QGroupBox(QStringLiteral("Input meteorological data type"), page);
    type_group->setAccessibleName(QStringLiteral("Input meteorological data type"));
    type_group->setGeometry(8, 6, 372, 164);
    RadioButton5 = radio(type_group, "RadioButton5", QStringLiteral("Type A"), 26);
    RadioButton3 = radio(type_group, "RadioButton3", QStringLiteral("Type B"), 52);
    // Type B is the starting choice. The toggled signal is not connected yet, so typeSwitch does
    // not run for it.
    RadioButton3->setChecked(true);

    SpeedButton12 = form::button(type_group, "SpeedButton12", QStringLiteral("Check Data "),
                                 QRect(100, 22, 110, 30));
    // font() gives back the widget's own font read-only, so a copy is changed and then set.
    QFont bold = SpeedButton12->font();
    bold.setBold(true);
    SpeedButton12->setFont(bold);
    StaticText1 = new QLabel(QStringLiteral("---"), type_group);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    // The count keeps its shown text as accessible name; the hint says what it is.
    StaticText1->setAccessibleDescription(QStringLiteral("  NUMBER OF STEPS  "));
    StaticText1->setToolTip(QStringLiteral("  NUMBER OF STEPS  "));
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFrameShape(QFrame::StyledPanel);
    StaticText1->setStyleSheet(QStringLiteral("color: maroon;"));
    StaticText1->setGeometry(100, 58, 110, 21);

    SpeedButton10 = form::button(type_group, "SpeedButton10", QStringLiteral("LOAD DATA"),
                                 QRect(220, 22, 141, 40));
    QFont load_font = bold;
    load_font.setPixelSize(15);
    SpeedButton10->setFont(load_font);
    // The disabled rule is needed because a plain blue would also colour the disabled button,
    // which would then look ready to click.
    SpeedButton10->setStyleSheet(
        QStringLiteral("QPushButton { color: blue; } QPushButton:disabled { color: gray; }"));
    SpeedButton10->setEnabled(false);
    Gauge3 = new quarn::Gauge(quarn::Gauge::Kind::HorizontalBar, type_group);
    Gauge3->setObjectName(QStringLiteral("Gauge3"));
    Gauge3->setAccessibleName(QStringLiteral("Loading progress"));
    Gauge3->setGeometry(220, 64, 141, 17);

    form::label(type_group, QStringLiteral("Input data file name"), 12, 100, 200);
    auto* open_file = new QPushButton(type_group);
    open_file->setObjectName(QStringLiteral("OPENFILE"));
    open_file->setAccessibleName(QStringLiteral("Open file"));
    open_file->setToolTip(QStringLiteral("Open file"));
    open_file->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    open_file->setGeometry(12, 122, 20, 20);
    Edit7 = form::edit(type_group, "Edit7", QStringLiteral("Input data file name"), QString(),
                       QRect(36, 121, 291, 21));

    auto* day_group =
        new QGroupBox(QStringLiteral("Number of Julian day for first time step"), page);
    day_group->setAccessibleName(QStringLiteral("Number of Julian day for first time step"));
    day_group->setToolTip(QStringLiteral("For Type A only"));
    day_group->setGeometry(8, 176, 372, 56);
    form::label(day_group, QStringLiteral("Start of simulation - 00 : 00  (hour : min)"), 12, 26,
                250);
    SpinEdit6 = new TextSpinBox(1, 365, 1, day_group);
    SpinEdit6->setObjectName(QStringLiteral("SpinEdit6"));
    SpinEdit6->setAccessibleName(QStringLiteral("Start of simulation - 00 : 00  (hour : min)"));
    SpinEdit6->setGeometry(290, 24, 64, 21);
    // The day belongs to Type A only; typeSwitch(true) enables the box.
    SpinEdit6->setEnabled(false);

    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setAccessibleName(QStringLiteral("Input meteorological data type"));
    memo->setReadOnly(true);
    QStringList lines;
    // The empty entries become the blank lines of the description. The join puts line breaks
    // between entries only, so none follows the last one.
    for (const char* line : kLayoutDescription) lines << QString::fromLatin1(line);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setGeometry(8, 240, 372, 326);

    // The last argument is the x of the label, which fills the room up to the box less 4 pixels:
    // 150 - 8 - 4 = 138 wide here and 312 - 226 - 4 = 82 for the vane height. The texts "2" and
    // "10" stand until showHeights replaces them.
    Edit5 = form::edit(page, "Edit5", QStringLiteral("Temp. meas. height [m]"), QStringLiteral("2"),
                       QRect(150, 576, 68, 21), 8);
    Edit4 = form::edit(page, "Edit4", QStringLiteral("Vane height [m]"), QStringLiteral("10"),
                       QRect(312, 576, 68, 21), 226);

    // The preview draws from the buffer; it never holds a widget item per cell.
    ForcingPreview = new quarn::ForcingPreviewModel(this);
    StringGrid6 = new QTableView(page);
    StringGrid6->setObjectName(QStringLiteral("StringGrid6"));
    StringGrid6->setAccessibleName(QStringLiteral("Forcing data preview"));
    // The view does not take ownership of its model; the tab is the parent of both and deletes
    // them.
    StringGrid6->setModel(ForcingPreview);
    StringGrid6->setGeometry(392, 29, 482, 534);
    StringGrid6->setShowGrid(false);
    StringGrid6->verticalHeader()->hide();
    StringGrid6->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid6->verticalHeader()->setDefaultSectionSize(15);
    StringGrid6->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Seven columns for Type B take 7 * 67 = 469 of the 482 pixels, which leaves 13 for the frame
    // and the vertical scroll bar. There is no horizontal bar to reach what a wider column would
    // push out.
    StringGrid6->horizontalHeader()->setDefaultSectionSize(67);
    StringGrid6->horizontalHeader()->setFixedHeight(17);
    StringGrid6->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid6->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid6->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont grid_font(QStringLiteral("Arial"));
    // A size in pixels keeps the text in step with the rows, which are fixed at 15 pixels.
    grid_font.setPixelSize(11);
    StringGrid6->setFont(grid_font);
    setGridTextColor(Qt::black);

    // One click toggles both buttons, one on and one off. Acting only on the button that goes on
    // runs typeSwitch once per change. A choice made by applyTypeLine arrives here as well.
    connect(RadioButton5, &QRadioButton::toggled, this, [this](bool on) {
        if (on) typeSwitch(true);
    });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) typeSwitch(false);
    });
    connect(Edit7, &QLineEdit::textChanged, this, [this] { Edit7Change(); });
    connect(open_file, &QPushButton::clicked, this, [this] { OPENFILEClick(); });
    connect(SpeedButton12, &QPushButton::clicked, this, [this] { SpeedButton12Click(); });
    connect(SpeedButton10, &QPushButton::clicked, this, [this] { SpeedButton10Click(); });
}

// Every %1 and %2 is replaced in one call, so the background stays the same for grid and header
// while the text colour varies. Passing kGridBackground makes the values and the column headings
// vanish.
void ForcingTab::setGridTextColor(const QColor& color) {
    StringGrid6->setStyleSheet(
        QStringLiteral("QTableView { background: %1; color: %2; }"
                       "QHeaderView { background: %1; }"
                       "QHeaderView::section { background: %1; color: %2; border: none; }")
            .arg(style_colour(kGridBackground), style_colour(color)));
    // Keeps the colour readable as a value, without parsing the style sheet.
    StringGrid6->setProperty("textColor", color);
}

// Type A is simply "not Type B": the constructor checks one button and the group keeps exactly one
// checked.
bool ForcingTab::typeBChosen() const { return RadioButton3->isChecked(); }

// The day is joined to the Type A text only, since + binds tighter than the conditional: "Type -
// A, Julian Day = 32" against plain "Type - B".
void ForcingTab::Button5Click() {
    emit forcingTypeShown(typeBChosen() ? QStringLiteral("Type - B")
                                        : QStringLiteral("Type - A, Julian Day = ") +
                                              QString::number(SpinEdit6->value()));
}

// Drops all that belonged to the previous type: progress, record count, permission to run and
// loaded values. The buttons call it only on a real change, so choosing the current type again
// keeps the loaded data.
void ForcingTab::typeSwitch(bool type_a) {
    Gauge3->setProgress(0);
    StaticText1->setText(QStringLiteral("---"));
    emit runAllowed(false);
    ForcingPreview->set_columns(type_a ? quarn::kTypeAColumns : quarn::kTypeBColumns);
    SpinEdit6->setEnabled(type_a);
    // The old values stay unreadable until the next load.
    setGridTextColor(kGridBackground);
    ForcingPreview->release_buffer();
    SpeedButton10->setEnabled(false);
}

// Runs for each typed character as well as for a text set by code. Unlike typeSwitch it leaves the
// preview, the record count and the permission to run as they are.
void ForcingTab::Edit7Change() {
    Gauge3->setProgress(0);
    emit forcingFileShown(Edit7->text());
    SpeedButton10->setEnabled(false);
}

void ForcingTab::releaseBuffer() { ForcingPreview->release_buffer(); }

// The size must match the one given in the constructor. It is restored before the grid becomes
// visible, and hiding leaves it alone.
void ForcingTab::showPreview(bool shown) {
    if (shown) StringGrid6->resize(482, 534);
    StringGrid6->setVisible(shown);
}

QString ForcingTab::forcingFileText() const { return Edit7->text(); }

// The heights and the file name are passed on as typed, without a check. The day is read for Type
// B too, although its box is disabled then.
void ForcingTab::putBoxes(quarn::ParameterBoxes& b) const {
    b.vane_height = Edit4->text();
    b.temp_height = Edit5->text();
    b.forcing_file = Edit7->text();
    b.type_b = typeBChosen();
    b.julian_day = SpinEdit6->value();
}

// A different name sets off Edit7Change, so the gauge returns to 0 and LOAD DATA is disabled; an
// equal name leaves both alone.
void ForcingTab::showForcingFile(const QString& text) { put_text(Edit7, text); }

void ForcingTab::showHeights(const QString& vane_height, const QString& temp_height) {
    put_text(Edit4, vane_height);
    put_text(Edit5, temp_height);
}

// The comparison is exact, so "1" with a blank around it changes nothing. Checking the other
// button runs typeSwitch through its toggled signal; checking the current one has no effect.
void ForcingTab::applyTypeLine(const QString& line) {
    if (line == QLatin1String("1"))
        RadioButton3->setChecked(true);
    else if (line == QLatin1String("2"))
        RadioButton5->setChecked(true);
}

// The day is handed over as decimal text, 32 as "32", whichever type is chosen; putBoxes reads it
// back as a number.
void ForcingTab::showJulianDay(int day) { SpinEdit6->setText(QString::number(day)); }
