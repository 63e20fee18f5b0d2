// Smaller mends of the walk: the "First record" box shows its placeholder whole, the model's
// ice line is drawn in its legend colour, a detail window's interval starts at step 1, and
// the axes show dates once the first record's date is set.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtTest>

#include "frontend/Quarn/ObservationPanel.h"
#include "frontend/Quarn/ResultViewer.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/charts/DetailChartWindow.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

class WalkDetailsTest : public QObject {
    Q_OBJECT
private slots:
    void firstRecordPlaceholderShowsWhole() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        auto* box = window.findChild<QLineEdit*>(QStringLiteral("FirstRecord"));
        QVERIFY(box);
        QStyleOptionFrame option;
        option.initFrom(box);
        option.rect = box->rect();
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QRect contents =
            box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        // The edit keeps two pixels free on either side of its text.
        const int room = contents.width() - 4;
        for (const QString& text : {box->placeholderText(), QStringLiteral("2015-04-01 00:00")})
            QVERIFY2(box->fontMetrics().horizontalAdvance(text) <= room,
                     qPrintable(QStringLiteral("\"%1\" needs %2 px, the box has %3")
                                    .arg(text)
                                    .arg(box->fontMetrics().horizontalAdvance(text))
                                    .arg(room)));
        // The check box beside it stays clear of it and inside the panel.
        auto* show = window.findChild<QCheckBox*>(QStringLiteral("ShowObservations"));
        QVERIFY(!show->geometry().intersects(box->geometry()));
        QVERIFY(show->parentWidget()->rect().contains(show->geometry()));
    }

    void iceLinesAreDrawnInTheirLegendColour() {
        const quarn::SummarySeries& summary_ice = quarn::depth_summary_series[1];
        QVERIFY(QString::fromLatin1(summary_ice.title).startsWith(QLatin1String("Ice")));
        QCOMPARE(summary_ice.line, summary_ice.legend);
        // The depth detail window's ice line too.
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->openAndDraw(1);
        const auto windows =
            window.findChildren<quarn::DetailChartWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(windows.size(), 1);
        bool found = false;
        for (const quarn::DetailSeries& s : windows[0]->kind().series)
            if (s.title.startsWith(QLatin1String("Ice"))) {
                QCOMPARE(s.line, s.legend);
                found = true;
            }
        QVERIFY(found);
    }

    void datesShowOnTheAxesOnceTheFirstRecordIsSet() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        window.findChild<QPushButton*>(QStringLiteral("SpeedButton7"))->click();  // DISPLAY
        window.resultViewer()->openAndDraw(0);
        const auto detail =
            window.findChildren<quarn::DetailChartWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(detail.size(), 1);
        quarn::LineChart* summary = chart(window, "Chart2");
        QVERIFY(!summary->bottomTickLabels().join(' ').contains(QLatin1String("2015-")));
        // The date typed on the viewer tab, no DISPLAY or DRAW after it.
        auto* first = window.findChild<QLineEdit*>(QStringLiteral("FirstRecord"));
        first->setFocus();
        QTest::keyClicks(first, QStringLiteral("2015-04-01 00:00"));
        QTest::keyClick(first, Qt::Key_Return);
        for (quarn::LineChart* c :
             {summary, chart(window, "Chart3"), chart(window, "Chart1"), detail[0]->chart()})
            QVERIFY2(c->bottomTickLabels().join(' ').contains(QLatin1String("2015-04-0")),
                     qPrintable(c->objectName() + ": " + c->bottomTickLabels().join(' ')));
        QVERIFY(dialogs.recorder.texts().isEmpty());
    }

    void detailIntervalStartsAtTheFirstStep() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.resultViewer()->BitBtn2Click();
        const auto windows =
            window.findChildren<quarn::DetailChartWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows[0]->lowerBound()->text(), QStringLiteral("1"));
    }
};

QTEST_MAIN(WalkDetailsTest)
#include "walk_details_test.moc"
