// DISPLAY, Clear and the saving of summary charts on the main window.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "frontend/Quarn/RunAndResults.h"
#include "frontend/Quarn/TForm1.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

// Runs DISPLAY, Clear and the chart saving of a main window against result files in a folder of
// the test's own, then reads back the table models, chart series, gauge and recorded messages.
// Each test builds its own folder, message recorder and window, so no state passes from one test
// to the next. The files are put in place or spoiled before the DISPLAY that reads them. DISPLAY
// works in two passes, temperature with depth and then fluxes, and several expected counts depend
// on which pass was stopped and at what point.
class ResultsDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void displayFillsTablesAndCharts() {
        // The declaration order matters: locals are destroyed in reverse, so the window goes
        // first, then the recorder, and the folder with its files last.
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->SpeedButton7Click();
        // An undisturbed DISPLAY says nothing. The recorded texts are joined into the failure
        // message so that an unexpected warning can be read in the test log.
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));

        quarn::ResultTableModel* t = table(window, "StringGrid3");
        quarn::ResultTableModel* d = table(window, "StringGrid1");
        quarn::ResultTableModel* f = table(window, "StringGrid2");
        QVERIFY(t && d && f);
        // The padding spaces belong to the header texts, and the comparison is exact, so trimming
        // a title in the window breaks these checks.
        QCOMPARE(t->headers(), QStringList({"step", "Surface", "Mean", "Bottom", "Bot.sed.max.",
                                            "MixedLayer", "Ice Tempr."}));
        QCOMPARE(d->headers(),
                 QStringList({"step", "Mixed layer", " Ice", " Snow", "Bot.sed.max."}));
        QCOMPARE(f->headers(), QStringList({"step", "LWnet   ", "   Sensible", "    Latent",
                                            "    Total", "SWnet   "}));
        // No header text is cut by its column.
        for (const char* name : {"StringGrid3", "StringGrid1", "StringGrid2"}) {
            // The texts are read from the header's own model and measured in its own font, so the
            // check follows a change of title or font without being edited.
            QHeaderView* header = window.findChild<QTableView*>(name)->horizontalHeader();
            const QAbstractItemModel* model = header->model();
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString text = model->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(header->sectionSize(c) > header->fontMetrics().horizontalAdvance(text),
                         qPrintable(QString::fromLatin1(name) + ": " + text));
            }
        }
        // Header plus three rows, whatever the number of time steps.
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(d->rowCount(), 3);
        QCOMPARE(f->rowCount(), 3);
        // Row 0 of the model is step 1, as the header is not counted among the rows; column 0
        // holds the step. So cell (0, 4) is the "Bot.sed.max." of step 1.
        QCOMPARE(t->cell_text(0, 4), QStringLiteral("4.98"));
        QCOMPARE(t->cell_text(2, 6), QStringLiteral("-0.35"));
        QCOMPARE(d->cell_text(0, 1), QStringLiteral("21"));
        QCOMPARE(f->cell_text(0, 4), QStringLiteral("-92.875"));
        QCOMPARE(f->cell_text(2, 5), QStringLiteral("310.25"));

        quarn::LineChart* temperature = chart(window, "Chart2");
        quarn::LineChart* fluxes = chart(window, "Chart1");
        QCOMPARE(temperature->seriesTitle(1), QStringLiteral("Mean                      "));
        QCOMPARE(temperature->legendColour(0), QColor(0x24, 0x92, 0xFF));
        QCOMPARE(temperature->lineColour(0), QColor(0x80, 0x80, 0xFF));
        // The six temperature series are the table's columns 1 to 6 moved down by one. Column 6 of
        // row 2 reads "-0.35" above, and the same value is series 5, point 2, drawn at step 3.
        for (int s = 0; s < 6; ++s) QCOMPARE(temperature->pointCount(s), 3);
        QCOMPARE(temperature->point(5, 2), QPointF(3, -0.35));
        QCOMPARE(chart(window, "Chart3")->point(0, 1), QPointF(2, 20.5));
        // Axis fit over all temperature series: -0.35 .. 4.98, widened by 4 %.
        const double span = 4.98 + 0.35;
        QVERIFY(!temperature->leftAxisAutomatic());
        // With a span of 5.33 the margin is 0.2132 at each end, so the axis runs from about
        // -0.5632 to 5.1932. QCOMPARE compares doubles with a relative tolerance, so rounding in
        // the sum does no harm.
        QCOMPARE(temperature->leftAxisRange().first, -0.35 - 0.04 * span);
        QCOMPARE(temperature->leftAxisRange().second, 4.98 + 0.04 * span);
        // "SWnet" is not drawn while `sw` is unticked; its table column is filled all the same.
        QVERIFY(!fluxes->isSeriesActive(4));
        // An unticked series is left without points, not merely hidden, so ticking the box is
        // followed by another DISPLAY below before its points are checked.
        QCOMPARE(fluxes->pointCount(4), 0);
        QCOMPARE(fluxes->pointCount(0), 3);

        QCOMPARE(window.findChild<QLabel*>("StaticText3")->text(), QStringLiteral("3"));
        QCOMPARE(window.runPanel()->DisplayRowMark, 5);
        // The gauge ends at twice the row mark of 5 when both passes run. Without the flux pass it
        // ends at the mark itself, as withoutShowFluxTheFluxTableShrinks checks.
        QCOMPARE(window.findChild<quarn::Gauge*>("Gauge2")->progress(), 10);

        // The second DISPLAY runs on a window that is already filled. It shows both that the
        // ticked series gets its points and that the others still hold 3 points rather than 6.
        window.findChild<QCheckBox*>("sw")->setChecked(true);
        window.runPanel()->SpeedButton7Click();
        QVERIFY(fluxes->isSeriesActive(4));
        QCOMPARE(fluxes->point(4, 2), QPointF(3, 310.25));
        QCOMPARE(temperature->pointCount(0), 3);  // replaced, not added

        window.findChild<QTabWidget*>("PageControl3")->setCurrentIndex(1);
        render(window, QStringLiteral("main_window_after_display.png"));
    }

    // Unlike the test above, this one needs the window on screen: the width of a viewport is
    // settled by the layout, so the window is shown and exposed before DISPLAY fills the tables.
    void tablesShowAllTheirColumnsWithWholeHeaders() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        window.findChild<QTabWidget*>("PageControl3")->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.runPanel()->SpeedButton7Click();
        // The result tables and the converter's tables (7 columns after a Type B switch).
        QList<QTableView*> views;
        for (const char* name : {"StringGrid3", "StringGrid1", "StringGrid2"})
            views << window.findChild<QTableView*>(QString::fromLatin1(name));
        for (QTableView* v :
             window.findChild<QTabWidget*>("PageControl3")->widget(2)->findChildren<QTableView*>())
            views << v;
        // Three result tables and at least one from the converter's page. Without this check a
        // page that lost its tables would pass unnoticed, as the loop would have nothing to test
        // there.
        QVERIFY(views.size() >= 4);
        for (QTableView* view : views) {
            QHeaderView* header = view->horizontalHeader();
            // Becomes the right edge of the outermost column in viewport coordinates, taken as the
            // largest of position plus width over the columns.
            int right = 0;
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(text),
                         qPrintable(view->objectName() + ": " + text));
                right =
                    std::max(right, header->sectionViewportPosition(c) + header->sectionSize(c));
            }
            // The last column ends inside the view: nothing is left behind a scroll bar.
            QVERIFY2(right <= view->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3")
                                    .arg(view->objectName())
                                    .arg(right)
                                    .arg(view->viewport()->width())));
        }
    }

    // The counter label and the button must both lead to DISPLAY. The Clear between them empties
    // the chart, so the second count of 3 can come only from the button's click and not from
    // points left by the first.
    void clickOnTheRowCounterRunsDisplay() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        QTest::mouseClick(window.findChild<QLabel*>("StaticText3"), Qt::LeftButton);
        QCOMPARE(chart(window, "Chart2")->pointCount(0), 3);
        window.runPanel()->SpeedButton6Click();
        window.findChild<QPushButton*>("SpeedButton7")->click();
        QCOMPARE(chart(window, "Chart2")->pointCount(0), 3);
    }

    // Each file is removed in turn from a fresh copy. Even a missing "Flux.txt", which belongs to
    // the later pass, leaves the temperature chart empty, whereas a bad row in that file lets the
    // first pass finish, as badRowsEndTheirPass shows.
    void missingResultFileStopsDisplay() {
        for (const char* missing : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
            RunFolder folder;
            folder.copyResults();
            QFile::remove(folder.path(QString::fromLatin1(missing)));
            quarn::ScopedRecordingDialogs dialogs;
            TForm1 window;
            window.runPanel()->SpeedButton7Click();
            QCOMPARE(dialogs.recorder.texts(),
                     QStringList({"Press LOAD DATA button and Press RUN button!"}));
            QCOMPARE(chart(window, "Chart2")->pointCount(0), 0);
        }
    }

    void badRowsEndTheirPass_data() {
        QTest::addColumn<QString>("file");
        // The text put in place of the second data row; the three counts say how far each part
        // came before its pass ended. The warnings are compared exactly, including their uneven
        // spaces.
        QTest::addColumn<QByteArray>("row2");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("temperature_points");
        QTest::addColumn<int>("depth_points");
        QTest::addColumn<int>("flux_rows_filled");
        // The decimal comma makes "4,5" no number. The first pass ends with one point on both
        // charts, yet the flux pass still fills its three rows.
        QTest::newRow("temperature token")
            << "Temperature.txt" << QByteArray("2 4,5 1 1 1 1 1")
            << " FILE - Temperature.txt -  READING ERROR ! " << 1 << 1 << 3;
        // 1e400 is well formed but beyond the range of a double (about 1.8e308), so it is reported
        // as bad data and not as a reading error.
        QTest::newRow("temperature overflow")
            << "Temperature.txt" << QByteArray("2 1e400 1 1 1 1 1")
            << " FILE - Temperature.txt - bad data ! " << 1 << 1 << 3;
        // The temperature row of a step is drawn before its depth row is read: step 2 has reached
        // the temperature chart, giving 2 points, while the depth chart stays at 1.
        QTest::newRow("depth token") << "Depth.txt" << QByteArray("2 ** 0 0 5")
                                     << " FILE - Depth.txt -  READING ERROR ! " << 2 << 1 << 3;
        // An unreadable flux token ends the pass before the row is written, so one row is filled.
        // The overflow in the next case leaves the step of its row in the table, so two are.
        QTest::newRow("flux token") << "Flux.txt" << QByteArray("2 1 1 x 1 1")
                                    << " FILE - Flux.txt -  READING ERROR ! " << 3 << 3 << 1;
        QTest::newRow("flux overflow") << "Flux.txt" << QByteArray("2 1 -1e999 1 1 1")
                                       << " FILE - Flux.txt -  bad data ! " << 3 << 3 << 2;
    }

    void badRowsEndTheirPass() {
        QFETCH(QString, file);
        QFETCH(QByteArray, row2);
        QFETCH(QString, warning);
        QFETCH(int, temperature_points);
        QFETCH(int, depth_points);
        QFETCH(int, flux_rows_filled);
        RunFolder folder;
        folder.copyResults();
        // Splitting at the line feed puts the header at index 0 and step 1 at index 1, so index 2
        // is the row of step 2. The carriage return is added back because the replacement text
        // carries none.
        QList<QByteArray> lines = folder.read(file).split('\n');
        lines[2] = row2 + '\r';
        folder.write(file, lines.join('\n'));
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.findChild<QLabel*>("StaticText3")->setText(QStringLiteral("old"));
        window.runPanel()->SpeedButton7Click();
        QCOMPARE(dialogs.recorder.texts(), QStringList({warning}));
        QCOMPARE(dialogs.recorder.shown[0].kind, quarn::RecordingDialogs::Shown::Warning);
        QCOMPARE(chart(window, "Chart2")->pointCount(0), temperature_points);
        QCOMPARE(chart(window, "Chart3")->pointCount(0), depth_points);
        quarn::ResultTableModel* f = table(window, "StringGrid2");
        // Rows are counted by their step cell and not by rowCount(), since a table can have rows
        // that the interrupted pass never filled.
        int filled = 0;
        for (int r = 0; r < 3; ++r) filled += f->cell_text(r, 0).isEmpty() ? 0 : 1;
        QCOMPARE(filled, flux_rows_filled);
        // A failure in the temperature/depth pass leaves the tables at N + 2 rows.
        if (file != QStringLiteral("Flux.txt"))
            QCOMPARE(table(window, "StringGrid3")->rowCount(), 10001);
    }

    // The mark of a run that did not finish: DISPLAY warns with its text before the files it
    // shows; without the mark it shows them without a word.
    void displayWarnsOfAnUnfinishedRun() {
        RunFolder folder;
        folder.copyResults();
        folder.write(QStringLiteral("Unfinished.txt"),
                     "The run stopped at step 3: forcing.txt:3: step 3: the air temperature of "
                     "this forcing record is -300 C\r\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->SpeedButton7Click();
        // Exactly one message, and the tables are filled all the same: the mark adds a warning but
        // does not stop DISPLAY as a missing file does.
        QCOMPARE(dialogs.recorder.shown.size(), 1);
        QCOMPARE(dialogs.recorder.shown[0].kind, quarn::RecordingDialogs::Shown::Warning);
        // A reference into the recorder's list, so it must not be used after the recorder is
        // cleared below.
        const QString& text = dialogs.recorder.shown[0].text;
        QVERIFY2(text.contains(QStringLiteral("not those of a finished run")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("The run stopped at step 3: forcing.txt:3: step 3: "
                                              "the air temperature of this forcing record is "
                                              "-300 C")),
                 qPrintable(text));
        QCOMPARE(table(window, "StringGrid3")->rowCount(), 3);
        QFile::remove(folder.path(QStringLiteral("Unfinished.txt")));
        // The recorder keeps its messages from one DISPLAY to the next; without clearing it, the
        // first warning would fail the check for silence.
        dialogs.recorder.clear();
        window.runPanel()->SpeedButton7Click();
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));
    }

    void headerOnlyAndShortFiles() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        // A shorter depth file: its missing rows read as zeros, drawn at step 0.
        QList<QByteArray> depth = folder.read("Depth.txt").split('\n');
        // Keeps the header and the rows of steps 1 and 2. The temperature file still has three
        // rows, and it is their number that the depth table follows.
        folder.write("Depth.txt", depth.mid(0, 3).join('\n') + '\n');
        window.runPanel()->SpeedButton7Click();
        QVERIFY(dialogs.recorder.texts().isEmpty());
        quarn::ResultTableModel* d = table(window, "StringGrid1");
        QCOMPARE(d->rowCount(), 3);
        QCOMPARE(d->cell_text(2, 0), QStringLiteral("0"));
        QCOMPARE(d->cell_text(2, 1), QStringLiteral("0"));
        quarn::LineChart* depth_chart = chart(window, "Chart3");
        QCOMPARE(depth_chart->pointCount(0), 3);
        // The zero row is the last in the table but point 0 of the series, ahead of steps 1 and 2.
        QCOMPARE(depth_chart->point(0, 0), QPointF(0, 0));

        // Header lines only: header rows, empty charts, the row counter as it was.
        for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"})
            folder.write(QString::fromLatin1(name), folder.read(name).split('\n')[0] + '\n');
        // Runs on the same window on purpose: the tables must drop from three rows to none, while
        // the counter keeps the "3" of the DISPLAY before.
        window.runPanel()->SpeedButton7Click();
        QVERIFY(dialogs.recorder.texts().isEmpty());
        QCOMPARE(table(window, "StringGrid3")->rowCount(), 0);
        QCOMPARE(table(window, "StringGrid2")->rowCount(), 0);
        QCOMPARE(chart(window, "Chart2")->pointCount(0), 0);
        QCOMPARE(window.findChild<QLabel*>("StaticText3")->text(), QStringLiteral("3"));
    }

    void escapeEndsBothPasses() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        // The key is pressed without being released, so it counts as held while DISPLAY runs.
        // Releasing it before the call would let both passes run to their end.
        QTest::keyPress(&window, Qt::Key_Escape);
        window.runPanel()->SpeedButton7Click();
        QTest::keyRelease(&window, Qt::Key_Escape);
        QCOMPARE(chart(window, "Chart2")->pointCount(0), 0);
        // The table is still at the size it had before its rows were counted: 10001 rows and the
        // header make N + 2 for N = 10000.
        QCOMPARE(table(window, "StringGrid3")->rowCount(), 10001);
        // The flux pass starts, writes its first row and ends.
        quarn::ResultTableModel* f = table(window, "StringGrid2");
        QCOMPARE(f->cell_text(0, 0), QStringLiteral("1"));
        // A null QString compares equal to an empty one, so this asks only that the cell has no
        // text.
        QCOMPARE(f->cell_text(1, 0), QString());
        QCOMPARE(chart(window, "Chart1")->pointCount(0), 0);
    }

    void withoutShowFluxTheFluxTableShrinks() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
        window.runPanel()->SpeedButton7Click();
        quarn::ResultTableModel* f = table(window, "StringGrid2");
        // One column fewer than the six of a full DISPLAY, and a single row without text, although
        // "Flux.txt" is there to be read.
        QCOMPARE(f->columnCount(), 5);
        QCOMPARE(f->rowCount(), 1);
        QCOMPARE(f->cell_text(0, 0), QString());
        QCOMPARE(f->headerData(0, Qt::Horizontal).toString(), QString());
        QCOMPARE(chart(window, "Chart1")->pointCount(0), 0);
        QCOMPARE(window.findChild<quarn::Gauge*>("Gauge2")->progress(),
                 window.runPanel()->DisplayRowMark);
    }

    void clearEmptiesChartsAndGreysTables() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->SpeedButton7Click();
        auto* view = window.findChild<QTableView*>("StringGrid3");
        // Taken before Clear, as the greying is checked as a change from this colour and not
        // against a fixed grey.
        const QColor black = view->palette().color(QPalette::Text);
        // The hidden buttons named for their operations; "Clear" runs the same operation.
        for (const auto& [name, caption] :
             {std::pair{"SpeedButton4", "Quarn exe "}, std::pair{"SpeedButton6", "Clear"},
              std::pair{"SpeedButton8", "TD"}}) {
            auto* button = window.findChild<QPushButton*>(name);
            // The window is never shown here, so isVisible() would be false for every button.
            // isVisibleTo() asks whether the button would appear if the window did, which tells a
            // hidden button from an ordinary one.
            QVERIFY2(button && !button->isVisibleTo(&window), name);
            QCOMPARE(button->text(), QString::fromLatin1(caption));
        }
        // click() works on a hidden button as long as it is enabled, so the operation can be
        // reached here without the mouse.
        window.findChild<QPushButton*>("SpeedButton6")->click();
        for (const char* name : {"Chart1", "Chart2", "Chart3"})
            for (int s = 0; s < chart(window, name)->seriesCount(); ++s)
                QCOMPARE(chart(window, name)->pointCount(s), 0);
        QCOMPARE(window.findChild<quarn::Gauge*>("Gauge2")->progress(), 0);
        QVERIFY(view->palette().color(QPalette::Text) != black);
        // The old numbers stay in the table.
        QCOMPARE(table(window, "StringGrid3")->cell_text(0, 4), QStringLiteral("4.98"));
    }

    void savedSummaryChartIsABitmapWhateverTheExtension() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->SpeedButton7Click();
        // Read before the first save, so that a background changed for the picture and not put
        // back would be noticed. Chart3 is held to the same colour as Chart2.
        const QColor normal = chart(window, "Chart2")->background();
        // One answer for three saves: the first takes it, and the two that follow find none and
        // count as cancelled.
        dialogs.recorder.save_answers = {folder.path("chart.png")};
        window.runPanel()->Panel6Click();
        // "BM" are the first two bytes of a bitmap file, so the content is a bitmap although the
        // chosen name ends in ".png".
        QVERIFY(folder.read("chart.png").startsWith("BM"));
        window.runPanel()->Panel7Click();  // cancelled: nothing written
        window.runPanel()->Panel8Click();
        // The proposed names are recorded for the cancelled saves too, in the order of the three
        // calls.
        QCOMPARE(dialogs.recorder.save_proposals,
                 QStringList({"Graph_T.bmp", "Graph_D.bmp", "Graph_F.bmp"}));
        QCOMPARE(chart(window, "Chart2")->background(), normal);
        QCOMPARE(chart(window, "Chart3")->background(), normal);
        QVERIFY(dialogs.recorder.texts().isEmpty());
        // A file that cannot be written is reported.
        dialogs.recorder.save_answers = {folder.path("no/such/folder/chart.bmp")};
        // The folders in this path do not exist, so the file cannot be opened for writing. One
        // message must come, and it must name the file.
        window.runPanel()->Panel6Click();
        QCOMPARE(dialogs.recorder.texts().size(), 1);
        QVERIFY(dialogs.recorder.texts()[0].contains("chart.bmp"));
    }
};

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ResultsDisplayTest)
#include "results_display_test.moc"
