// "Data  Converter" tab: its controls and their wiring, the data type and column count.
#include "frontend/Quarn/ConverterTab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

#include "frontend/Quarn/FormBuilders.h"
#include "frontend/core/ConverterGridModel.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/TableColumns.h"

namespace {

// Least width of a converter table column: room for "-1234.567" [pixels].
constexpr int converter_column_min_width = 46;

// The blanks only pad the tab captions; buildTables trims them off where the same texts serve as
// accessible names.
const QString kInitialTab = QStringLiteral("         Initial         ");
const QString kResultTab = QStringLiteral("         Result         ");

// Makes one converter table over a model that the caller keeps, since setModel does not take
// ownership. The parent may be null, as in buildTables, where addTab later gives the view its
// parent. The name must be Latin-1 text.
QTableView* grid(QWidget* parent, const char* name, const QString& accessible,
                 const char* background, QAbstractItemModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setAccessibleName(accessible);
    view->setModel(model);
    // The header's free part takes the table's colour, so no light strip stays beside the
    // last column.
    view->setStyleSheet(QStringLiteral("QTableView { background-color: %1; }"
                                       "QHeaderView { background-color: %1; }")
                            .arg(QString::fromLatin1(background)));
    view->verticalHeader()->hide();
    // With the Fixed mode on both headers the user cannot drag rows or columns; sizes change from
    // code alone.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setDefaultSectionSize(64);
    // Without this policy the view would not emit customContextMenuRequested, and the Type A /
    // Type B menu wired in buildTables would not open.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    quarn::keep_columns_fitted(view, converter_column_min_width);
    return view;
}

// Makes a count field that reads "---" until a count is known. The width of 78 matches the
// captions in buildCounts: the first field starts at x = 8 and ends where the second begins, 8 +
// 78 = 86.
QLabel* count_label(QWidget* parent, const char* name, const QString& accessible, int x, int y) {
    auto* label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessible);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    label->setGeometry(x, y, 78, 17);
    return label;
}

}  // namespace

// The order matters. The workspace comes first because buildTables hands its two models to the
// views. The slots wired in buildInputs use Label24, Edit17 and SpeedButton15, which exist only
// after buildCounts, so nothing may fire them before the constructor is through.
ConverterTab::ConverterTab(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Data  Converter"));
    Converter = new quarn::ConverterWorkspace(this);
    buildInputs();
    buildCounts();
    buildTables();
}

// Creates the input controls. Each start value is set before its signal is connected, so filling
// the boxes here runs no slot; a setValue or setText moved below its connect would call into
// widgets that are still null.
void ConverterTab::buildInputs() {
    QWidget* page = this;
    form::label(page, QStringLiteral("Input file name"), 8, 6);
    Edit14 = form::edit(page, "Edit14", QStringLiteral("Input file name"), QString(),
                        QRect(8, 22, 326, 21));
    auto* plus = form::button(page, "Button4", QStringLiteral("+"), QRect(336, 22, 21, 21));
    connect(plus, &QPushButton::clicked, this, [this] { Button4Click(); });

    form::label(page, QStringLiteral("Output file name"), 8, 48);
    Edit15 = form::edit(page, "Edit15", QStringLiteral("Output file name"), QString(),
                        QRect(8, 64, 349, 21));

    const QString step_caption = QStringLiteral("INITIAL TIME STEP [sec]      ");
    form::label(page, step_caption, 8, 92, 150);
    LabeledEdit2 = form::edit(page, "LabeledEdit2", step_caption, QStringLiteral("1800"),
                              QRect(8, 108, 110, 21));
    // textChanged also reports text set by code, so a step put in by a program call resets the
    // result boxes just as typing does.
    connect(LabeledEdit2, &QLineEdit::textChanged, this, [this] { LabeledEdit2Change(); });

    form::label(page, QStringLiteral("ratio"), 160, 92);
    SpinEdit5 = new QSpinBox(page);
    SpinEdit5->setObjectName(QStringLiteral("SpinEdit5"));
    SpinEdit5->setAccessibleName(QStringLiteral("ratio"));
    // A ratio below 2 cannot be entered, so the result step is meant to differ from the initial
    // one in either direction.
    SpinEdit5->setRange(2, 1000000);
    SpinEdit5->setValue(2);
    SpinEdit5->setGeometry(160, 108, 72, 21);
    connect(SpinEdit5, qOverload<int>(&QSpinBox::valueChanged), this,
            [this] { SpinEdit5Change(); });

    QFont sign_font = font();
    sign_font.setBold(true);
    sign_font.setPixelSize(15);
    QLabel* times = form::label(page, QStringLiteral("*"), 244, 88, 16, 20);
    QLabel* divide = form::label(page, QStringLiteral("/"), 272, 88, 16, 20);
    times->setFont(sign_font);
    divide->setFont(sign_font);
    RadioButton1 = new QRadioButton(page);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setAccessibleName(QStringLiteral("*"));
    RadioButton1->setGeometry(240, 110, 20, 18);
    // Both radio buttons are children of the page, so Qt lets only one of them be checked. The
    // operations therefore read RadioButton2 alone: checked means divide, unchecked means
    // multiply.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(page);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setAccessibleName(QStringLiteral("/"));
    RadioButton2->setGeometry(268, 110, 20, 18);
    // clicked is used and not toggled, because a switch toggles both buttons and would compute the
    // step twice. It also fires when the button already checked is clicked again, which simply
    // recomputes.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { SpinEdit5Change(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { SpinEdit5Change(); });

    ComboBox3 = new QComboBox(page);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setAccessibleName(QStringLiteral("Data Type"));
    ComboBox3->setToolTip(QStringLiteral("Data Type"));
    // The leading blank is part of the item text, and ComboBox3Change compares with " B" including
    // it. Change both places together.
    ComboBox3->addItems({QStringLiteral(" A"), QStringLiteral(" B")});
    ComboBox3->setGeometry(297, 108, 60, 21);
    // activated comes from a choice by the user, even of the same item, but not from
    // setCurrentIndex. Code that selects a type has to call ComboBox3Change itself.
    connect(ComboBox3, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox3Change(); });
    form::label(page, QStringLiteral("Data Type"), 297, 92);

    const QString columns_hint = QStringLiteral("NUMBER OF COLUMNS  IN THE DATA FILE");
    SpinEdit1 = new QSpinBox(page);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setAccessibleName(columns_hint);
    SpinEdit1->setToolTip(columns_hint);
    SpinEdit1->setRange(2, 10);
    SpinEdit1->setValue(7);
    SpinEdit1->setGeometry(297, 132, 60, 21);
    // Though hidden, this box is where the column count is stored: the data type and the context
    // menu write it, and converterColumns reads it.
    SpinEdit1->hide();
    connect(SpinEdit1, qOverload<int>(&QSpinBox::valueChanged), this,
            [this] { SpinEdit1Change(); });
}

// Creates the result step boxes, the two counts, the action buttons and the gauges. Edit17 is more
// than a display: its text goes back into the step computation, into the conversion request and
// into the proposed output name.
void ConverterTab::buildCounts() {
    QWidget* page = this;
    const QString step_group = QStringLiteral("RESULT TIME STEP");
    auto* result_step = new QGroupBox(step_group, page);
    result_step->setAccessibleName(step_group);
    result_step->setGeometry(8, 138, 172, 74);
    Edit17 = form::edit(result_step, "Edit17", QStringLiteral("[sec] "), QStringLiteral("---"),
                        QRect(48, 20, 116, 21), 8);
    Edit18 = form::edit(result_step, "Edit18", QStringLiteral("[min] "), QStringLiteral("---"),
                        QRect(48, 46, 116, 21), 8);

    const QString count_group = QStringLiteral("  NUMBER OF STEPS  ");
    auto* counts = new QGroupBox(count_group, page);
    counts->setAccessibleName(count_group);
    counts->setGeometry(186, 138, 171, 74);
    form::label(counts, QStringLiteral("initial"), 8, 22, 78)->setAlignment(Qt::AlignCenter);
    form::label(counts, QStringLiteral("result"), 86, 22, 78)->setAlignment(Qt::AlignCenter);
    Label23 = count_label(counts, "Label23", QStringLiteral("initial"), 8, 44);
    Label24 = count_label(counts, "Label24", QStringLiteral("result"), 86, 44);

    QFont bold = font();
    bold.setBold(true);
    SpeedButton15 =
        form::button(page, "SpeedButton15", QStringLiteral("LOAD DATA"), QRect(8, 220, 110, 27));
    SpeedButton15->setFont(bold);
    // LOAD DATA stays off until SpinEdit1Change runs, that is, until the column count has changed
    // once from its start value of 7.
    SpeedButton15->setEnabled(false);
    connect(SpeedButton15, &QPushButton::clicked, this, [this] { SpeedButton15Click(); });
    SpeedButton16 =
        form::button(page, "SpeedButton16", QStringLiteral("CONVERT"), QRect(8, 252, 110, 27));
    SpeedButton16->setFont(bold);
    connect(SpeedButton16, &QPushButton::clicked, this, [this] { SpeedButton16Click(); });
    // This button is never shown; its slot is mainly reached by a direct call at the end of
    // convert.
    SpeedButton13 = form::button(page, "SpeedButton13", QStringLiteral("fg2"), QRect(0, 0, 1, 1));
    SpeedButton13->hide();
    connect(SpeedButton13, &QPushButton::clicked, this, [this] { SpeedButton13Click(); });

    auto gauge = [page](quarn::Gauge::Kind kind, const char* name, const QString& accessible,
                        const QRect& box) {
        auto* g = new quarn::Gauge(kind, page);
        g->setObjectName(QString::fromLatin1(name));
        g->setAccessibleName(accessible);
        g->setForeColor(QColor(110, 160, 220));
        g->setGeometry(box);
        return g;
    };
    Gauge4 = gauge(quarn::Gauge::Kind::HorizontalBar, "Gauge4", QStringLiteral("loading progress"),
                   QRect(124, 224, 150, 19));
    Gauge5 = gauge(quarn::Gauge::Kind::HorizontalBar, "Gauge5", QStringLiteral("column progress"),
                   QRect(124, 256, 150, 19));
    Gauge6 = gauge(quarn::Gauge::Kind::Needle, "Gauge6", QStringLiteral("row progress"),
                   QRect(282, 218, 75, 62));
}

// Builds the two tables and their shared context menu. It needs the models of Converter, so the
// workspace must exist by now.
void ConverterTab::buildTables() {
    QWidget* page = this;
    PageControl4 = new QTabWidget(page);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    PageControl4->setAccessibleName(QStringLiteral("Initial and Result tables"));
    PageControl4->setTabPosition(QTabWidget::South);
    PageControl4->setGeometry(8, 288, 349, 330);
    StringGrid4 = grid(nullptr, "StringGrid4", kInitialTab.trimmed(), "rgb(166, 202, 240)",
                       Converter->initial_model);
    StringGrid5 = grid(nullptr, "StringGrid5", kResultTab.trimmed(), "rgb(192, 220, 192)",
                       Converter->result_model);
    // addTab takes ownership of the views. The order is relied on elsewhere: loadInput and
    // selectFirstTab show index 0 for "Initial", and convert shows index 1 for "Result".
    PageControl4->addTab(StringGrid4, kInitialTab);
    PageControl4->addTab(StringGrid5, kResultTab);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* type_a = PopupMenu2->addAction(QStringLiteral("Type A"));
    type_a->setObjectName(QStringLiteral("ypeA1"));
    QAction* type_b = PopupMenu2->addAction(QStringLiteral("Type B"));
    type_b->setObjectName(QStringLiteral("ypeB1"));
    connect(type_a, &QAction::triggered, this, [this] { ypeA1Click(); });
    connect(type_b, &QAction::triggered, this, [this] { ypeB1Click(); });
    for (QTableView* view : {StringGrid4, StringGrid5}) {
        // For a table view the position comes in viewport coordinates, so it is mapped through the
        // viewport; mapping through the view itself would shift the menu by the header's height.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            PopupMenu2->popup(view->viewport()->mapToGlobal(at));
        });
    }
}

void ConverterTab::selectFirstTab() { PageControl4->setCurrentIndex(0); }

// A QTabWidget keeps its pages in an inner QStackedWidget, so the parent of a page is that stack
// and not the tab widget. With no parent, or one of another kind, the cast gives null and the
// answer is false.
bool ConverterTab::isCurrentPage() const {
    const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
    return stack && stack->currentWidget() == this;
}

// The odd colour is the same green that SpinEdit1Change sets, so the box rests in one of its two
// blink colours once the blinking ends.
void ConverterTab::blinkTick(bool even) {
    const char* colour = even ? "rgb(255, 251, 240)" : "rgb(143, 211, 152)";
    SpinEdit1->setStyleSheet(
        QStringLiteral("QSpinBox { background-color: %1; }").arg(QString::fromLatin1(colour)));
}

// An empty step box ends here, before a recomputation that could open a message box during a
// layout switch.
void ConverterTab::onLayoutSwitch() {
    if (LabeledEdit2->text().isEmpty()) {
        Edit17->clear();
        Label24->setText(QStringLiteral("---"));
        return;
    }
    // SpinEdit5Change begins by overwriting Label24, yet a layout switch does not alter the number
    // of result steps. The caption is saved and put back: a count of "48" reads "48" again
    // afterwards. If the computation fails, the reset text stays.
    const QString caption = Label24->text();
    if (SpinEdit5Change()) Label24->setText(caption);
}

// Gives 7 columns for " B" and 5 for anything else. At start-up the box holds 7 and the first item
// is " A", so the call changes 7 to 5 and thereby triggers SpinEdit1Change, which enables LOAD
// DATA.
void ConverterTab::ComboBox3Change() {
    SpinEdit1->setValue(ComboBox3->currentText() == QStringLiteral(" B") ? 7 : 5);
}

// setValue emits valueChanged only for a new number, so choosing the type already in force does
// not run SpinEdit1Change.
void ConverterTab::ypeA1Click() { SpinEdit1->setValue(5); }

void ConverterTab::ypeB1Click() { SpinEdit1->setValue(7); }

// Runs for every real change of the count, whether from the data type list or the context menu.
// The signal goes out before the colour is set, so a listener that still touches the box's style
// cannot override the final green.
void ConverterTab::SpinEdit1Change() {
    emit columnCountChanged();
    SpinEdit1->setStyleSheet(QStringLiteral("QSpinBox { background-color: rgb(143, 211, 152); }"));
    SpeedButton15->setEnabled(true);
}

// Lies between 2 and 10 by the range of the box. loadInput and convert each read it when they
// start.
int ConverterTab::converterColumns() const { return SpinEdit1->value(); }
