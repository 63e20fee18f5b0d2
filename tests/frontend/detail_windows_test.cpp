// The detail chart windows TT, TD and TF: opening, DRAW, the interval, save and close.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

#include "frontend/Quarn/ResultViewer.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/charts/DetailWindows.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// Direct children suffice because the detail windows are parented to the main window itself. The
// list follows the order in which they were added, so the newest is last(), and value(0) gives
// null rather than a crash when none is open.
template <class Window>
QList<Window*> windows_of(const TForm1& main) {
    return main.findChildren<Window*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

// Each test declares its folder first, then the dialog recorder, then the main window. Locals are
// destroyed in reverse, so the window and its detail windows go while the recorder and the folder
// still exist. Keep that order in new tests.
class DetailWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // copyResults() is left out here, so the three result files are absent when the buttons are
    // pressed.
    void openingNeedsTheResultFile() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->BitBtn1Click();
        window.resultViewer()->BitBtn2Click();
        window.resultViewer()->BitBtn3Click();
        // Every press gives two messages in a fixed order, the general one and then the one naming
        // the file, so the list has six entries.
        QCOMPARE(dialogs.recorder.texts(),
                 QStringList({"Press RUN button!", "File     Temperature.txt     NONEXISTENT !",
                              "Press RUN button!", "File     Depth.txt     NONEXISTENT !",
                              "Press RUN button!", "File     Flux.txt     NONEXISTENT !"}));
        // Index 1 is the second message of the first press, the one that names Temperature.txt.
        QCOMPARE(dialogs.recorder.shown[1].kind, quarn::RecordingDialogs::Shown::Warning);
        QVERIFY(windows_of<TT>(window).isEmpty());
        window.findChild<QTabWidget*>("PageControl3")->setCurrentIndex(3);
        render(window, QStringLiteral("main_window_result_viewer.png"));
    }

    void drawPlotsTheTickedSeriesOfTheInterval() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        // This must be set before the window is opened: the test expects the upper bound to show
        // it straight after opening. The file holds steps 1 to 3, so an interval of 1 to 500 takes
        // in all its rows.
        window.findChild<QLineEdit*>("Edit2")->setText(QStringLiteral("500"));
        window.resultViewer()->BitBtn1Click();
        TT* tt = windows_of<TT>(window).value(0);
        QVERIFY(tt && tt->isVisible());
        QCOMPARE(tt->windowTitle(), QStringLiteral("Temperature"));
        QCOMPARE(tt->lowerBound()->text(), QStringLiteral("1"));  // the first step
        QCOMPARE(tt->upperBound()->text(), QStringLiteral("500"));
        QCOMPARE(tt->chart()->pointCount(0), 0);  // empty until DRAW

        // The tick boxes belong to the main window, not to the detail window. This one governs
        // series 1, which must end up without points and inactive while series 0 gets its three.
        window.findChild<QCheckBox*>("CheckBox6")->setChecked(false);  // "Mean"
        tt->Panel4Click();
        QVERIFY(dialogs.recorder.texts().isEmpty());
        QCOMPARE(tt->chart()->pointCount(0), 3);
        QCOMPARE(tt->chart()->pointCount(1), 0);
        QVERIFY(!tt->chart()->isSeriesActive(1));
        // Point indices start at 0, so index 2 is the third row: x is its step number 3 and y the
        // value of series 5 in that row.
        QCOMPARE(tt->chart()->point(5, 2), QPointF(3, -0.35));
        QCOMPARE(tt->findChild<QLabel*>("StaticText1")->text(), QStringLiteral("3"));
        QCOMPARE(tt->chart()->leftAxisTitle(), QStringLiteral("T[C]"));
        // Titles are compared exactly, so the trailing spaces count.
        QCOMPARE(tt->chart()->bottomAxisTitle(), QStringLiteral("Time step number    "));
        QVERIFY(!tt->chart()->leftAxisAutomatic());
        render(*tt, QStringLiteral("detail_TT_after_draw.png"));

        // The boxes are read at each DRAW.
        window.findChild<QCheckBox*>("CheckBox6")->setChecked(true);
        QVERIFY(!tt->chart()->isSeriesActive(1));
        tt->Panel4Click();
        QVERIFY(tt->chart()->isSeriesActive(1));
        QCOMPARE(tt->chart()->pointCount(1), 3);
    }

    // The rows lean on the copied result file having steps 1 to 3. A row with an empty message
    // expects DRAW to succeed; the others expect that one message and an empty chart.
    void intervalBounds_data() {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("message");
        // Both ends belong to the interval: 2 to 2 plots the single step 2.
        QTest::newRow("equal bounds") << "2"
                                      << "2" << 1 << QString();
        // An upper bound past the end is accepted and no message is shown: 2 to 99999 plots steps
        // 2 and 3.
        QTest::newRow("beyond the last step") << "2"
                                              << "99999" << 2 << QString();
        QTest::newRow("upper below lower") << "3"
                                           << "2" << 0 << "invalid interval!";
        QTest::newRow("lower not whole") << "1.5"
                                         << "3" << 0 << "'1.5' is not a valid integer value";
        // The lower bound 0 draws no complaint, so the one message expected is about the empty
        // upper box.
        QTest::newRow("upper empty") << "0"
                                     << "" << 0 << "'' is not a valid integer value";
    }

    void intervalBounds() {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(int, points);
        QFETCH(QString, message);
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->BitBtn2Click();
        TD* td = windows_of<TD>(window).value(0);
        QVERIFY(td);
        td->Panel4Click();  // a first drawing that the next one must empty
        td->lowerBound()->setText(lower);
        td->upperBound()->setText(upper);
        td->Panel4Click();
        QCOMPARE(dialogs.recorder.texts(),
                 message.isEmpty() ? QStringList() : QStringList({message}));
        // For the refused intervals points is 0, although the first DRAW had plotted rows. This
        // shows that a refusal also clears what was drawn before.
        for (int s = 0; s < 4; ++s) QCOMPARE(td->chart()->pointCount(s), points);
        // With 2 and 2 the difference of the bounds is 0, yet the gauge must still have a maximum
        // of 1.
        if (lower == upper) QCOMPARE(td->findChild<quarn::Gauge*>("Gauge2")->maxValue(), 1);
    }

    // The first DRAW fills the chart, so the zero counts after the second one prove that old
    // points are removed and not merely that none were added.
    void allBoxesOfAGroupUntickedPlotNothingAndHideEverySeries() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->BitBtn2Click();
        TD* td = windows_of<TD>(window).value(0);
        QVERIFY(td);
        td->Panel4Click();
        for (const char* name : {"CheckBox19", "CheckBox20", "CheckBox18", "CheckBox21"})
            window.findChild<QCheckBox*>(name)->setChecked(false);
        td->Panel4Click();
        QVERIFY(dialogs.recorder.texts().isEmpty());
        for (int s = 0; s < 4; ++s) {
            QCOMPARE(td->chart()->pointCount(s), 0);
            QVERIFY(!td->chart()->isSeriesActive(s));
        }
        // The whole file is read: its rows in the interval are counted.
        QCOMPARE(td->findChild<QLabel*>("StaticText1")->text(), QStringLiteral("3"));
    }

    void badTokenStopsDrawWithTheRowsBefore() {
        RunFolder folder;
        folder.copyResults();
        QByteArray flux = folder.read("Flux.txt");
        flux.replace("-55.000", "-55,000");
        folder.write("Flux.txt", flux);
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->BitBtn3Click();
        TF* tf = windows_of<TF>(window).value(0);
        QVERIFY(tf);
        tf->Panel4Click();
        QCOMPARE(dialogs.recorder.texts().size(), 1);
        QVERIFY(dialogs.recorder.texts()[0].contains("Flux.txt:3"));
        QVERIFY(dialogs.recorder.texts()[0].contains("-55,000"));
        QCOMPARE(tf->chart()->pointCount(0), 1);
        // A number too large for a double ends the drawing at its row in the same way.
        dialogs.recorder.clear();
        // flux already holds the altered text, so the search is for the comma form and not for the
        // original number.
        flux.replace("-55,000", "-5E999");
        folder.write("Flux.txt", flux);
        tf->Panel4Click();
        QCOMPARE(dialogs.recorder.texts(),
                 QStringList({"Flux.txt:3: number too large, found \"-5E999\""}));
        // Still one point, not two: the window reads the file anew and starts from an empty chart
        // at each DRAW.
        QCOMPARE(tf->chart()->pointCount(0), 1);
        // The file gone before DRAW: reported, nothing drawn.
        dialogs.recorder.clear();
        QFile::remove(folder.path("Flux.txt"));
        tf->Panel4Click();
        QCOMPARE(dialogs.recorder.texts().size(), 1);
        QCOMPARE(tf->chart()->pointCount(0), 0);
    }

    void everyPressOpensAnotherWindowAndInDetailsDrawsOnlyTheNewOne() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->BitBtn3Click();
        window.resultViewer()->BitBtn3Click();
        QCOMPARE(windows_of<TF>(window).size(), 2);
        // The selected page decides which kind of window "in details" opens: index 2 gives a TF
        // here, index 1 a TD further down.
        window.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2);
        window.runPanel()->DRAWClick();
        const QList<TF*> all = windows_of<TF>(window);
        QCOMPARE(all.size(), 3);
        int drawn = 0;
        for (TF* tf : all) drawn += tf->chart()->pointCount(0) > 0 ? 1 : 0;
        // The two windows opened by the button stay empty; a count of 1 shows that drawing the
        // third did not touch them.
        QCOMPARE(drawn, 1);
        TF* last = all.last();
        QCOMPARE(last->chart()->seriesTitle(0), QStringLiteral("LWnet            "));
        QCOMPARE(last->chart()->legendColour(4), last->chart()->lineColour(4));
        render(*last, QStringLiteral("detail_TF_after_draw.png"));

        // The "in details" item of the chart menu.
        window.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
        // The lookup asks for a QAction, so the type as well as the name selects the menu item.
        // Triggering it runs the same path as a user's choice.
        window.findChild<QAction*>("DRAW")->trigger();
        TD* td = windows_of<TD>(window).value(0);
        QVERIFY(td && td->chart()->pointCount(0) == 3);
        render(*td, QStringLiteral("detail_TD_after_draw.png"));
    }

    void inDetailsOpensFromARightClickOnTheChartAndItsLegend() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->SpeedButton7Click();
        window.show();
        window.findChild<QTabWidget*>("PageControl3")->setCurrentIndex(1);
        // The click positions come from the plot's width and height, and the menu's visibility is
        // tested, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* menu = window.findChild<QMenu*>("ChartMenu");
        QVERIFY(menu);
        quarn::LineChart* summary = chart(window, "Chart2");
        QWidget* plot = summary->plotWidget();
        // The middle of the plot, and a point on the legend near its foot.
        for (const QPoint at : {QPoint(plot->width() / 2, plot->height() / 3),
                                QPoint(plot->width() / 2, plot->height() - 20)}) {
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, plot->mapToGlobal(at));
            QApplication::sendEvent(plot, &click);
            // The check is repeated while events are processed, so the menu may appear a little
            // after the event was sent.
            QTRY_VERIFY(menu->isVisible());
            // Hidden again so that the next position has to open it afresh; a menu left open would
            // satisfy the check by itself.
            menu->hide();
        }
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                plot->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(plot, &click);
        QTRY_VERIFY(menu->isVisible());
        // The first entry is "in details". With the chart pages at their initial setting it opens
        // a TT and draws it at once.
        menu->actions().value(0)->trigger();
        TT* tt = windows_of<TT>(window).value(0);
        QVERIFY(tt && tt->chart()->pointCount(0) == 3);
        // Screen readers read the count itself.
        QCOMPARE(tt->findChild<QLabel*>("StaticText1")->accessibleName(), QStringLiteral("3"));
    }

    void saveAndClose() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->BitBtn1Click();
        TT* tt = windows_of<TT>(window).value(0);
        tt->Panel4Click();
        // The answer must be queued before the save is asked for, because the recorder replies in
        // place of a file dialog.
        dialogs.recorder.save_answers = {folder.path("t.jpg")};
        tt->Panel6Click();
        QCOMPARE(dialogs.recorder.save_proposals, QStringList({"Graph_T.bmp"}));
        // "BM" is the signature of a bitmap file: the content is BMP, as in the proposed name,
        // even though the chosen name ends in .jpg.
        QVERIFY(folder.read("t.jpg").startsWith("BM"));
        // QPointer turns null when its object is destroyed, which a plain pointer could not show.
        QPointer<TT> closed = tt;
        tt->Panel1Click();
        QVERIFY(!tt->isVisible());
        // Closing hides the window at once but deletes it later, and no event loop is running
        // here, so the pending deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!closed);
    }

    void closedWindowsAreFreed() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        // Counts over all widgets of the application, so a chart that lost its parent without
        // being freed would be found too.
        const auto live_charts = [] {
            int n = 0;
            for (QWidget* w : QApplication::allWidgets())
                if (qobject_cast<quarn::LineChart*>(w)) ++n;
            return n;
        };
        // The main window has charts of its own, so the final count is compared with this one and
        // not with zero.
        const int charts_before = live_charts();
        // Fifty windows of each kind opened, drawn and closed: by the close button, by the
        // window's own close, and from the summary chart's "in details".
        for (int i = 0; i < 50; ++i) {
            // i % 3 picks the kind and i % 2 the way of closing. Any six turns in a row pair each
            // kind with both ways: kind 0 is closed by close() at i = 0 and by the button at i =
            // 3.
            window.resultViewer()->openAndDraw(i % 3);
            const auto open = window.findChildren<quarn::DetailChartWindow*>(
                QString(), Qt::FindDirectChildrenOnly);
            // One window at each turn means the previous one was really deleted, not just hidden.
            QCOMPARE(open.size(), 1);
            if (i % 2)
                open.front()->Panel1Click();
            else
                QVERIFY(open.front()->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(window.findChildren<quarn::DetailChartWindow*>().isEmpty());
        QCOMPARE(live_charts(), charts_before);
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));
    }

    void everyControlIsNamedByItsCaption() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->BitBtn1Click();
        window.resultViewer()->BitBtn2Click();
        window.resultViewer()->BitBtn3Click();
        QList<const QWidget*> roots = {window.findChild<QTabWidget*>("PageControl1"),
                                       window.findChild<QTabWidget*>("PageControl2"),
                                       window.findChild<QTabWidget*>("PageControl3")->widget(3)};
        for (const QWidget* w : windows_of<TT>(window)) roots << w;
        for (const QWidget* w : windows_of<TD>(window)) roots << w;
        for (const QWidget* w : windows_of<TF>(window)) roots << w;
        // Three tab groups or pages and one window of each kind. Without this count a window that
        // failed to open would drop out of the check unnoticed.
        QCOMPARE(roots.size(), 6);
        for (const QWidget* root : roots) {
            QVERIFY(root);
            // The helper returns the offending controls, so a failure lists them all for that
            // root, not just the first.
            const QStringList wrong = controls_without_their_caption_as_name(*root);
            QVERIFY2(wrong.isEmpty(), qPrintable(root->objectName() + ": " + wrong.join("; ")));
        }
    }
};

// Supplies main() with the application object and runs the private slots as tests;
// intervalBounds_data is not a test itself but feeds intervalBounds. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(DetailWindowsTest)
#include "detail_windows_test.moc"
