// The chart wrapper: legend colours, axis fit, zoom, pan, reset, read-out and saving.
#include <QtTest>

#include "frontend/charts/LineChart.h"

using quarn::LineChart;

namespace {

// Whether an image holds a pixel of exactly this colour.
bool has_colour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

}  // namespace

class LineChartTest : public QObject {
    Q_OBJECT
private slots:
    void legendIconTakesTheLegendColour() {
        LineChart chart;
        chart.resize(400, 300);
        // Line and legend colours that appear nowhere else.
        chart.addSeries(QStringLiteral("Ice   "), QColor(0xFF, 0x80, 0x80),
                        QColor(0x12, 0x34, 0x56));
        chart.addSeries(QStringLiteral("SWnet"), QColor(0x65, 0x43, 0x21), QColor());
        chart.appendPoints(0, {1, 2, 3}, {1, 2, 3});
        chart.replot();
        QCOMPARE(chart.legendColour(1), QColor(0x65, 0x43, 0x21));
        QImage image(chart.size(), QImage::Format_RGB32);
        chart.plotWidget()->render(&image);
        QVERIFY(has_colour(image, QColor(0x12, 0x34, 0x56)));
        QVERIFY(has_colour(image, QColor(0xFF, 0x80, 0x80)));
        QVERIFY(has_colour(image, QColor(0x65, 0x43, 0x21)));
    }

    void axisFitWidensTheActiveRangeByFourPercent() {
        LineChart chart;
        chart.addSeries(QStringLiteral("a"), Qt::red, QColor());
        chart.addSeries(QStringLiteral("b"), Qt::blue, QColor());
        chart.appendPoints(0, {1, 2}, {10, 20});
        chart.appendPoints(1, {1, 2}, {-100, 500});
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
        chart.appendPoints(0, {1, 2}, {5, 5});
        chart.fitLeftAxis();
        QVERIFY(chart.leftAxisRange().first < 5 && chart.leftAxisRange().second > 5);
    }

    void dragZoomsInDragToTheLeftAndDoubleClickReset() {
        LineChart chart;
        chart.resize(500, 400);
        chart.addSeries(QStringLiteral("a"), Qt::red, QColor());
        QList<double> x, y;
        for (int i = 0; i <= 100; ++i) x.append(i), y.append(i % 10);
        chart.appendPoints(0, x, y);
        chart.fitLeftAxis();
        chart.replot();
        chart.show();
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
        QTest::mouseMove(plot, QPoint(260, 150));
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(260, 150));
        const auto panned = chart.bottomAxisRange();
        QVERIFY(panned.first < zoomed.first);
        QVERIFY(qAbs((panned.second - panned.first) - (zoomed.second - zoomed.first)) < 1e-9);
        // Dragging towards the left shows the whole chart again.
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(plot, QPoint(200, 100));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(200, 100));
        QCOMPARE(chart.bottomAxisRange(), whole);
        chart.setBackground(Qt::white);
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseMove(plot, QPoint(250, 200));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(250, 200));
        QTest::mouseDClick(plot, Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(chart.bottomAxisRange(), whole);
    }

    void readOutNamesTheNearestPoint() {
        LineChart chart;
        chart.resize(500, 400);
        chart.addSeries(QStringLiteral("Surface"), Qt::red, QColor());
        chart.addSeries(QStringLiteral("Mean       "), Qt::blue, QColor());
        chart.appendPoints(0, {1, 2, 3}, {10, 20, 30});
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
        QVERIFY(!chart.save(dir.filePath("missing/c.bmp"), LineChart::ImageFormat::Bmp));
    }
};

QTEST_MAIN(LineChartTest)
#include "line_chart_test.moc"
