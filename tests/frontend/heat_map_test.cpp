// The depth-time temperature chart: its colours against the model's profile function on a
// small synthetic run, the mixed layer and ice over it, the observed profiles coloured on the
// same scale, the read-out, saving, and its page beside the line charts.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cmath>

#include "frontend/Quarn/RunAndResults.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "frontend/charts/HeatMapChart.h"
#include "frontend/charts/HeatMapWindow.h"
#include "frontend/charts/ProfileWindow.h"
#include "frontend/widgets/UserDialogs.h"
#include "model/physics/temperature_profile.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// Twenty lines of a 10 m lake: the mixed layer at 20 C down to h = 2 + line / 5 m over a
// bottom at 4 C, shape factor 0.5 (so the column mean of line s is
// (h 20 + (10 - h) 12) / 10); ice of 0.2 m on lines 1 to 5.
constexpr double lake_depth = 10.0;
double ml_depth(int line) { return 2.0 + line / 5.0; }
double column_mean(int line) {
    return (ml_depth(line) * 20.0 + (lake_depth - ml_depth(line)) * 12.0) / lake_depth;
}

void write_synthetic_run(const RunFolder& folder) {
    QByteArray t =
        "           step    Surfmod   Meanmod    Botmod   Botsedmax MixedLayer  Ice Tempr\r\n";
    QByteArray d = "      step   Mixlayer      Ice      Snow    Botsedmax\r\n";
    for (int s = 1; s <= 20; ++s) {
        t += QByteArray::number(s) + " 20.00 " + QByteArray::number(column_mean(s), 'f', 2) +
             " 4.00 4.00 20.00 0.00\r\n";
        d += QByteArray::number(s) + " " + QByteArray::number(ml_depth(s), 'f', 2) + " " +
             (s <= 5 ? "0.20" : "0.00") + " 0.00 5.00\r\n";
    }
    folder.write(QStringLiteral("Temperature.txt"), t);
    folder.write(QStringLiteral("Depth.txt"), d);
    folder.write(QStringLiteral("Flux.txt"), "step LW Sensible Latent Total SW\r\n1 0 0 0 0 0\r\n");
    folder.write(QStringLiteral("obs.csv"), "step,depth_m,temp_C\n10,1,20\n10,9.5,12\n15,6,4\n");
}

int colour_distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

}  // namespace

class HeatMapTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RunFolder> folder_;
    std::unique_ptr<quarn::ScopedRecordingDialogs> dialogs_;
    std::unique_ptr<TForm1> window_;

    quarn::HeatMapChart* displayed() {
        folder_ = std::make_unique<RunFolder>();
        write_synthetic_run(*folder_);
        dialogs_ = std::make_unique<quarn::ScopedRecordingDialogs>();
        window_ = std::make_unique<TForm1>();
        window_->findChild<QTabWidget*>(QStringLiteral("PageControl3"))->setCurrentIndex(1);
        window_->findChild<TextSpinBox*>(QStringLiteral("SpinEdit2"))
            ->setText(QStringLiteral("10"));
        window_->findChild<QLineEdit*>(QStringLiteral("ObsTemperature"))
            ->setText(folder_->path(QStringLiteral("obs.csv")));
        window_->show();
        window_->findChild<QPushButton*>(QStringLiteral("SpeedButton7"))->click();  // DISPLAY
        window_->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        return window_->runPanel()->heatMap();
    }

private slots:
    void cleanup() {
        window_.reset();
        dialogs_.reset();
        folder_.reset();
    }

    void coloursFollowTheProfileFunction() {
        quarn::HeatMapChart* map = displayed();
        QVERIFY2(dialogs_->recorder.texts().isEmpty(),
                 qPrintable(dialogs_->recorder.texts().join('|')));
        const quarn::TemperatureGrid& grid = map->grid();
        QCOMPARE(grid.columns, 20);  // fewer lines than pixels: one column a line
        QVERIFY(grid.rows > 50);
        QCOMPARE(grid.lake_depth_m, lake_depth);
        for (int line : {1, 7, 13, 20})
            for (double z : {0.5, 2.5, 4.0, 6.3, 8.8, 9.9}) {
                const double expected =
                    quarn::column_temperature(20.0, 4.0, 0.5, ml_depth(line), lake_depth, z);
                // The cell holding (line, z) shows the profile at its row's middle depth.
                const int row =
                    std::min(static_cast<int>(z / lake_depth * grid.rows), grid.rows - 1);
                const double cell_expected = quarn::column_temperature(
                    20.0, 4.0, 0.5, ml_depth(line), lake_depth, grid.row_depth(row));
                QVERIFY2(std::abs(grid.value(line - 1, row) - cell_expected) < 0.02,
                         qPrintable(QStringLiteral("line %1, %2 m: %3, expected %4")
                                        .arg(line)
                                        .arg(z)
                                        .arg(grid.value(line - 1, row))
                                        .arg(cell_expected)));
                QCOMPARE(map->colourAt(line, z), map->colourOf(grid.value(line - 1, row)));
                // Within the row's band the profile changes little: the colour is the
                // profile's at that very depth, nearly.
                QVERIFY(colour_distance(map->colourAt(line, z), map->colourOf(expected)) < 60);
            }
        // Warm above, cold below: two different colours.
        QVERIFY(colour_distance(map->colourAt(10, 1.0), map->colourAt(10, 9.9)) > 150);
        render(*map, QStringLiteral("heat_map_synthetic.png"));
    }

    void observedPointsShareTheScaleAndTheReadOutTellsBoth() {
        quarn::HeatMapChart* map = displayed();
        QCOMPARE(map->observedPointCount(), 3);
        // The observed 20 C at 1 m on line 10 matches the model: the same colour (within a
        // band of the points' scale); the observed 4 C at 6 m on line 15 does not.
        QVERIFY(colour_distance(map->observedColour(0), map->colourAt(10, 1.0)) < 40);
        QVERIFY(colour_distance(map->observedColour(2), map->colourAt(15, 6.0)) > 150);
        const QString text = map->readOut(10, 1.0);
        QVERIFY2(text.contains(QLatin1String("step 10")) &&
                     text.contains(QLatin1String("model 20.00")) &&
                     text.contains(QLatin1String("observed 20.00")),
                 qPrintable(text));
        QVERIFY(map->readOut(10, 11.0).isEmpty());  // below the bottom
    }

    void savesPngAndPdf() {
        quarn::HeatMapChart* map = displayed();
        QVERIFY(map->save(folder_->path(QStringLiteral("map.png"))));
        QVERIFY(folder_->read(QStringLiteral("map.png")).startsWith("\x89PNG"));
        QVERIFY(map->save(folder_->path(QStringLiteral("map.pdf"))));
        QVERIFY(folder_->read(QStringLiteral("map.pdf")).startsWith("%PDF"));
    }

    void inDetailsOpensAWindowForAnInterval() {
        quarn::HeatMapChart* map = displayed();
        auto* details = map->findChild<QPushButton*>(QStringLiteral("DetailsButton"));
        QVERIFY(details);
        details->click();
        const auto windows =
            window_->findChildren<quarn::HeatMapWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(windows.size(), 1);
        QPointer<quarn::HeatMapWindow> w = windows[0];
        QVERIFY(w->isVisible());
        QCOMPARE(w->chart()->grid().last_line, 20L);  // drawn at once, the whole run
        w->lowerBound()->setText(QStringLiteral("5"));
        w->upperBound()->setText(QStringLiteral("10"));
        w->findChild<QPushButton*>(QStringLiteral("HeatMapDraw"))->click();
        QCOMPARE(w->chart()->grid().first_line, 5L);
        QCOMPARE(w->chart()->grid().columns, 6);
        QCOMPARE(w->chart()->observedPointCount(), 2);  // the profile of line 10
        QCOMPARE(w->chart()->colourAt(7, 1.0), map->colourAt(7, 1.0));
        render(*w, QStringLiteral("heat_map_window_interval.png"));
        w->lowerBound()->setText(QStringLiteral("12"));
        w->findChild<QPushButton*>(QStringLiteral("HeatMapDraw"))->click();
        QCOMPARE(dialogs_->recorder.texts(), QStringList{QStringLiteral("invalid interval!")});
        w->findChild<QPushButton*>(QStringLiteral("HeatMapClose"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);  // freed on close
    }

    void theProfileWindowSetsTheModelAgainstTheObservationsOfADate() {
        displayed();
        auto* button = window_->findChild<QPushButton*>(QStringLiteral("Profile"));
        QVERIFY(button);
        button->click();
        const auto windows =
            window_->findChildren<quarn::ProfileWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(windows.size(), 1);
        QPointer<quarn::ProfileWindow> w = windows[0];
        QVERIFY(w->isVisible());
        // The observation dates to choose from: lines 10 and 15, the first shown.
        QCOMPARE(w->lines(), (std::vector<long>{10, 15}));
        QCOMPARE(w->dateChoice()->count(), 2);
        QCOMPARE(w->dateChoice()->itemText(1), QStringLiteral("step 15"));
        QCOMPARE(w->shownLine(), 10L);
        // The modelled profile is the profile function's, bending at the mixed-layer depth.
        const quarn::TemperatureProfile& p = w->modelled();
        QVERIFY(p.depth_m.size() > 100);
        QCOMPARE(p.depth_m.front(), 0.0);
        QCOMPARE(p.depth_m.back(), lake_depth);
        QVERIFY(std::find(p.depth_m.begin(), p.depth_m.end(), ml_depth(10)) != p.depth_m.end());
        for (std::size_t i = 0; i < p.depth_m.size(); ++i) {
            const double expected =
                quarn::column_temperature(20.0, 4.0, 0.5, ml_depth(10), lake_depth, p.depth_m[i]);
            QVERIFY2(std::abs(p.celsius[i] - expected) < 0.02,
                     qPrintable(QStringLiteral("%1 m: %2, expected %3")
                                    .arg(p.depth_m[i])
                                    .arg(p.celsius[i])
                                    .arg(expected)));
        }
        QCOMPARE(w->observedShown().size(), std::size_t{2});
        // The read-out scores this profile: 20 C at 1 m agrees, 12 C at 9.5 m does not.
        const double d =
            quarn::column_temperature(20.0, 4.0, 0.5, ml_depth(10), lake_depth, 9.5) - 12.0;
        const QString expected = QStringLiteral("n 2, bias %1 C, RMSE %2 C")
                                     .arg(d / 2, 0, 'f', 2)
                                     .arg(std::sqrt(d * d / 2), 0, 'f', 2);
        QVERIFY2(w->readOut()->text().contains(expected),
                 qPrintable(w->readOut()->text() + " / " + expected));
        render(*w, QStringLiteral("profile_window.png"));

        // Another date from the list: its model and its one observation.
        w->dateChoice()->setCurrentIndex(1);
        QCOMPARE(w->shownLine(), 15L);
        QCOMPARE(w->observedShown().size(), std::size_t{1});
        QCOMPARE(w->observedShown()[0].depth_m, 6.0);
        QVERIFY(w->readOut()->text().contains(QLatin1String("step 15")));
        QVERIFY(w->save(folder_->path(QStringLiteral("profile.pdf"))));
        QVERIFY(folder_->read(QStringLiteral("profile.pdf")).startsWith("%PDF"));

        w->findChild<QPushButton*>(QStringLiteral("ProfileClose"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);  // freed on close
    }

    void theProfileWindowWantsDisplayFirst() {
        folder_ = std::make_unique<RunFolder>();
        dialogs_ = std::make_unique<quarn::ScopedRecordingDialogs>();
        window_ = std::make_unique<TForm1>();
        QVERIFY(!window_->runPanel()->openProfileWindow());
        QCOMPARE(dialogs_->recorder.texts(), QStringList{QStringLiteral("Press DISPLAY first!")});
    }

    void aLongRunIsReducedToThePixels() {
        quarn::ModelColumns m;
        m.lake_depth_m = 20;
        const long lines = 200000;
        for (long s = 1; s <= lines; ++s) {
            m.mixed_layer_temp_c.push_back(10 + 10 * std::sin(s / 1000.0));
            m.bottom_temp_c.push_back(4);
            m.thermocline_mean_c.push_back(7);
            m.mixed_layer_depth_m.push_back(5);
            m.ice_thickness_m.push_back(0);
        }
        const quarn::TemperatureGrid grid = quarn::temperature_grid(m, 1, lines, 640, 300);
        QCOMPARE(grid.columns, 640);
        QCOMPARE(grid.rows, 300);
        QCOMPARE(grid.column_line.front(), 1L + (lines / 640 - 1) / 2);
        QVERIFY(grid.column_line.back() <= lines);
        for (int c = 1; c < grid.columns; ++c)
            QVERIFY(grid.column_line[c] > grid.column_line[c - 1]);
        // An interval outside the run is empty.
        QCOMPARE(quarn::temperature_grid(m, lines + 1, lines + 10, 640, 300).columns, 0);
    }
};

QTEST_MAIN(HeatMapTest)
#include "heat_map_test.moc"
