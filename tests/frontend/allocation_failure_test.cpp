// An allocation failure inside a button's work ends that work with a warning, and the window
// goes on: the same button then works as before.
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <new>

#include "frontend/Quarn/ConverterTab.h"
#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/ResultViewer.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/charts/DetailWindows.h"
#include "frontend/widgets/AllocationGuard.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// Records every box like RecordingDialogs; while armed, the next box fails to allocate
// instead, as if memory ran out at that point of the work.
class FailingDialogs : public quarn::RecordingDialogs {
public:
    bool armed = false;
    void message(QWidget* parent, const QString& text) override {
        fail_if_armed();
        RecordingDialogs::message(parent, text);
    }
    void warning(QWidget* parent, const QString& text) override {
        fail_if_armed();
        RecordingDialogs::warning(parent, text);
    }

private:
    void fail_if_armed() {
        if (!armed) return;
        armed = false;
        throw std::bad_alloc();
    }
};

class InstalledDialogs {
public:
    InstalledDialogs() { quarn::set_dialogs(&dialogs); }
    ~InstalledDialogs() { quarn::set_dialogs(nullptr); }
    InstalledDialogs(const InstalledDialogs&) = delete;
    InstalledDialogs& operator=(const InstalledDialogs&) = delete;
    FailingDialogs dialogs;
};

}  // namespace

class AllocationFailureTest : public QObject {
    Q_OBJECT
private slots:
    void everyButtonReportsAndGoesOn() {
        struct Case {
            const char* operation;  // the button's caption, named by the warning
            std::function<void(TForm1&, const RunFolder&)> click;
            QString usual;  // the box the work shows when memory does not run out
        };
        const Case cases[] = {
            {"Check Data",
             [](TForm1& w, const RunFolder&) { w.forcingTab()->SpeedButton12Click(); },
             QStringLiteral(" Enter Meteorological data file name ")},
            {"LOAD DATA", [](TForm1& w, const RunFolder&) { w.forcingTab()->SpeedButton10Click(); },
             QStringLiteral(" Enter Meteorological data file name ")},
            {"RUN",
             [](TForm1& w, const RunFolder&) {
                 w.findChild<QLineEdit*>(QStringLiteral("Edit11"))->setText("0.0009");
                 w.runPanel()->SpeedButton5Click();
             },
             QStringLiteral("The INITIAL MIXED-LAYER DEPTH must be between LAKE DEPTH  and  "
                            "0.001 ")},
            {"DISPLAY", [](TForm1& w, const RunFolder&) { w.runPanel()->SpeedButton7Click(); },
             QStringLiteral("Press LOAD DATA button and Press RUN button!")},
            {"TD", [](TForm1& w, const RunFolder&) { w.runPanel()->SpeedButton8Click(); },
             QString()},  // the result reader's own message
            {"LOAD DATA",
             [](TForm1& w, const RunFolder&) { w.converterTab()->SpeedButton15Click(); },
             QStringLiteral(" enter input file name ")},
            {"CONVERT", [](TForm1& w, const RunFolder&) { w.converterTab()->SpeedButton16Click(); },
             QStringLiteral(" press   \"LOAD DATA\"   key! ")},
            {"DRAW",
             [](TForm1& w, const RunFolder& folder) {
                 // The window opens while its file is there; DRAW then misses it.
                 if (!w.findChild<TT*>()) {
                     folder.write("Temperature.txt", "header\r\n");
                     w.resultViewer()->BitBtn1Click();
                     QFile::remove(folder.path("Temperature.txt"));
                 }
                 w.findChild<TT*>()->Panel4Click();
             },
             QString()},  // the reader's own message
        };
        for (const Case& c : cases) {
            RunFolder folder;
            InstalledDialogs installed;
            quarn::RecordingDialogs& shown = installed.dialogs;
            TForm1 window;
            shown.clear();
            installed.dialogs.armed = true;
            c.click(window, folder);
            QCOMPARE(shown.shown.size(), 1);
            QCOMPARE(shown.shown[0].kind, quarn::RecordingDialogs::Shown::Warning);
            QCOMPARE(shown.shown[0].text,
                     quarn::out_of_memory_message(QString::fromLatin1(c.operation)));
            // The same work again, now with memory enough: its usual box.
            shown.clear();
            c.click(window, folder);
            QVERIFY2(!shown.texts().isEmpty(), c.operation);
            QVERIFY2(!shown.texts().last().startsWith("Not enough memory"), c.operation);
            if (!c.usual.isEmpty()) QCOMPARE(shown.texts().last(), c.usual);
        }
    }
};

QTEST_MAIN(AllocationFailureTest)
#include "allocation_failure_test.moc"
