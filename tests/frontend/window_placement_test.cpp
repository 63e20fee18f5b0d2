// Where the windows open on a 1366 x 768 screen (the laptop of the walk): wholly on the
// main window's screen, beside it where there is room, never over its main buttons; and
// each new console steps down from the one before.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "frontend/Calibration/CalibrationWindow.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/Quarn/ResultViewer.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/charts/DetailChartWindow.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/core/WindowPlacement.h"
#include "frontend/widgets/UserDialogs.h"
#include "frontend/widgets/WindowOpening.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// Gives "x,y WxH" for the failure messages: QRect(222, 60, 132, 57) reads "222,60 132x57".
QString rect_text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window lies wholly on the main window's screen and, when asked, leaves its main
// buttons free (a window as wide as the calibration's or a chart's cannot, at 1366 pixels).
void check_placed(const QWidget& window, const TForm1& main, const char* what,
                  bool buttons_free = true) {
    // Measured against the main window's screen, so a window that opened on another screen fails.
    const QRect available = main.screen()->availableGeometry();
    // frameGeometry() counts the title bar and borders, which geometry() leaves out.
    const QRect frame = window.frameGeometry();
    // A failed QVERIFY2 returns from this helper only: the test is marked as failed, yet the
    // calling test runs on after check_placed.
    QVERIFY2(
        available.contains(frame),
        qPrintable(QStringLiteral("%1 at %2 leaves the screen %3")
                       .arg(QString::fromLatin1(what), rect_text(frame), rect_text(available))));
    if (!buttons_free) return;
    // Buttons and frame are both compared in screen coordinates. Rectangles that merely touch do
    // not intersect, so a window may begin at the pixel after a button.
    for (const QRect& button : quarn::main_buttons_on_screen(&main))
        QVERIFY2(
            !frame.intersects(button),
            qPrintable(QStringLiteral("%1 at %2 covers the button at %3")
                           .arg(QString::fromLatin1(what), rect_text(frame), rect_text(button))));
}

void write_script(const RunFolder& folder, const QString& name, const QByteArray& body) {
    folder.write(name, "#!/bin/sh\n" + body);
    // folder.write() has closed the file by now. These flags replace the old permissions, and
    // ExeOwner is what lets the script be started by its path.
    QFile::setPermissions(folder.path(name),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// The tests that open windows share one path: make the run folder, the dialog recorder and the
// main window, wait until it is exposed, open the window under test through it, then check the
// frame. The folder is declared before the main window, so the window is destroyed first. The last
// two tests call window_frame_beside() on plain rectangles and open nothing.
class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order declared, so this one shows first whether the screen
    // described in main() took effect; the placements below mean little on another width.
    void theScreenIsTheWalksLaptop() {
        QCOMPARE(QApplication::primaryScreen()->availableGeometry().width(), 1366);
    }

    void calibrationWindowOpensWhollyOnTheScreen() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPushButton*>(QStringLiteral("Calibration"))->click();
        CalibrationWindow* calibration = window.calibrationWindow();
        QVERIFY(calibration && calibration->isVisible());
        check_placed(*calibration, window, "the calibration window", false);
        // "Use these values" and the score table (its "after" column) are on the screen.
        const QRect available = window.screen()->availableGeometry();
        for (const char* name : {"UseValues", "ScoreTable"}) {
            auto* w = calibration->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(w, name);
            // A child's own position is relative to its parent, so its top left corner is mapped
            // to the screen before the comparison.
            QVERIFY2(available.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())), name);
        }
        render(*calibration, QStringLiteral("calibration_window_on_1366.png"));
    }

    void helpOpensBesideTheButtons() {
        RunFolder folder;
        folder.write(quarn::help_file_name(), "1. What the system does\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPushButton*>(QStringLiteral("SpeedButton11"))->click();
        auto* help = window.findChild<QPlainTextEdit*>(QStringLiteral("HelpWindow"));
        QVERIFY(help && help->isVisible());
        check_placed(*help, window, "the guide");
    }

    void consolesStepDownAndLeaveTheButtonsFree() {
        RunFolder folder;
        write_script(folder, quarn::checker_program_name(), "echo ' checked'\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<QPoint> places;
        for (int i = 0; i < 3; ++i) {
            window.runPanel()->startInConsole(folder.path(quarn::checker_program_name()));
            const auto consoles = window.findChildren<quarn::ModelConsole*>();
            // The last console in the list is taken as the one just started; those of earlier
            // rounds may still be children of the window.
            quarn::ModelConsole* console = consoles.last();
            check_placed(*console, window, "a console");
            places.append(console->pos());
            // It ends before the next one opens: the next still steps down from its place.
            QTRY_VERIFY_WITH_TIMEOUT(console->outcome() != quarn::ModelConsole::Outcome::Running,
                                     20000);
        }
        QVERIFY(places[0] != places[1]);
        QVERIFY(places[1] != places[2]);
    }

    void detailWindowsOpenOnTheMainWindowsScreen() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int page = 0; page < 3; ++page) window.resultViewer()->openAndDraw(page);
        const auto windows =
            window.findChildren<quarn::DetailChartWindow*>(QString(), Qt::FindDirectChildrenOnly);
        // Each of the three pages must give a window of its own; with fewer, the loop below would
        // pass while checking less.
        QCOMPARE(windows.size(), 3);
        for (const quarn::DetailChartWindow* w : windows)
            check_placed(*w, window, "a chart", false);
    }

    void windowsGoBesideTheMainWindowWhereThereIsRoom() {
        const QRect wide(0, 0, 2560, 1440);
        const QRect main(100, 300, 941, 700);
        const QRect frame = quarn::window_frame_beside(wide, main, {}, QSize(904, 564), 0);
        QVERIFY(wide.contains(frame));
        QVERIFY(!frame.intersects(main));
        // main.right() is 100 + 941 - 1 = 1040, so the first free column is 1041 and the gap of 6
        // pixels puts the frame at 1047.
        QCOMPARE(frame.left(), main.right() + 1 + 6);
    }

    void aWindowLargerThanTheScreenIsShrunkToIt() {
        const QRect screen(0, 0, 1366, 768);
        const QRect main(214, 30, 941, 700);
        // Beside the main window only 214 pixels are free on the left and 211 on the right, so the
        // frame has to overlap it. At full screen height it can clear the button only sideways:
        // from x = 354 there are 1012 pixels, enough for a width of 900.
        const QRect frame =
            quarn::window_frame_beside(screen, main, {QRect(222, 60, 132, 57)}, QSize(900, 900), 0);
        QVERIFY(screen.contains(frame));
        QCOMPARE(frame.height(), 768);
        QVERIFY(!frame.intersects(QRect(222, 60, 132, 57)));
    }
};

// A screen of 1366 x 768 pixels for the offscreen platform.
int main(int argc, char** argv) {
    const QString config = QStringLiteral(QUARN_TEST_OUTPUT_DIR "/screen_1366x768.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 2;
    file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // QApplication picks its platform in its constructor, so the variable has to be set, and the
    // screen file closed, before that. QTEST_MAIN would leave no place for this.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    WindowPlacementTest test;
    // qExec returns the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "window_placement_test.moc"
