// The run's calendar from a lake.yaml beside "par.inf" (its start and offset), said on the
// viewer tab, and observation files with dates in place of steps, in our layout and the
// ensemble tooling's, which DISPLAY matches with the result lines as it does the step files.
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "frontend/charts/ProfileWindow.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// A lake.yaml that the lake configuration's reader accepts: the lake from par.inf's defaults,
// a meteorology file (one row is enough for the reader), a start on local time.
QByteArray lake_yaml(const char* start, const char* offset) {
    return QByteArray("time:\n  start: ") + start + "\n  utc_offset: " + offset +
           "\nforcing:\n  met: met.csv\n"
           "lake:\n  latitude: 43.1\n  lake_depth: 10\n  fetch: 5000\n  wind_height: 10\n"
           "  temperature_height: 2\n  water_albedo: 0.07\n  ice_albedo: 0.6\n"
           "initial:\n  initial_profile: 1\n  initial_ml_temp_c: 15\n"
           "  initial_bottom_temp_k: 280\n  initial_ml_depth: 3\n";
}

void name_file(TForm1& window, const char* box, const QString& file) {
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(box));
    QVERIFY(edit);
    edit->setText(file);
    emit edit->editingFinished();
}

// The six daily steps of tests/data/observations on a 10 m lake, its step files named.
void prepare(RunFolder& folder, TForm1& window, const QString& first_record) {
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt", "obs_profiles.csv",
                             "obs_ice.csv", "obs_ice_thickness.csv"}) {
        QFile::remove(folder.path(QString::fromLatin1(name)));
        QVERIFY(QFile::copy(QStringLiteral(QUARN_TEST_DATA_DIR "/observations/") + name,
                            folder.path(QString::fromLatin1(name))));
    }
    folder.write(QStringLiteral("met.csv"),
                 "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed,Rain,SurfPressure.Pa\n"
                 "2015-06-01 06:00,20,0,300,70,3,0,98700\n");
    window.findChild<TextSpinBox*>("SpinEdit2")->setText(QStringLiteral("10"));
    window.findChild<QLineEdit*>("Edit16")->setText(QStringLiteral("1440"));
    window.findChild<QLineEdit*>("Edit2")->setText(QStringLiteral("6"));
    name_file(window, "ObsTemperature", QStringLiteral("obs_profiles.csv"));
    name_file(window, "ObsIce", QStringLiteral("obs_ice.csv"));
    name_file(window, "ObsIceThickness", QStringLiteral("obs_ice_thickness.csv"));
    auto* date = window.findChild<QLineEdit*>("FirstRecord");
    date->setText(first_record);
    emit date->editingFinished();
}

// A step file with its steps turned into dates: line s at `first` + (s - 1) days, written
// with `stamp_offset` ("" for none: the run's offset applies), the header replaced; values of
// the column `scale_column` multiplied by `scale` (cm to m).
QByteArray dated_copy(const QString& step_file, const QDateTime& first_local, int offset_minutes,
                      const QString& stamp_offset, const QByteArray& header, int scale_column = -1,
                      double scale = 1.0) {
    QFile f(step_file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    QByteArray out = header + '\n';
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        QList<QByteArray> fields = lines[i].split(',');
        const int step = fields[0].toInt();
        const QDateTime t = first_local.addDays(step - 1);
        QString stamp = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + stamp_offset;
        if (stamp_offset == QLatin1String("Z"))  // the same instant written in UTC
            stamp =
                t.addSecs(-offset_minutes * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                QStringLiteral("Z");
        fields[0] = stamp.toLatin1();
        if (scale_column >= 0)
            fields[scale_column] = QByteArray::number(fields[scale_column].toDouble() * scale);
        out += fields.join(',') + '\n';
    }
    return out;
}

}  // namespace

class DatedObservationsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theFirstRecordComesFromLakeYamlWhenOneIsThere() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window, QStringLiteral("2020-01-01 00:00"));
        auto* box = window.findChild<QLineEdit*>("FirstRecord");
        auto* source = window.findChild<QLabel*>("FirstRecordSource");
        QVERIFY(source);

        // Without lake.yaml: the settings' date, and the window says so.
        window.runPanel()->SpeedButton7Click();
        QCOMPARE(window.runPanel()->calendar().first_record,
                 QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        QVERIFY2(source->text().contains("QuarnEnv.ini"), qPrintable(source->text()));
        QVERIFY(!box->isReadOnly());

        // A lake.yaml beside par.inf: its start on its own clock, the offset said.
        folder.write(QStringLiteral("lake.yaml"), lake_yaml("2015-06-01 00:00", "-6"));
        window.runPanel()->SpeedButton7Click();
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));
        QVERIFY2(source->text().startsWith("From lake.yaml"), qPrintable(source->text()));
        QCOMPARE(window.runPanel()->calendar().first_record,
                 QDateTime(QDate(2015, 6, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(box->text(), QStringLiteral("2015-06-01 00:00"));
        QVERIFY(box->isReadOnly());
        QVERIFY2(source->text().contains("lake.yaml") && source->text().contains("UTC-06:00"),
                 qPrintable(source->text()));
        QCOMPARE(box->accessibleDescription(), source->text());
        // The ini file keeps the user's own date, not lake.yaml's.
        emit box->editingFinished();
        QCOMPARE(quarn::read_observation_settings(folder.path("QuarnEnv.ini")).first_record,
                 QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QTabWidget*>("PageControl3")->setCurrentIndex(3);
        render(window, QStringLiteral("viewer_first_record_from_lake_yaml.png"));

        // A lake.yaml the reader refuses: its message (file, line) and the settings' date.
        folder.write(QStringLiteral("lake.yaml"), lake_yaml("2015-06-31 00:00", "-6"));
        window.runPanel()->SpeedButton7Click();
        QCOMPARE(window.runPanel()->calendar().first_record,
                 QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(box->text(), QStringLiteral("2020-01-01 00:00"));
        QVERIFY(!box->isReadOnly());
        QVERIFY2(source->text().contains("lake.yaml unreadable") &&
                     source->text().contains("lake.yaml:2"),
                 qPrintable(source->text()));

        // Gone again: the settings' date.
        QVERIFY(QFile::remove(folder.path("lake.yaml")));
        window.runPanel()->SpeedButton7Click();
        QVERIFY(source->text().contains("no lake.yaml"));
    }

    void datedObservationFilesLoadAsTheStepFilesDo() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        prepare(folder, window, QString());
        folder.write(QStringLiteral("lake.yaml"), lake_yaml("2015-06-01 00:00", "-6"));
        window.runPanel()->SpeedButton7Click();
        const QString by_steps = window.runPanel()->skillText();
        QVERIFY(by_steps.contains("Surface: n 2") && by_steps.contains("Ice thickness: n 2"));
        QVERIFY(by_steps.contains("Ice dates: n 2"));

        const QDateTime first(QDate(2015, 6, 1), QTime(0, 0), Qt::UTC);  // the run's clock
        const QString data = QStringLiteral(QUARN_TEST_DATA_DIR "/observations/");
        struct Layout {
            const char* name;
            QByteArray profiles, thickness;
        };
        const Layout layouts[] = {
            // Ours, stamps on the run's clock without an offset of their own.
            {"ours",
             dated_copy(data + "obs_profiles.csv", first, -360, "", "datetime,depth_m,temp_C"),
             dated_copy(data + "obs_ice_thickness.csv", first, -360, "", "datetime,total_ice_cm")},
            // Ours, the same instants in UTC.
            {"ours in UTC",
             dated_copy(data + "obs_profiles.csv", first, -360, "Z", "datetime,depth_m,temp_C"),
             dated_copy(data + "obs_ice_thickness.csv", first, -360, "Z", "datetime,total_ice_cm")},
            // The ensemble's, ice in metres.
            {"ensemble",
             dated_copy(data + "obs_profiles.csv", first, -360, "-06:00",
                        "datetime,Depth_meter,Water_Temperature_celsius"),
             dated_copy(data + "obs_ice_thickness.csv", first, -360, "-06:00",
                        "datetime,Ice_Height_meter", 1, 0.01)},
        };
        for (const Layout& layout : layouts) {
            folder.write(QStringLiteral("dated_profiles.csv"), layout.profiles);
            folder.write(QStringLiteral("dated_thickness.csv"), layout.thickness);
            folder.write(QStringLiteral("dated_ice.csv"),
                         dated_copy(data + "obs_ice.csv", first, -360, "", "datetime,event"));
            name_file(window, "ObsTemperature", QStringLiteral("dated_profiles.csv"));
            name_file(window, "ObsIce", QStringLiteral("dated_ice.csv"));
            name_file(window, "ObsIceThickness", QStringLiteral("dated_thickness.csv"));
            window.runPanel()->SpeedButton7Click();
            QVERIFY2(dialogs.recorder.texts().isEmpty(),
                     qPrintable(QString::fromLatin1(layout.name) + ": " +
                                dialogs.recorder.texts().join('|')));
            QCOMPARE(window.runPanel()->skillText(), by_steps);
        }
        // The profile window lists the dated observations' lines by their dates.
        quarn::ProfileWindow* profile = window.runPanel()->openProfileWindow();
        QVERIFY(profile);
        QCOMPARE(profile->lines(), (std::vector<long>{1, 2, 3}));
        QCOMPARE(profile->dateChoice()->itemText(1), QStringLiteral("2015-06-02 00:00 (step 2)"));
        profile->close();

        // A dated file without a date of the first record: named, the run shown all the same.
        QVERIFY(QFile::remove(folder.path("lake.yaml")));
        window.runPanel()->SpeedButton7Click();
        QCOMPARE(dialogs.recorder.texts().size(), 1);
        QVERIFY2(dialogs.recorder.texts().first().contains("dated_profiles.csv"),
                 qPrintable(dialogs.recorder.texts().first()));
        QVERIFY(window.runPanel()->skillText().isEmpty() ||
                !window.runPanel()->skillText().contains("Surface"));
    }
};

QTEST_MAIN(DatedObservationsWindowTest)
#include "dated_observations_window_test.moc"
