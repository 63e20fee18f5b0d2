// The chart wrapper: legend colours, axis fit, zoom, pan, reset, read-out and saving.
#include <qcustomplot.h>

#include <QtTest>

#include "frontend/charts/LineChart.h"

using quarn::LineChart;

namespace {

// Whether an image holds a pixel of exactly this colour.
bool has_colour(const QImage& image, const QColor& colour) {
    // The comparison is exact, so blended pixels at smoothed edges don't count. One solid pixel of
    // the colour is enough, and the scan stops there.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// Gives the chart one series "a", a saw tooth 0..9 over steps 0..100, fits and shows it.
void show_saw_tooth(LineChart& chart) {
    // The mouse positions and pixel scans in the tests that call this helper are in widget pixels,
    // so they depend on this 500 by 400 size.
    chart.resize(500, 400);
    chart.addSeries(QStringLiteral("a"), Qt::red, QColor());
    QList<double> x, y;
    // The value climbs with the step and falls back after nine: step 9 gives 9, step 10 gives 0,
    // and step 100 ends on 0.
    for (int i = 0; i <= 100; ++i) x.append(i), y.append(i % 10);
    chart.appendPoints(0, x, y);
    chart.fitLeftAxis();
    chart.replot();
    chart.show();
}

}  // namespace

// QtTest runs the private slots one by one, and each test slot builds its own chart, so no zoom or
// series state carries over. Series are addressed by the index they got when added, counting from
// 0.
class LineChartTest : public QObject {
    Q_OBJECT
private slots:
    // Draws the plot into an image without showing the chart and looks for the colours there.
    // Series 0 has separate line and legend colours. Series 1 passes an invalid QColor() as its
    // legend colour, for which the line colour has to step in.
    void legendIconTakesTheLegendColour() {
        LineChart chart;
        chart.resize(400, 300);
        // Line and legend colours that appear nowhere else.
        chart.addSeries(QStringLiteral("Ice   "), QColor(0xFF, 0x80, 0x80),
                        QColor(0x12, 0x34, 0x56));
        chart.addSeries(QStringLiteral("SWnet"), QColor(0x65, 0x43, 0x21), QColor());
        // Only series 0 gets points. Series 1 draws no line, so its colour can reach the image
        // only through the legend.
        chart.appendPoints(0, {1, 2, 3}, {1, 2, 3});
        chart.replot();
        QCOMPARE(chart.legendColour(1), QColor(0x65, 0x43, 0x21));
        QImage image(chart.size(), QImage::Format_RGB32);
        chart.plotWidget()->render(&image);
        QVERIFY(has_colour(image, QColor(0x12, 0x34, 0x56)));
        QVERIFY(has_colour(image, QColor(0xFF, 0x80, 0x80)));
        QVERIFY(has_colour(image, QColor(0x65, 0x43, 0x21)));
    }

    // Worked numbers: 10 to 20 is 10 wide, 4 % of that is 0.4, giving 9.6 to 20.4. With the second
    // series active the values run from -100 to 500, 600 wide, so 24 is added at both ends.
    void axisFitWidensTheActiveRangeByFourPercent() {
        LineChart chart;
        chart.addSeries(QStringLiteral("a"), Qt::red, QColor());
        chart.addSeries(QStringLiteral("b"), Qt::blue, QColor());
        chart.appendPoints(0, {1, 2}, {10, 20});
        chart.appendPoints(1, {1, 2}, {-100, 500});
        // A series that is switched off must not stretch the axis, although it keeps its points
        // for when it is switched on again.
        chart.setSeriesActive(1, false);
        chart.fitLeftAxis();
        QVERIFY(!chart.leftAxisAutomatic());
        QCOMPARE(chart.leftAxisRange(), std::make_pair(9.6, 20.4));
        chart.setSeriesActive(1, true);
        chart.fitLeftAxis();
        QCOMPARE(chart.leftAxisRange(), std::make_pair(-124.0, 524.0));
        // The bottom axis spans the steps drawn.
        QCOMPARE(chart.bottomAxisRange(), std::make_pair(1.0, 2.0));
        // A flat line still gets an axis of some height.
        chart.clearAllPoints();
        // The series survive clearAllPoints(), so index 0 is still valid. A flat line has a width
        // of 0, and 4 % of 0 would leave the axis without height. The test asks only that 5 lies
        // strictly inside the range.
        chart.appendPoints(0, {1, 2}, {5, 5});
        chart.fitLeftAxis();
        QVERIFY(chart.leftAxisRange().first < 5 && chart.leftAxisRange().second > 5);
    }

    // Goes through the mouse gestures in order on one chart, comparing the bottom axis range after
    // them with the one saved at the start. The direction of a plain drag matters: to the right it
    // zooms in, to the left it resets.
    void dragZoomsInDragToTheLeftAndDoubleClickReset() {
        LineChart chart;
        show_saw_tooth(chart);
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const auto whole = chart.bottomAxisRange();
        QWidget* plot = chart.plotWidget();
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseMove(plot, QPoint(250, 200));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(250, 200));
        const auto zoomed = chart.bottomAxisRange();
        QVERIFY(zoomed.first > whole.first && zoomed.second < whole.second);
        // Shift and drag pans: the width of the range stays.
        QTest::mousePress(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 150));
        // Dragging 60 pixels to the right pulls the content along, so the lower end of the range
        // moves to smaller steps.
        QTest::mouseMove(plot, QPoint(260, 150));
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(260, 150));
        const auto panned = chart.bottomAxisRange();
        QVERIFY(panned.first < zoomed.first);
        // Both ends are shifted in floating point, so the widths are compared with a small
        // tolerance instead of exactly.
        QVERIFY(qAbs((panned.second - panned.first) - (zoomed.second - zoomed.first)) < 1e-9);
        // Dragging towards the left shows the whole chart again.
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(plot, QPoint(200, 100));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(200, 100));
        QCOMPARE(chart.bottomAxisRange(), whole);
        chart.setBackground(Qt::white);
        // Zooms in again first, since on a chart already showing the whole range the double click
        // would have nothing to undo.
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseMove(plot, QPoint(250, 200));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(250, 200));
        QTest::mouseDClick(plot, Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(chart.bottomAxisRange(), whole);
    }

    // Scans the widget in 2-pixel strides instead of working out where the axes place a point, so
    // the test doesn't depend on margins or legend size.
    void readOutNamesTheNearestPoint() {
        LineChart chart;
        chart.resize(500, 400);
        chart.addSeries(QStringLiteral("Surface"), Qt::red, QColor());
        chart.addSeries(QStringLiteral("Mean       "), Qt::blue, QColor());
        chart.appendPoints(0, {1, 2, 3}, {10, 20, 30});
        // This series shares the steps of the first one, so "step 2," alone could also match here.
        // That is why the scan checks for the name "Surface" too.
        chart.appendPoints(1, {1, 2, 3}, {0, 0, 0});
        chart.fitLeftAxis();
        chart.replot();
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        // Find the pixel of the point (2, 20) by scanning for the read-out.
        QString found;
        for (int px = 0; px < 500 && found.isEmpty(); px += 2)
            for (int py = 0; py < 400 && found.isEmpty(); py += 2) {
                const QString text = chart.readOutAt(QPoint(px, py));
                if (text.contains("step 2,") && text.startsWith("Surface")) found = text;
            }
        QCOMPARE(found, QStringLiteral("Surface: step 2, value 20"));
        QVERIFY(chart.readOutAt(QPoint(-500, -500)).isEmpty());
    }

    // Order matters: find a place with a read-out, show it, zoom to clear it, reset the zoom so
    // that the place has its point again, then show it once more before the mouse leaves.
    void readOutGoesWhenTheChartZoomsOrTheMouseLeaves() {
        LineChart chart;
        show_saw_tooth(chart);
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QWidget* plot = chart.plotWidget();
        // A place with a point under the mouse.
        QPoint over;
        // QPoint() is (0, 0) and counts as null, which serves as "nothing found yet" and ends both
        // loops once a place is set.
        for (int px = 0; px < 500 && over.isNull(); px += 2)
            for (int py = 0; py < 400 && over.isNull(); py += 2)
                if (!chart.readOutAt(QPoint(px, py)).isEmpty()) over = QPoint(px, py);
        QVERIFY(!over.isNull());
        const auto move_to = [plot](const QPoint& at) {
            // No button is held, so this is a hover and not a drag. sendEvent() delivers before it
            // returns, so the read-out can be checked straight afterwards.
            QMouseEvent move(QEvent::MouseMove, QPointF(at), plot->mapToGlobal(QPointF(at)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(plot, &move);
        };
        move_to(over);
        QVERIFY(!chart.readOutText().isEmpty());
        // Zoomed with the wheel: the read-out would name a point no longer there.
        QWheelEvent wheel(QPointF(250, 200), plot->mapToGlobal(QPointF(250, 200)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
        QVERIFY(chart.readOutText().isEmpty());
        // Without the reset the spot in `over` could lie over a different part of the data,
        // perhaps with no point near it.
        chart.resetZoom();
        move_to(over);
        QVERIFY(!chart.readOutText().isEmpty());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(plot, &leave);
        QVERIFY(chart.readOutText().isEmpty());
    }

    // Line, marker and event series share one run of indices, here 0, 1 and 2. The same index
    // picks the entry in the plot's legend, which the clicks below rely on.
    void legendGreysHiddenSeriesAndSwitchesMarkers() {
        LineChart chart;
        chart.resize(500, 400);
        const int line = chart.addSeries(QStringLiteral("Mean"), Qt::blue, QColor());
        const int marks = chart.addMarkerSeries(QStringLiteral("Obs."), Qt::red);
        const int events = chart.addEventSeries(QStringLiteral("Obs. ice on"), Qt::blue);
        chart.appendPoints(line, {1, 2, 3}, {1, 2, 3});
        chart.appendPoints(marks, {2}, {2.5});
        chart.setEventSteps(events, {2.5});
        chart.replot();
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const QColor shown = chart.legendTextColour(line);
        chart.setSeriesActive(line, false);
        chart.replot();
        QVERIFY(chart.legendTextColour(line) != shown);
        chart.setSeriesActive(line, true);
        QCOMPARE(chart.legendTextColour(line), shown);
        // A real click on the markers' legend entry switches them off, and on again.
        auto* plot = qobject_cast<QCustomPlot*>(chart.plotWidget());
        QVERIFY(plot);
        QSignalSpy toggled(&chart, &LineChart::seriesToggled);
        // The entry's rectangle is known only once the plot has been laid out, hence the replot
        // and the wait for exposure before this.
        const QPoint entry = plot->legend->item(marks)->rect().center();
        QTest::mouseClick(plot, Qt::LeftButton, {}, entry);
        QVERIFY(!chart.isSeriesActive(marks));
        // One click must send exactly one signal, so a listener doesn't switch the series twice.
        QCOMPARE(toggled.size(), 1);
        QTest::mouseClick(plot, Qt::LeftButton, {}, entry);
        QVERIFY(chart.isSeriesActive(marks));
        // Event lines follow their series.
        const QPoint event_entry = plot->legend->item(events)->rect().center();
        QTest::mouseClick(plot, Qt::LeftButton, {}, event_entry);
        QVERIFY(!chart.isSeriesActive(events));
        // Event lines are plot items and not graphs. With a single event step, item 0 is the line
        // at 2.5.
        QVERIFY(!plot->item(0)->visible());
        // Markers count for the axis ranges, event lines do not.
        chart.setSeriesActive(events, true);
        chart.fitLeftAxis();
        QVERIFY(chart.leftAxisRange().second >= 3.0);
        // Switching the series off and on again leaves its steps untouched.
        QCOMPARE(chart.eventSteps(events), QList<double>({2.5}));
    }

    // Labels are read after a replot, because that is when the ticks are worked out anew. The
    // chart goes from plain step numbers to dates and back.
    void dateAxisLabelsStepsWithTheirDates() {
        LineChart chart;
        chart.resize(600, 300);
        chart.addSeries(QStringLiteral("a"), Qt::red, QColor());
        QList<double> x, y;
        // Step 1 falls on the calendar's start itself, so 49 steps span 48 intervals: 48 * 1800 s
        // = 86400 s, one full day.
        for (int i = 1; i <= 49; ++i) x.append(i), y.append(i);
        chart.appendPoints(0, x, y);
        chart.replot();
        const QStringList plain = chart.bottomTickLabels();
        QVERIFY(!plain.join(' ').contains('-'));
        // Half-hourly steps from 2021-06-30 12:00: the 49 steps end on 1 July at 12:00.
        chart.setCalendar({quarn::parse_user_date(QStringLiteral("2021-06-30 12:00")), 1800});
        chart.replot();
        const QString labels = chart.bottomTickLabels().join('|');
        QVERIFY2(labels.contains("2021-06-30") && labels.contains("2021-07-01"),
                 qPrintable(labels));
        // An empty calendar turns the dates off again.
        chart.setCalendar({});
        chart.replot();
        QVERIFY(!chart.bottomTickLabels().join(' ').contains("2021"));
    }

    // Supplies the rows for the test of the same name without "_data". The column names must match
    // those in its QFETCH lines. A start at midnight expects just the date, while one at 12:00
    // expects the time on a second line.
    void theFirstStepOnADateTickKeepsItsLabel_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<double>("step_seconds");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("label");
        // Steps starting on a round date, as a flux chart without markers spans them.
        QTest::newRow("daily") << "2015-06-01 00:00" << 86400.0 << 6 << "2015-06-01";
        QTest::newRow("hourly") << "2015-01-01 00:00" << 3600.0 << 48 << "2015-01-01";
        QTest::newRow("half-hourly") << "2021-06-30 12:00" << 1800.0 << 49 << "2021-06-30\n12:00";
        // 2015 is not a leap year: 365 * 24 = 8760 hourly steps, and twice that, 17520, for
        // half-hours.
        QTest::newRow("a year hourly") << "2015-01-01 00:00" << 3600.0 << 8760 << "2015-01-01";
        QTest::newRow("a year half-hourly")
            << "2015-01-01 00:00" << 1800.0 << 17520 << "2015-01-01";
        // Ten years from 2001 include the leap days of 2004 and 2008: 3650 + 2 = 3652.
        QTest::newRow("ten years daily") << "2001-01-01 00:00" << 86400.0 << 3652 << "2001-01-01";
    }
    void theFirstStepOnADateTickKeepsItsLabel() {
        QFETCH(QString, first);
        QFETCH(double, step_seconds);
        QFETCH(int, steps);
        QFETCH(QString, label);
        LineChart chart;
        chart.resize(600, 300);
        chart.addSeries(QStringLiteral("a"), Qt::red, QColor());
        QList<double> x, y;
        for (int i = 1; i <= steps; ++i) x.append(i), y.append(i);
        chart.appendPoints(0, x, y);
        chart.setCalendar({quarn::parse_user_date(first), step_seconds});
        chart.replot();
        // The first tick within the axis range (ticks outside it are not drawn) is step 1.
        const QCPAxis* axis = chart.findChild<QCustomPlot*>()->xAxis;
        QStringList shown;
        // Stays -1 if no tick lies within the range, which the failure message then shows.
        double first_key = -1;
        for (int i = 0; i < axis->tickVector().size(); ++i) {
            // Positions and labels are parallel lists, so a skipped tick skips its label as well.
            if (!axis->range().contains(axis->tickVector()[i])) continue;
            if (shown.isEmpty()) first_key = axis->tickVector()[i];
            shown << axis->tickVectorLabels()[i];
        }
        // The lower end is printed with 17 digits, so a rounding error too small to see otherwise,
        // yet enough to push the tick at step 1 out of the range, shows in the message.
        QVERIFY2(
            !shown.isEmpty() && shown.first().startsWith(label),
            qPrintable(
                QStringLiteral("%1 from %2: ").arg(first_key).arg(axis->range().lower, 0, 'g', 17) +
                shown.join('|')));
        // QCOMPARE compares doubles with a relative tolerance, so slight rounding between dates
        // and steps is accepted.
        QCOMPARE(first_key, 1.0);
    }

    // Checks what a reduced series must keep: the highest and lowest values, the first and last
    // steps, and the order of the steps. Marker series and short series must keep all their
    // points.
    void manyPointsAreReducedWithoutLosingExtremes() {
        LineChart chart;
        chart.resize(500, 300);
        chart.addSeries(QStringLiteral("a"), Qt::red, QColor());
        const int marks = chart.addMarkerSeries(QStringLiteral("obs"), Qt::blue);
        constexpr int n = 200000;
        QList<double> x, y;
        for (int i = 1; i <= n; ++i) x.append(i), y.append(std::sin(i / 500.0));
        // Index i holds step i + 1, so the spike is at step 123457 and lands in the second part
        // appended, while the dip at step 7778 lands in the first.
        y[123456] = 50;  // one spike up and one down, far from any column edge
        y[7777] = -40;
        chart.expectPoints(1, n, n);
        // In two parts, as DISPLAY adds its slices.
        chart.appendPoints(0, x.mid(0, 100000), y.mid(0, 100000));
        chart.appendPoints(0, x.mid(100000), y.mid(100000));
        chart.appendPoints(marks, x.mid(0, 10), y.mid(0, 10));  // markers are never reduced
        // The limit is 4 * 2048 + 8 = 8200 points for 200000 appended.
        QVERIFY2(chart.pointCount(0) <= 4 * 2048 + 8,
                 qPrintable(QString::number(chart.pointCount(0))));
        QCOMPARE(chart.pointCount(marks), 10);
        double top = -1e9, bottom = 1e9, previous = 0;
        for (int i = 0; i < chart.pointCount(0); ++i) {
            const QPointF p = chart.point(0, i);
            // Equal neighbours are allowed, but a step back would make the line run backwards, for
            // example where the two parts meet.
            QVERIFY(p.x() >= previous);
            previous = p.x();
            top = std::max(top, p.y());
            bottom = std::min(bottom, p.y());
        }
        QCOMPARE(top, 50.0);
        QCOMPARE(bottom, -40.0);
        QCOMPARE(chart.point(0, 0).x(), 1.0);
        QCOMPARE(chart.point(0, chart.pointCount(0) - 1).x(), double(n));
        // Few points are all kept.
        chart.clearAllPoints();
        chart.expectPoints(1, 3, 3);
        chart.appendPoints(0, {1, 2, 3}, {1, 5, 2});
        QCOMPARE(chart.pointCount(0), 3);
    }

    // Recognises the written files by their first bytes. The first case saves a BMP under a .png
    // name, so the format argument has to win over the file's ending.
    void savesBmpPngAndPdf() {
        QTemporaryDir dir;
        LineChart chart;
        chart.resize(300, 200);
        chart.addSeries(QStringLiteral("a"), Qt::red, QColor());
        chart.appendPoints(0, {1, 2}, {1, 2});
        chart.replot();
        struct Case {
            LineChart::ImageFormat format;
            const char* name;
            QByteArray magic;
        };
        for (const Case& c : {Case{LineChart::ImageFormat::Bmp, "c.png", "BM"},
                              Case{LineChart::ImageFormat::Png, "c2.png", "\x89PNG"},
                              Case{LineChart::ImageFormat::Pdf, "c.pdf", "%PDF"}}) {
            QVERIFY(chart.save(dir.filePath(c.name), c.format));
            QFile f(dir.filePath(c.name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll().startsWith(c.magic), c.name);
        }
        // The folder "missing" doesn't exist, so save() must report the failure by returning
        // false.
        QVERIFY(!chart.save(dir.filePath("missing/c.bmp"), LineChart::ImageFormat::Bmp));
    }
};

// Provides main() with the application object that widgets need. The .moc include belongs with it,
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(LineChartTest)
#include "line_chart_test.moc"
