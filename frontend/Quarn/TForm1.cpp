// Main window frame: page controls, bottom row, timers, start-up, layout switch, closing.
#include "frontend/Quarn/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "frontend/Unit5/TZ.h"
#include "frontend/core/ForcingPreviewModel.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/core/StepBoxes.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

QString& own_folder_override() {
    static QString folder;
    return folder;
}

QString with_trailing_separator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QString TForm1::ownFolder() {
    const QString& set = own_folder_override();
    return with_trailing_separator(set.isEmpty() ? QCoreApplication::applicationDirPath() : set);
}

void TForm1::setOwnFolder(const QString& folder) { own_folder_override() = folder; }

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    buildFrame();
    buildForcingTab();
    buildParameterPanel();
    setupRunAndResults();
    setupConverterTab();
    startUp();
}

TForm1::~TForm1() = default;

void TForm1::buildFrame() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quarn"));
    setAccessibleName(QStringLiteral("Quarn"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(937, 676);
    QFont base = font();
    base.setPixelSize(11);
    setFont(base);

    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    PageControl3->setTabPosition(QTabWidget::West);
    PageControl3->setGeometry(-1, 8, 922, 633);
    const char* captions[] = {"Input  Data  Type", "Quarn  Model ", "Data  Converter",
                              "Result  viewer"};
    for (const char* c : captions) {
        auto* page = new QWidget;
        page->setAccessibleName(QString::fromLatin1(c));
        PageControl3->addTab(page, QString::fromLatin1(c));
    }

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::East);
    PageControl1->setGeometry(418, 8, 521, 337);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::East);
    PageControl2->setGeometry(419, 354, 521, 286);
    for (QTabWidget* pc : {PageControl1, PageControl2})
        for (const char* c : {"Temperature", "Depth", "Fluxes"}) {
            auto* page = new QWidget;
            page->setAccessibleName(QString::fromLatin1(c));
            pc->addTab(page, QString::fromLatin1(c));
        }

    StaticText2 = new QLabel(QStringLiteral("00:00:00"), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    // Read-outs keep their shown text as accessible name; the description says what it is.
    StaticText2->setAccessibleDescription(QStringLiteral("Elapsed time"));
    StaticText2->setGeometry(22, 654, 99, 15);
    QFont clock_font(QStringLiteral("Arial"));
    clock_font.setPixelSize(12);
    StaticText2->setFont(clock_font);
    StaticText2->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));

    auto* help = new QPushButton(QStringLiteral("HELP"), this);
    help->setObjectName(QStringLiteral("SpeedButton11"));
    help->setAccessibleName(QStringLiteral("HELP"));
    help->setFlat(true);
    help->setGeometry(792, 647, 65, 25);
    connect(help, &QPushButton::clicked, this, [this] { SpeedButton11Click(); });
    auto* close_button = new QPushButton(QStringLiteral("CLOSE"), this);
    close_button->setObjectName(QStringLiteral("SpeedButton3"));
    close_button->setAccessibleName(QStringLiteral("CLOSE"));
    close_button->setFlat(true);
    close_button->setGeometry(856, 647, 62, 25);
    connect(close_button, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });

    // The timers tick from the moment the window exists, even when start-up stops early.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(700);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    Timer2->start();
    connect(PageControl3, &QTabWidget::currentChanged, this, [this] { layoutSwitch(); });
}

void TForm1::startUp() {
    // Centred first: the window opens centred also when a bad "par.inf" ends start-up early.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Step 1 (the empty forcing buffer) is made with the forcing tab.
    QLocale::setDefault(QLocale::c());
    ParFileName = ownFolder() + quarn::par_file_name();
    if (!SpeedButton2Click()) return;
    converterApplyDataType();
    Timer1->start();
    Timer2->start();
    Button5Click();
    Elapsed = quarn::ElapsedClock{};
    StaticText2->setText(Elapsed.text());
    // The task-bar text is the window caption alone: an empty display name would fall back
    // to the program's file name, which some desktops append to the caption.
    QGuiApplication::setApplicationDisplayName(windowTitle());
    Edit2Change();
    Edit16Change();
    if (CheckBox3 && CheckBox3->isChecked()) {
        // The logo blocks the start for 1.5 s; no input is handled meanwhile. The window
        // owns the hidden splash afterwards.
        auto* splash = new TZ(this);
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1500);
        splash->hide();
    }
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
    converterSelectFirstTab();
    layoutSwitch();
}

QWidget* TForm1::leftPage(int index) const { return PageControl3->widget(index); }

void TForm1::layoutSwitch() {
    const bool input_tab = PageControl3->currentIndex() == 0;
    if (input_tab) {
        PageControl3->resize(925, PageControl3->height());
        PageControl1->hide();
        PageControl2->hide();
        if (StringGrid6) {
            StringGrid6->resize(482, 534);
            StringGrid6->show();
        }
    } else {
        if (StringGrid6) StringGrid6->hide();
        PageControl1->show();
        PageControl2->show();
        PageControl3->resize(407, PageControl3->height());
    }
    Button5Click();
    converterOnLayoutSwitch();
}

void TForm1::Timer1Timer() {
    ++BlinkTicks;
    if (PageControl3->currentIndex() == 2) converterBlinkTick(BlinkTicks % 2 == 0);
}

void TForm1::Timer2Timer() {
    Elapsed.tick();
    StaticText2->setText(Elapsed.text());
}

void TForm1::SpeedButton11Click() {
    // The answer is ignored: a missing guide gives no message.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ownFolder() + quarn::help_file_name()));
}

void TForm1::SpeedButton3Click() {
    if (!checkParameterBoxes()) return;
    SpeedButton1Click();
    close();
}

void TForm1::N1Click() {
    quarn::dialogs().message(
        this, QStringLiteral("This is the Number of forecast days, estimated from the time step "));
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A box that does not convert keeps the window open with everything intact: the user
    // corrects it and closes again. A folder that cannot be written is nothing the user can
    // correct from here: writepar's warning says so, and the window closes all the same.
    if (!checkParameterBoxes()) {
        event->ignore();
        return;
    }
    SpeedButton1Click();
    if (ForcingPreview) ForcingPreview->releaseBuffer();
    event->accept();
}
