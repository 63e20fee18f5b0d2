// Observations on the charts: the files named on the "Result  viewer" tab and kept in
// "QuarnEnv.ini", their markers and the skill read-out after DISPLAY and DRAW, the legend
// switches, and the dates of the first record on the time axes and in the interval boxes.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QtTest>

#include "frontend/Quarn/ObservationPanel.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/ResultViewer.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "frontend/charts/DetailWindows.h"
#include "frontend/core/ObservationSettings.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// Series indices of the markers: after the line series of each chart.
constexpr int summary_mixed_obs = 6;
constexpr int summary_bottom_obs = 7;
constexpr int depth_ice_on = 4;
constexpr int depth_ice_off = 5;
constexpr int depth_ice_obs = 6;

// The six-step run of tests/data/observations on a 10 m lake with daily steps, and its
// observation files, named on the viewer tab as a user would.
void prepare(RunFolder& folder, TForm1& window, const QString& first_record = QString()) {
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt", "obs_profiles.csv",
                             "obs_ice.csv", "obs_ice_thickness.csv"}) {
        QFile::remove(folder.path(QString::fromLatin1(name)));
        QVERIFY(QFile::copy(QStringLiteral(QUARN_TEST_DATA_DIR "/observations/") + name,
                            folder.path(QString::fromLatin1(name))));
    }
    window.findChild<TextSpinBox*>("SpinEdit2")->setText(QStringLiteral("10"));
    window.findChild<QLineEdit*>("Edit16")->setText(QStringLiteral("1440"));
    window.findChild<QLineEdit*>("Edit2")->setText(QStringLiteral("6"));
    for (const auto& [box, file] :
         {std::pair{"ObsTemperature", "obs_profiles.csv"}, std::pair{"ObsIce", "obs_ice.csv"},
          std::pair{"ObsIceThickness", "obs_ice_thickness.csv"}}) {
        auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(box));
        QVERIFY(edit);
        edit->setText(QString::fromLatin1(file));
        emit edit->editingFinished();
    }
    auto* date = window.findChild<QLineEdit*>("FirstRecord");
    date->setText(first_record);
    emit date->editingFinished();
}

QList<double> xs(const quarn::LineChart* chart, int series) {
    QList<double> out;
    for (int i = 0; i < chart->pointCount(series); ++i) out.append(chart->point(series, i).x());
    return out;
}

}  // namespace

class ObservationsTest : public QObject {
    Q_OBJECT
private slots:
    void displayDrawsTheMarkersAndTheSkillOfTheWholeRun() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window);
        window.runPanel()->SpeedButton7Click();
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));

        quarn::LineChart* t = chart(window, "Chart2");
        QCOMPARE(t->seriesTitle(summary_mixed_obs), QStringLiteral("Obs. mixed layer"));
        // Surface (steps 1, 2) and mixed-layer (steps 2, 3) observations beside the mixed
        // layer; the 9.5 m ones at the bottom; the step 99 one lies beyond the run.
        QCOMPARE(xs(t, summary_mixed_obs), QList<double>({1, 2, 2, 3}));
        QCOMPARE(xs(t, summary_bottom_obs), QList<double>({2, 3}));
        QCOMPARE(t->point(summary_bottom_obs, 0).y(), 5.0);
        quarn::LineChart* d = chart(window, "Chart3");
        QCOMPARE(d->eventSteps(depth_ice_on), QList<double>({3}));
        QCOMPARE(d->eventSteps(depth_ice_off), QList<double>({6}));
        QCOMPARE(d->point(depth_ice_obs, 0).y(), 0.15);  // 15 cm on a chart in metres

        const QString skill = window.runPanel()->skillText();
        QVERIFY2(skill.contains("Surface: n 2, bias 0.00 C, RMSE 1.00 C"), qPrintable(skill));
        QVERIFY(skill.contains("Bottom: n 2, bias -0.50 C, RMSE 0.71 C"));
        QVERIFY(skill.contains("Ice dates: n 2, errors [1.0, 0.0] days"));
        auto* readout = window.findChild<QLabel*>("SkillReadOut");
        QVERIFY(readout);
        QVERIFY(!readout->isHidden());
        QCOMPARE(readout->accessibleName(), skill);

        // The choice is kept beside "par.inf".
        const quarn::ObservationSettings kept =
            quarn::read_observation_settings(folder.path("QuarnEnv.ini"));
        QCOMPARE(kept.temperature_file, QStringLiteral("obs_profiles.csv"));
        QCOMPARE(kept.ice_thickness_file, QStringLiteral("obs_ice_thickness.csv"));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QTabWidget*>("PageControl3")->setCurrentIndex(1);
        render(window, QStringLiteral("summary_temperature_with_observations.png"));
        window.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
        render(window, QStringLiteral("summary_depth_with_observations.png"));
    }

    void markersSwitchOffFromTheLegendAndTheViewerTab() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window);
        window.runPanel()->SpeedButton7Click();
        quarn::LineChart* t = chart(window, "Chart2");
        QVERIFY(t->isSeriesActive(summary_mixed_obs));
        const QColor shown_text = t->legendTextColour(summary_mixed_obs);
        t->clickLegendEntry(summary_mixed_obs);
        QVERIFY(!t->isSeriesActive(summary_mixed_obs));
        QVERIFY(t->legendTextColour(summary_mixed_obs) != shown_text);  // greyed
        t->clickLegendEntry(summary_mixed_obs);
        QVERIFY(t->isSeriesActive(summary_mixed_obs));
        // A line series is switched by the viewer's boxes, not by its legend entry.
        t->clickLegendEntry(0);
        QVERIFY(t->isSeriesActive(0));

        window.findChild<QCheckBox*>("ShowObservations")->setChecked(false);
        QVERIFY(!t->isSeriesActive(summary_mixed_obs));
        QVERIFY(!chart(window, "Chart3")->isSeriesActive(depth_ice_on));
        QVERIFY(!quarn::read_observation_settings(folder.path("QuarnEnv.ini")).show_observations);
    }

    void legendNamesMarkersOnlyWhenThereAreObservationsToShow() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window);
        const auto name_file = [&window](const char* box, const char* file) {
            auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(box));
            edit->setText(QString::fromLatin1(file));
            emit edit->editingFinished();
        };
        const auto markers = [](const quarn::LineChart* c) {
            QStringList out;
            for (const QString& title : c->legendEntries())
                if (title.startsWith(QLatin1String("Obs."))) out.append(title);
            return out;
        };
        quarn::LineChart* t = chart(window, "Chart2");
        quarn::LineChart* d = chart(window, "Chart3");
        // Before DISPLAY and after a DISPLAY without observation files: no marker entries.
        QCOMPARE(markers(t), QStringList());
        QCOMPARE(markers(d), QStringList());
        for (const char* box : {"ObsTemperature", "ObsIce", "ObsIceThickness"}) name_file(box, "");
        window.runPanel()->SpeedButton7Click();
        QCOMPARE(markers(t), QStringList());
        QCOMPARE(markers(d), QStringList());
        QCOMPARE(t->legendEntries().size(), 6);  // the line series keep theirs
        // Only the ice events: only their entries, on the depth chart.
        name_file("ObsIce", "obs_ice.csv");
        window.runPanel()->SpeedButton7Click();
        QCOMPARE(markers(t), QStringList());
        QCOMPARE(markers(d), QStringList({"Obs. ice on", "Obs. ice off"}));
        // Every file: every kind, after the line series and in series order.
        name_file("ObsTemperature", "obs_profiles.csv");
        name_file("ObsIceThickness", "obs_ice_thickness.csv");
        window.runPanel()->SpeedButton7Click();
        QCOMPARE(markers(t), QStringList({"Obs. mixed layer", "Obs. bottom"}));
        QCOMPARE(d->legendEntries().mid(4),
                 QStringList({"Obs. ice on", "Obs. ice off", "Obs. ice"}));
        // The files named no more: the entries go with the markers.
        for (const char* box : {"ObsTemperature", "ObsIce", "ObsIceThickness"}) name_file(box, "");
        window.runPanel()->SpeedButton7Click();
        QCOMPARE(markers(t), QStringList());
        QCOMPARE(markers(d), QStringList());
        name_file("ObsTemperature", "obs_profiles.csv");
        name_file("ObsIce", "obs_ice.csv");
        name_file("ObsIceThickness", "obs_ice_thickness.csv");
        window.runPanel()->SpeedButton7Click();
        // A detail window's interval without observations names none either.
        window.resultViewer()->BitBtn1Click();
        TT* tt = window.findChildren<TT*>().value(0);
        QVERIFY(tt);
        tt->lowerBound()->setText(QStringLiteral("4"));
        tt->upperBound()->setText(QStringLiteral("6"));
        tt->Panel4Click();
        QCOMPARE(markers(tt->chart()), QStringList());
        tt->lowerBound()->setText(QStringLiteral("1"));
        tt->Panel4Click();
        QCOMPARE(markers(tt->chart()), QStringList({"Obs. mixed layer", "Obs. bottom"}));
    }

    void aDetailSkillReadOutTakesRoomFromItsFirstDraw() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window);
        window.runPanel()->SpeedButton7Click();
        window.resultViewer()->BitBtn3Click();  // the Fluxes window
        TF* tf = window.findChildren<TF*>().value(0);
        QVERIFY(tf);
        auto* readout = tf->findChild<QLabel*>("SkillReadOut");
        QVERIFY(readout);
        // Before its DRAW: no empty strip under the chart, which takes the whole height.
        QVERIFY(readout->isHidden());
        QCOMPARE(tf->chart()->height(), tf->height());
        tf->Panel4Click();
        QVERIFY(!readout->isHidden());
        QVERIFY(!readout->text().isEmpty());
        QCOMPARE(tf->chart()->height() + readout->height(), tf->height());
    }

    void anIntervalDateFitsItsBox() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window, QStringLiteral("2020-02-27 00:00"));
        window.runPanel()->SpeedButton7Click();
        window.resultViewer()->BitBtn1Click();
        TT* tt = window.findChildren<TT*>().value(0);
        QVERIFY(tt);
        for (QLineEdit* box : {tt->lowerBound(), tt->upperBound()}) {
            box->setText(QStringLiteral("2020-12-31 23:30"));
            // The text's width against the room the box gives it (its frame and margins off).
            QStyleOptionFrame option;
            option.initFrom(box);
            const QRect room = box->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                                   .marginsRemoved(box->textMargins());
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) + 4 <= room.width(),
                     qPrintable(QStringLiteral("%1 px of text in %2 px")
                                    .arg(box->fontMetrics().horizontalAdvance(box->text()))
                                    .arg(room.width())));
        }
    }

    void detailWindowsShowTheObservationsAndSkillOfTheirInterval() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window);
        window.runPanel()->SpeedButton7Click();
        window.resultViewer()->BitBtn1Click();
        TT* tt = window.findChildren<TT*>().value(0);
        QVERIFY(tt);
        tt->lowerBound()->setText(QStringLiteral("2"));
        tt->upperBound()->setText(QStringLiteral("3"));
        tt->Panel4Click();
        const int mixed = static_cast<int>(tt->kind().series.size());
        QCOMPARE(xs(tt->chart(), mixed), QList<double>({2, 2, 3}));
        QCOMPARE(xs(tt->chart(), mixed + 1), QList<double>({2, 3}));
        QVERIFY2(tt->skillText().contains("Surface: n 1, bias -1.00 C, RMSE 1.00 C"),
                 qPrintable(tt->skillText()));
        QVERIFY(tt->skillText().contains("Thermocline mean: n 2, bias -1.37 C"));
        // The temperature window reads out the temperatures, the depth window the ice.
        QVERIFY(!tt->skillText().contains("Ice"));
        // The Surface line lies over the mixed layer here: it is drawn above it, dashed.
        QVERIFY(tt->chart()->isDrawnOnTop(0));
        QCOMPARE(tt->chart()->penStyle(0), Qt::DashLine);
        render(*tt, QStringLiteral("detail_TT_with_observations.png"));

        window.resultViewer()->BitBtn2Click();
        TD* td = window.findChildren<TD*>().value(0);
        td->Panel4Click();
        const int on = static_cast<int>(td->kind().series.size());
        QCOMPARE(td->chart()->eventSteps(on), QList<double>({3}));
        QCOMPARE(xs(td->chart(), on + 2), QList<double>({4, 5}));
        QVERIFY2(td->skillText().contains("Ice thickness: n 2, bias -2.5 cm, RMSE 3.5 cm"),
                 qPrintable(td->skillText()));
        QVERIFY(td->skillText().contains("Ice dates: n 2"));
        QVERIFY(!td->skillText().contains("Surface"));
        render(*td, QStringLiteral("detail_TD_with_observations.png"));
        // The second window steps off the first instead of covering it.
        QVERIFY(td->pos() != tt->pos());
    }

    void datesOnTheAxesTheReadOutAndTheInterval() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window, QStringLiteral("2020-02-27 00:00"));
        window.runPanel()->SpeedButton7Click();
        quarn::LineChart* t = chart(window, "Chart2");
        QVERIFY(t->calendar().has_dates());
        window.show();
        window.findChild<QTabWidget*>("PageControl3")->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        t->replot();
        const QStringList labels = t->bottomTickLabels();
        QVERIFY2(!labels.isEmpty() && labels.join(' ').contains("2020-0"),
                 qPrintable(labels.join('|')));
        render(window, QStringLiteral("summary_temperature_with_dates.png"));

        window.resultViewer()->BitBtn1Click();
        TT* tt = window.findChildren<TT*>().value(0);
        // Dates in the interval boxes: 28 February is step 2, 1 March (a leap year) step 4.
        tt->lowerBound()->setText(QStringLiteral("2020-02-28"));
        tt->upperBound()->setText(QStringLiteral("2020-03-01 00:00"));
        tt->Panel4Click();
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));
        QCOMPARE(xs(tt->chart(), 0), QList<double>({2, 3, 4}));
        // The read-out names the date of the step under the mouse.
        tt->show();
        QVERIFY(QTest::qWaitForWindowExposed(tt));
        QString found;
        QWidget* plot = tt->chart()->plotWidget();
        for (int x = 0; x < plot->width() && found.isEmpty(); x += 2)
            for (int y = 0; y < plot->height() && found.isEmpty(); y += 2) {
                const QString text = tt->chart()->readOutAt(QPoint(x, y));
                if (text.startsWith("Mean")) found = text;
            }
        QVERIFY2(found.contains(QRegularExpression("2020-0[23]-\\d\\d 00:00, step [234],")),
                 qPrintable(found));
        render(*tt, QStringLiteral("detail_TT_with_dates.png"));

        // Without the date everything is in steps again.
        auto* date = window.findChild<QLineEdit*>("FirstRecord");
        date->clear();
        emit date->editingFinished();
        window.runPanel()->SpeedButton7Click();
        QVERIFY(!t->calendar().has_dates());
        QCOMPARE(t->bottomAxisTitle(), QStringLiteral("Time step number    "));
        tt->lowerBound()->setText(QStringLiteral("2020-02-28"));
        tt->upperBound()->setText(QStringLiteral("6"));
        tt->Panel4Click();
        QCOMPARE(dialogs.recorder.texts().last(),
                 QStringLiteral("'2020-02-28' is not a valid integer value"));
        // A first record that is not a date is named and not kept.
        date->setText(QStringLiteral("1.3.2020"));
        emit date->editingFinished();
        QCOMPARE(dialogs.recorder.texts().last(),
                 QStringLiteral("First record: '1.3.2020' is not a date (yyyy-MM-dd HH:mm)"));
        QVERIFY(
            !quarn::read_observation_settings(folder.path("QuarnEnv.ini")).first_record.isValid());
    }
};

QTEST_MAIN(ObservationsTest)
#include "observations_test.moc"
