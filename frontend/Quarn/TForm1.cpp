// Main window frame: page controls, bottom row, timers, start-up, layout switch, closing;
// the panels and the signals between them.
#include "frontend/Quarn/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "frontend/Calibration/CalibrationWindow.h"
#include "frontend/Quarn/ConverterTab.h"
#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/Quarn/ObservationPanel.h"
#include "frontend/Quarn/OwnFolder.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/ResultViewer.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/ObservationSettings.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/core/StepBoxes.h"
#include "frontend/splash/TZ.h"
#include "frontend/widgets/KeyboardRoad.h"
#include "frontend/widgets/UserDialogs.h"
#include "frontend/widgets/WindowOpening.h"

QString TForm1::ownFolder() { return quarn::own_folder(); }

void TForm1::setOwnFolder(const QString& folder) { quarn::set_own_folder(folder); }

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    buildFrame();
    buildPanels();
    wirePanels();
    orderKeyboardRoad();
    startUp();
}

void TForm1::orderKeyboardRoad() {
    // On "Quarn  Model " Tab goes from RUN, DISPLAY, "Calibration..." and "Profile..." (top
    // left) through
    // the step boxes and the lake parameters, then over the charts and tables on the right.
    QList<QWidget*> order;
    for (const char* name : {"SpeedButton5", "SpeedButton7", "Calibration", "Profile"})
        if (QWidget* w = parameters_->findChild<QWidget*>(QString::fromLatin1(name)))
            order.append(w);
    for (QWidget* w = parameters_->nextInFocusChain(); parameters_->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        const bool inner = w->parentWidget() && w->parentWidget()->focusProxy() == w;
        if ((w->focusPolicy() & Qt::TabFocus) && !inner && !order.contains(w)) order.append(w);
    }
    order.append(results_);
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    quarn::install_keyboard_road(this);
    quarn::assign_mnemonics(this);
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
}

void TForm1::buildPanels() {
    // Each panel is made a child of the window first, so that it builds its controls in the
    // window's font; addTab then puts it on its page.
    forcing_ = new ForcingTab(this);
    viewer_ = new ResultViewer(this);
    parameters_ = new ParameterPanel(*forcing_, *viewer_, this);
    converter_ = new ConverterTab(this);
    PageControl3->addTab(forcing_, forcing_->accessibleName());
    PageControl3->addTab(parameters_, parameters_->accessibleName());
    PageControl3->addTab(converter_, converter_->accessibleName());
    PageControl3->addTab(viewer_, viewer_->accessibleName());
    // The right-hand panes; RUN and DISPLAY stand on the parameter panel's tab.
    results_ = new RunAndResults(*parameters_, *forcing_, parameters_, this);
}

void TForm1::wirePanels() {
    forcing_->setParameterWriter([this] { return parameters_->SpeedButton1Click(); });
    connect(forcing_, &ForcingTab::runAllowed, results_, &RunAndResults::setRunEnabled);
    connect(forcing_, &ForcingTab::recordsLoaded, parameters_,
            &ParameterPanel::setStepsFromRecords);
    connect(forcing_, &ForcingTab::forcingTypeShown, parameters_, &ParameterPanel::showForcingType);
    connect(forcing_, &ForcingTab::forcingFileShown, parameters_, &ParameterPanel::showForcingFile);
    connect(forcing_, &ForcingTab::programStartRequested, results_, &RunAndResults::startInConsole);
    viewer_->setStepsSource([this] { return parameters_->stepsText(); });
    connect(results_, &RunAndResults::detailsRequested, viewer_, &ResultViewer::openAndDraw);
    connect(converter_, &ConverterTab::columnCountChanged, Timer1, &QTimer::stop);
    connect(PageControl3, &QTabWidget::currentChanged, this, [this] { layoutSwitch(); });
    // Observations and dates: chosen on the viewer tab, kept in "QuarnEnv.ini", used by
    // DISPLAY and handed on to the detail windows.
    ObservationPanel* observations = viewer_->observationPanel();
    // The lake.yaml beside par.inf is read anew each time, so an edited start is taken.
    results_->setObservationSource([this, observations] {
        observations->setLakeYaml(quarn::read_lake_yaml_start(parameters_->ParFileName));
        return observations->settings();
    });
    connect(results_, &RunAndResults::observationsChanged, this, [this] {
        viewer_->setObservations(results_->matchedObservations(), results_->calendar());
    });
    connect(results_, &RunAndResults::calibrationRequested, this, &TForm1::openCalibration);
    connect(observations, &ObservationPanel::showChanged, results_,
            &RunAndResults::setObservationsShown);
    connect(observations, &ObservationPanel::changed, this, [this, observations] {
        const QString ini = quarn::observation_settings_path(parameters_->ParFileName);
        if (!quarn::write_observation_settings(ini, observations->settings()))
            quarn::dialogs().warning(this, QStringLiteral("Cannot write \"%1\".").arg(ini));
    });
    connect(observations, &ObservationPanel::changed, results_, &RunAndResults::applyCalendar);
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
    parameters_->ParFileName = ownFolder() + quarn::par_file_name();
    viewer_->observationPanel()->setSettings(quarn::read_observation_settings(
        quarn::observation_settings_path(parameters_->ParFileName)));
    viewer_->observationPanel()->setLakeYaml(quarn::read_lake_yaml_start(parameters_->ParFileName));
    if (!parameters_->SpeedButton2Click()) return;
    converter_->ComboBox3Change();
    Timer1->start();
    Timer2->start();
    forcing_->Button5Click();
    Elapsed = quarn::ElapsedClock{};
    StaticText2->setText(Elapsed.text());
    // The task-bar text is the window caption alone: an empty display name would fall back
    // to the program's file name, which some desktops append to the caption.
    QGuiApplication::setApplicationDisplayName(windowTitle());
    parameters_->Edit2Change();
    parameters_->Edit16Change();
    if (viewer_->logoTicked()) {
        // The logo blocks the start for 1.5 s; no input is handled meanwhile. The window
        // owns the hidden splash afterwards.
        auto* splash = new TZ(this);
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1500);
        splash->hide();
    }
    results_->selectFirstPages();
    PageControl3->setCurrentIndex(0);
    converter_->selectFirstTab();
    layoutSwitch();
}

QWidget* TForm1::leftPage(int index) const { return PageControl3->widget(index); }

void TForm1::layoutSwitch() {
    const bool input_tab = PageControl3->currentIndex() == 0;
    if (input_tab) {
        PageControl3->resize(925, PageControl3->height());
        results_->hide();
        forcing_->showPreview(true);
    } else {
        forcing_->showPreview(false);
        results_->show();
        PageControl3->resize(407, PageControl3->height());
    }
    forcing_->Button5Click();
    converter_->onLayoutSwitch();
}

void TForm1::Timer1Timer() {
    ++BlinkTicks;
    if (PageControl3->currentIndex() == 2) converter_->blinkTick(BlinkTicks % 2 == 0);
}

void TForm1::Timer2Timer() {
    Elapsed.tick();
    StaticText2->setText(Elapsed.text());
}

void TForm1::SpeedButton11Click() {
    const QString path = ownFolder() + quarn::help_file_name();
    if (quarn::dialogs().open_url(QUrl::fromLocalFile(path))) return;
    // No viewer took it: the guide opens in a window of the program itself. A missing guide
    // gives no message.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    if (!help_window_) {
        help_window_ = new QPlainTextEdit(this);
        help_window_->setWindowFlags(Qt::Window);
        help_window_->setObjectName(QStringLiteral("HelpWindow"));
        help_window_->setAttribute(Qt::WA_QuitOnClose, false);
        help_window_->setReadOnly(true);
        help_window_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        help_window_->resize(720, 560);
        quarn::open_beside(help_window_, this);
    }
    help_window_->setWindowTitle(quarn::help_file_name());
    help_window_->setAccessibleName(quarn::help_file_name());
    help_window_->setPlainText(QString::fromUtf8(file.readAll()));
    help_window_->show();
    help_window_->raise();
}

CalibrationWindow* TForm1::calibrationWindow() const { return calibration_; }

void TForm1::openCalibration() {
    if (!calibration_) {
        CalibrationHooks hooks;
        hooks.write_parameters = [this] { return parameters_->SpeedButton1Click(); };
        hooks.start_console = [this](const QString& program, const quarn::ConsoleOptions& o) {
            return results_->startConsole(program, o);
        };
        hooks.apply_changes = [this](const QList<quarn::ParameterChange>& changes) {
            for (const quarn::ParameterChange& c : changes)
                parameters_->applyParLine(quarn::ParLine{c.line}, c.after);
            parameters_->SpeedButton1Click();
        };
        calibration_ = new CalibrationWindow(ownFolder(), std::move(hooks), this);
        const quarn::ObservationSettings s = viewer_->observationPanel()->settings();
        long long steps = 0;
        try {
            steps = quarn::round_half_even(quarn::StrToFloat(parameters_->stepsText()));
        } catch (const quarn::NumberTextError&) {
            steps = 0;  // the periods stay to be filled in
        }
        calibration_->prepare(s.temperature_file, s.ice_file, s.ice_thickness_file, steps);
        // Wholly on this window's screen: beside it, else clear of its main buttons.
        quarn::open_beside(calibration_, this);
    } else {
        // Opened again: the observation files named since then; the other boxes stay.
        const quarn::ObservationSettings s = viewer_->observationPanel()->settings();
        calibration_->setObservationFiles(s.temperature_file, s.ice_file, s.ice_thickness_file);
    }
    calibration_->show();
    calibration_->raise();
}

void TForm1::SpeedButton3Click() {
    if (!parameters_->checkParameterBoxes()) return;
    parameters_->SpeedButton1Click();
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A box that does not convert keeps the window open with everything intact: the user
    // corrects it and closes again. A folder that cannot be written is nothing the user can
    // correct from here: writepar's warning says so, and the window closes all the same.
    if (!parameters_->checkParameterBoxes()) {
        event->ignore();
        return;
    }
    parameters_->SpeedButton1Click();
    forcing_->releaseBuffer();
    event->accept();
}
