// Main window frame: page controls, timers, layout switch, closing.
#include "frontend/Quarn/TForm1.h"

#include <QCloseEvent>
#include <QTabWidget>
#include <QTimer>

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    buildFrame();
    buildForcingTab();
    buildParameterPanel();
    setupRunAndResults();
    setupConverterTab();
    SpeedButton2Click();
    converterApplyDataType();
    Button5Click();
    converterSelectFirstTab();
    layoutSwitch();
}

TForm1::~TForm1() = default;

void TForm1::buildFrame() {
    setWindowTitle(QStringLiteral("Quarn"));
    setFixedSize(937, 676);
    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    PageControl3->setTabPosition(QTabWidget::West);
    PageControl3->setGeometry(-1, 8, 922, 633);
    const char* captions[] = {"Input  Data  Type", "Quarn  Model ", "Data  Converter",
                              "Result  viewer"};
    for (const char* c : captions) PageControl3->addTab(new QWidget, QString::fromLatin1(c));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::East);
    PageControl1->setGeometry(418, 8, 521, 337);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::East);
    PageControl2->setGeometry(419, 354, 521, 286);
    for (QTabWidget* pc : {PageControl1, PageControl2})
        for (const char* c : {"Temperature", "Depth", "Fluxes"})
            pc->addTab(new QWidget, QString::fromLatin1(c));

    Timer1 = new QTimer(this);
    Timer1->setInterval(700);
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(PageControl3, &QTabWidget::currentChanged, this, [this] { layoutSwitch(); });
}

QWidget* TForm1::leftPage(int index) const { return PageControl3->widget(index); }

void TForm1::layoutSwitch() {
    const bool input_tab = PageControl3->currentIndex() == 0;
    PageControl3->resize(input_tab ? 925 : 407, PageControl3->height());
    PageControl1->setVisible(!input_tab);
    PageControl2->setVisible(!input_tab);
    Button5Click();
    converterOnLayoutSwitch();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (SpeedButton1Click())
        event->accept();
    else
        event->ignore();
}
