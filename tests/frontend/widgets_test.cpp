// The dialog seam and the progress gauge.
#include <QtTest>

#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/UserDialogs.h"

using namespace quarn;

class WidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void recordingDialogsRecordAndAnswerInOrder() {
        // While guard lives, dialogs() reaches guard.recorder, so the calls below are recorded
        // instead of opening a box that would wait for a user.
        ScopedRecordingDialogs guard;
        dialogs().message(nullptr, QStringLiteral("one"));
        dialogs().warning(nullptr, QStringLiteral("two"));
        QCOMPARE(guard.recorder.texts(), QStringList({"one", "two"}));
        // Messages and warnings share one list in call order, so the second call sits at index 1.
        QCOMPARE(guard.recorder.shown[1].kind, RecordingDialogs::Shown::Warning);

        guard.recorder.open_answers = {"/tmp/a.txt"};
        QCOMPARE(dialogs().open_file(nullptr, "", "", ""), QString("/tmp/a.txt"));
        // An exhausted queue answers Cancel.
        QCOMPARE(dialogs().open_file(nullptr, "", "", ""), QString());
        // No save answer was queued, so the call answers Cancel, yet the proposed name is still
        // recorded.
        QCOMPARE(dialogs().save_file(nullptr, "", "Graph_T.bmp", ""), QString());
        QCOMPARE(guard.recorder.save_proposals, QStringList({"Graph_T.bmp"}));
    }

    void gaugeClampsProgressAndReportsPercent() {
        Gauge g(Gauge::Kind::Pie);
        g.setMinValue(0);
        g.setMaxValue(200);
        g.setProgress(50);
        // 50 of the range 0 to 200 is 25 percent.
        QCOMPARE(g.percentDone(), 25);
        g.setProgress(500);
        QCOMPARE(g.progress(), 200);
        QCOMPARE(g.percentDone(), 100);
        g.setProgress(-3);
        QCOMPARE(g.percentDone(), 0);
        // An empty range shows nothing rather than dividing by zero.
        g.setMaxValue(0);
        QCOMPARE(g.percentDone(), 0);
    }

    void everyKindPaints() {
        for (auto kind : {Gauge::Kind::Pie, Gauge::Kind::HorizontalBar, Gauge::Kind::VerticalBar,
                          Gauge::Kind::Needle}) {
            Gauge g(kind);
            g.resize(80, 40);
            g.setProgress(60);
            QImage image(g.size(), QImage::Format_ARGB32);
            // Starting from full transparency means an opaque centre pixel can come from the
            // gauge's own painting alone.
            image.fill(Qt::transparent);
            g.render(&image);
            QVERIFY(image.pixelColor(40, 20).alpha() > 0);
        }
    }
};

// Widgets need an application object, which this macro creates before it runs the slots.
QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
