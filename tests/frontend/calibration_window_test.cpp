// The calibration window: the configuration it writes (read back by the calibration's own
// reader), the run in a console with its progress, the scores before and after, the report
// page, and "Use these values" with its confirmation. The program is a script standing in for
// quarn-calibrate, as the run-control tests do for the model.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "frontend/Calibration/CalibrationWindow.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "frontend/core/ParameterFileText.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/widgets/UserDialogs.h"
#include "model/calibrate/calibration_config.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// Prints progress as the calibration does, keeps the configuration it was given, and writes
// an output folder: the panel's "par.inf" with fetch, water albedo and the forcing file
// changed, the evaluation log of tests/data/calibration, a report page, the adjusted forcing.
QByteArray fake_calibration() {
    return "#!/bin/sh\n"
           "cp \"$1\" seen.yaml\n"
           "for i in 1 2 3 4; do echo \"$i/4 evaluations, 10 per second, best 1.2, 0.1 s left\"; "
           "done\n"
           "mkdir -p calibrated\n"
           "sed -e '8s/.*/3200\\r/' -e '9s/.*/0.0625\\r/' -e '20s/.*/adjusted_forcing.txt\\r/' "
           "par.inf > calibrated/par.inf\n"
           "cp \"" QUARN_TEST_DATA_DIR
           "/calibration/calibrated/evaluations.csv\" calibrated/\n"
           "echo '<html><body>report</body></html>' > calibrated/report.html\n"
           "cp forcing.txt calibrated/adjusted_forcing.txt\n"
           "echo 'output: calibrated'\n";
}

// The fake calibration, its report page with two warnings and the parameter table as the
// calibration writes them (entities, a choice's cell over two columns).
QByteArray fake_calibration_with_findings() {
    // The plain page is swapped for one with findings by an exact text match. If the echo line in
    // fake_calibration changes by one character, replace() finds nothing, the plain page stays and
    // the test sees no warnings.
    QByteArray program = fake_calibration();
    const QByteArray plain = "echo '<html><body>report</body></html>' > calibrated/report.html\n";
    // The quoted 'EOF' keeps the shell from expanding anything in the page. The second row has
    // nine cells for ten columns, because its "1, 2" cell counts twice.
    const QByteArray page =
        "cat > calibrated/report.html <<'EOF'\n"
        "<html><body><h2>Warnings</h2>\n"
        "<p class=\"warning\">Warning: bottom: the validation RMSE is higher after the "
        "calibration (1.2 &gt; 0.9)</p>\n"
        "<p class=\"warning\">Warning: fetch ends at its bound &quot;high&quot; (9990 of "
        "[200, 10000])</p>\n"
        "<table class=\"parameters\">\n<tr><th>parameter</th><th>unit</th><th>before</th>"
        "<th>best</th><th>searched</th><th>behavioural low</th><th>behavioural high</th>"
        "<th>share of range</th><th>rank correlation</th><th>sensitivity rank</th></tr>\n"
        "<tr><td>fetch</td><td>m</td><td>5000</td><td>9990</td><td>[200, 10000]</td>"
        "<td>9500</td><td>9990</td><td>5 %</td><td>-0.81</td><td>1</td></tr>\n"
        "<tr><td>initial_profile</td><td></td><td>1</td><td>2</td><td>0, 1, 2</td>"
        "<td colspan=\"2\">1, 2</td><td>&ndash;</td><td>0.10</td><td>&ndash;</td></tr>\n"
        "</table></body></html>\n"
        "EOF\n";
    program.replace(plain, page);
    return program;
}

// Like the calibration: writes into the output folder the configuration names, and makes the
// adjusted forcing from the forcing file "par.inf" names (so an output folder holding that
// file would lose it: the shell empties the target before sed reads it).
QByteArray configured_output_calibration() {
    return "#!/bin/sh\n"
           "out=$(sed -n 's/^output: *//p' \"$1\" | tr -d '\\r\"')\n"
           "forcing=$(sed -n '20p' par.inf | tr -d '\\r')\n"
           "echo '1/1 evaluations, 10 per second, best 1.2, 0.1 s left'\n"
           "mkdir -p \"$out\"\n"
           "sed -e '8s/.*/3200\\r/' -e '20s/.*/adjusted_forcing.txt\\r/' par.inf > "
           "\"$out/par.inf\"\n"
           "cp \"" QUARN_TEST_DATA_DIR
           "/calibration/calibrated/evaluations.csv\" \"$out/\"\n"
           "echo '<html><body>report</body></html>' > \"$out/report.html\"\n"
           "sed -e 's/10.5/10.75/' \"$forcing\" > \"$out/adjusted_forcing.txt\"\n";
}

// Puts the script into the run folder under the real program's name and fills the panel for a run
// of two steps. The callers do this before openCalibration(), since the periods and the
// observation file they then expect in the calibration window come from these boxes.
void set_up(RunFolder& folder, TForm1& window, const QByteArray& program) {
    folder.write(quarn::calibration_program_name(), program);
    // A freshly written file is not executable on Unix, and the script could not be started
    // without the owner's execute permission.
    QFile::setPermissions(folder.path(quarn::calibration_program_name()),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Two rows of forcing match the two steps typed into "Edit2" below.
    folder.write("forcing.txt", "1 0 0 10.5 9 8 2.5\r\n2 100 50 11 9.5 8.5 3\r\n");
    folder.write("obs_profiles.csv", "step,depth_m,temp_C\n1,0.5,9\n");
    window.findChild<QLineEdit*>("Edit7")->setText(QStringLiteral("forcing.txt"));
    window.findChild<QLineEdit*>("Edit2")->setText(QStringLiteral("2"));
    window.findChild<QLineEdit*>("ObsTemperature")->setText(QStringLiteral("obs_profiles.csv"));
}

// The list counts from 0, so index 19 is the twentieth line of "par.inf", the one that names the
// forcing file.
QStringList par_lines(const RunFolder& folder) {
    return quarn::par_file_lines(folder.read("par.inf"));
}

}  // namespace

// Each test builds its own run folder, dialog recorder and main window, so no state passes from
// one test to the next. The tests reach controls by object name and judge the result from three
// sides: the window, the files in the run folder and the messages the recorder kept.
// startCalibration() returns while the program still runs, so the tests poll the console's outcome
// before they look at results. Renaming a control or moving a line of "par.inf" therefore breaks
// tests here even when the behaviour is the same.
class CalibrationWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one calibration from the opened window to the accepted values. The order matters:
    // the declined "Use these values" comes before the accepted one, because it has to find the
    // panel and "par.inf" as they were.
    void writesTheConfigurationRunsAndUsesTheBestValues() {
        // The declaration order is also the order of lifetimes: the window goes first, then the
        // recorder, then the folder. Messages from a closing window still reach the recorder, and
        // the files outlast the window that uses them.
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        set_up(folder, window, fake_calibration());
        window.openCalibration();
        CalibrationWindow* cw = window.calibrationWindow();
        QVERIFY(cw && cw->isVisible());
        // The periods follow the run: 60 % calibration, the rest validation.
        QCOMPARE(cw->findChild<QLineEdit*>("CalibrationTo")->text(), QStringLiteral("1"));
        // 60 % of two steps is 1.2, which gives step 1 as the end of the calibration and leaves
        // step 2 to the validation.
        QCOMPARE(cw->findChild<QLineEdit*>("ValidationFrom")->text(), QStringLiteral("2"));
        QCOMPARE(cw->findChild<QLineEdit*>("CalTemperatureObs")->text(),
                 QStringLiteral("obs_profiles.csv"));
        // Fetch is not among the parameters ticked at the start, which is why the configuration
        // below must hold five and not four.
        cw->findChild<QCheckBox*>("Calibrate_fetch")->setChecked(true);
        // The same number as in the script's progress lines, "1/4" to "4/4".
        cw->findChild<QLineEdit*>("Evaluations")->setText(QStringLiteral("4"));
        render(*cw, QStringLiteral("calibration_window.png"));

        cw->startCalibration();
        quarn::ModelConsole* console = cw->console();
        QVERIFY(console);
        // The program's output and its end arrive through the event loop, which QTRY_VERIFY keeps
        // running while it waits. It waits just for the end; the next line then tells a finished
        // run from a failed one.
        QTRY_VERIFY(console->outcome() != quarn::ModelConsole::Outcome::Running);
        QCOMPARE(console->outcome(), quarn::ModelConsole::Outcome::Finished);
        QCOMPARE(console->progressMaximum(), 4);
        QCOMPARE(console->progressValue(), 4);
        // A message recorded up to here would mean that the window complained about valid input,
        // and the failure then prints its text.
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));

        // The configuration, read by the calibration's own reader.
        const quarn::CalibrationConfig config =
            quarn::read_calibration_config(folder.path("seen.yaml").toStdString());
        QCOMPARE(config.evaluations, 4L);
        QCOMPARE(config.parameters.size(), size_t{5});  // the four ticked by default and fetch
        bool fetch = false;
        for (const auto& p : config.parameters)
            if (std::string(p.info->name) == "fetch") fetch = p.low == 200 && p.high == 10000;
        // The flag stays false both when fetch is missing and when either bound differs from 200
        // or 10000, so it checks the name and the range together.
        QVERIFY(fetch);
        // The period typed as text in "CalibrationTo" comes back as the number 1.
        QCOMPARE(config.calibration.last, 1L);
        QVERIFY(config.has_validation);

        // The rows come from the evaluation log that the script copied into its output folder, so
        // the values compared below change with that data file.
        auto* scores = cw->findChild<QTableWidget*>("ScoreTable");
        QCOMPARE(scores->rowCount(), 4);
        // Readable names with units; the log's own key in the tool tip.
        QCOMPARE(scores->item(0, 0)->text(), QStringLiteral("Objective"));
        QCOMPARE(scores->item(0, 0)->toolTip(), QStringLiteral("objective"));
        // Column 1 is the score before the calibration and column 2 the one after it: the
        // objective falls from 2.5 to 1.2.
        QCOMPARE(scores->item(0, 1)->text(), QStringLiteral("2.5"));
        QCOMPARE(scores->item(0, 2)->text(), QStringLiteral("1.2"));
        QCOMPARE(scores->item(1, 0)->text(), QStringLiteral("Calibration: surface RMSE [C]"));

        // The report goes to the desktop's browser through the dialogs seam.
        cw->findChild<QPushButton*>("Report")->click();
        // The size is checked first because the next line indexes the list.
        QCOMPARE(dialogs.recorder.opened_urls.size(), 1);
        QCOMPARE(dialogs.recorder.opened_urls[0].toLocalFile(),
                 folder.path("calibrated/report.html"));
        // The recorder notes the address but reports no browser opened, so the window must go on
        // to tell the user where the page lies.
        QCOMPARE(dialogs.recorder.texts().last(),
                 "No browser opened \"" + folder.path("calibrated/report.html") + "\".");

        // Cancel changes nothing.
        const QByteArray par_before = folder.read("par.inf");
        // No answer has been queued in confirm_answers, and the recorder then declines. The
        // question is still recorded, which lets its text be checked without anything being
        // applied.
        cw->findChild<QPushButton*>("UseValues")->click();
        QCOMPARE(dialogs.recorder.questions.size(), 1);
        const QString question = dialogs.recorder.questions[0];
        QVERIFY2(question.contains("Fetch [m]: 5000 -> 3200"), qPrintable(question));
        QVERIFY(question.contains("Albedo water: 0.07 -> 0.0625"));
        // The calibrated "par.inf" holds the bare name "adjusted_forcing.txt", which is relative
        // to the output folder. The window has to turn it into the full path, or the name would be
        // looked up beside the run folder's own files.
        QVERIFY(question.contains("Forcing file: forcing.txt -> " +
                                  folder.path("calibrated/adjusted_forcing.txt")));
        // The panel and the file are checked separately, since declining must leave both alone.
        QCOMPARE(window.findChild<TextSpinBox*>("SpinEdit3")->text(), QStringLiteral("5000"));
        QCOMPARE(window.findChild<QLineEdit*>("Edit7")->text(), QStringLiteral("forcing.txt"));
        QCOMPARE(folder.read("par.inf"), par_before);

        // Yes: the panel and "par.inf" take the best values and the adjusted forcing.
        dialogs.recorder.confirm_answers = {true};
        // This second click asks again, now with a yes queued, and so the same values are applied.
        cw->findChild<QPushButton*>("UseValues")->click();
        QCOMPARE(window.findChild<TextSpinBox*>("SpinEdit3")->text(), QStringLiteral("3200"));
        QCOMPARE(window.findChild<QLineEdit*>("Edit8")->text(), QStringLiteral("0.0625"));
        QCOMPARE(window.findChild<QLineEdit*>("Edit7")->text(),
                 folder.path("calibrated/adjusted_forcing.txt"));
        const QStringList lines = par_lines(folder);
        QCOMPARE(lines[7], QStringLiteral("3200"));
        QCOMPARE(lines[19], folder.path("calibrated/adjusted_forcing.txt"));
        QCOMPARE(lines[5], QStringLiteral("21"));  // what the calibration left stays
        cw->show();
        render(*cw, QStringLiteral("calibration_window_result.png"));
        render(*console, QStringLiteral("calibration_console.png"));
    }

    // Runs the script whose page has two warnings and a table, then the plain one in the same
    // window, to show both that findings are read from the page and that old ones do not survive a
    // new run.
    void theReportsWarningsAndIdentifiabilityAreShown() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        set_up(folder, window, fake_calibration_with_findings());
        window.openCalibration();
        CalibrationWindow* cw = window.calibrationWindow();
        auto* warnings = cw->findChild<QLabel*>("CalibrationWarnings");
        auto* table = cw->findChild<QTableWidget*>("IdentifiabilityTable");
        QVERIFY(warnings && table);
        // isHidden() asks about the label's own state. isVisible() would also be false when a
        // parent is not shown, and so could not tell an empty label from a covered one.
        QVERIFY(warnings->isHidden());
        cw->startCalibration();
        QTRY_VERIFY(cw->console()->outcome() != quarn::ModelConsole::Outcome::Running);
        // The page's warnings word for word, its entities turned back into characters.
        QCOMPARE(warnings->text(),
                 QStringLiteral("Warning: bottom: the validation RMSE is higher after the "
                                "calibration (1.2 > 0.9)\nWarning: fetch ends at its bound "
                                "\"high\" (9990 of [200, 10000])"));
        QVERIFY(!warnings->isHidden());
        // A screen reader has to get the same text as the eye, so the name must be renewed along
        // with the label's text.
        QCOMPARE(warnings->accessibleName(), warnings->text());
        // Ten headings stand in the page's first row. That row becomes the header and does not
        // count among the two rows below.
        QCOMPARE(table->columnCount(), 10);
        QCOMPARE(table->horizontalHeaderItem(8)->text(), QStringLiteral("rank correlation"));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("fetch"));
        QCOMPARE(table->item(0, 7)->text(), QStringLiteral("5 %"));
        QCOMPARE(table->item(0, 9)->text(), QStringLiteral("1"));
        // The choice's seen values span two columns; the rest stay in their columns.
        QCOMPARE(table->item(1, 5)->text(), QStringLiteral("1, 2"));
        // The cell covered by the span still needs an item of its own with empty text, as text()
        // is called on it without a null test. The sixth cell fills columns 5 and 6, so the
        // seventh lands in column 7; counting it once would shift the rest of the row to the left.
        QCOMPARE(table->item(1, 6)->text(), QString());
        QCOMPARE(table->item(1, 8)->text(), QStringLiteral("0.10"));
        // The page's "&ndash;" must arrive as the single character U+2013.
        QCOMPARE(table->item(1, 9)->text(), QStringLiteral("\u2013"));
        cw->findChild<QTabWidget*>("CalibrationResults")->setCurrentIndex(1);
        render(*cw, QStringLiteral("calibration_window_findings.png"));

        // A new calibration clears them until its own report is read.
        folder.write(quarn::calibration_program_name(), fake_calibration());
        // The old findings go within this call. The two checks after it run before the event loop
        // turns again, so they see the state at the start of the run and not the result of its
        // report.
        cw->startCalibration();
        QVERIFY(warnings->isHidden());
        QCOMPARE(table->rowCount(), 0);
        QTRY_VERIFY(cw->console()->outcome() != quarn::ModelConsole::Outcome::Running);
        QVERIFY(warnings->isHidden());  // a page without warnings or table
        QCOMPARE(table->rowCount(), 0);
    }

    // After "Use these values" par.inf names the forcing file in "calibrated": a second
    // calibration into the default folder goes into a fresh one, and neither it nor the second
    // "Use these values" writes over the file par.inf named.
    void aSecondCalibrationKeepsTheForcingParInfNames() {
        // The script here writes wherever the configuration tells it to, unlike the first one with
        // its fixed folder, so the window's choice of folder shows up on disk.
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        set_up(folder, window, configured_output_calibration());
        window.openCalibration();
        CalibrationWindow* cw = window.calibrationWindow();
        // Runs one calibration to its end. It asks the window for the console each time, because a
        // new run can bring a new console and a kept pointer would show the earlier outcome.
        auto calibrate = [&] {
            cw->startCalibration();
            QVERIFY(cw->console());
            QTRY_VERIFY(cw->console()->outcome() != quarn::ModelConsole::Outcome::Running);
            QCOMPARE(cw->console()->outcome(), quarn::ModelConsole::Outcome::Finished);
        };
        // Queues a yes before each click, so that no use depends on what an earlier question left
        // in the recorder.
        auto use_values = [&] {
            dialogs.recorder.confirm_answers = {true};
            cw->findChild<QPushButton*>("UseValues")->click();
        };
        calibrate();
        use_values();
        const QString first = folder.path("calibrated/adjusted_forcing.txt");
        // This is the premise of the rest: "par.inf" now names a file inside the default output
        // folder, so writing there again would replace the input of the next run.
        QCOMPARE(par_lines(folder)[19], first);
        // These bytes are the reference for the later checks that the file is left alone.
        const QByteArray first_bytes = folder.read("calibrated/adjusted_forcing.txt");
        QVERIFY(first_bytes.contains("10.75"));

        calibrate();
        // The box itself changes to the new name, so the user sees the folder in use and not the
        // one first asked for.
        QCOMPARE(cw->findChild<QLineEdit*>("OutputFolder")->text(), QStringLiteral("calibrated_2"));
        // The box holds a name relative to the run folder, while outputFolder() gives the full
        // path.
        QCOMPARE(cw->outputFolder(), folder.path("calibrated_2"));
        QVERIFY2(cw->statusText().contains("\"calibrated\" holds \"" + first +
                                           "\", which this calibration reads: it writes into "
                                           "\"calibrated_2\" instead."),
                 qPrintable(cw->statusText()));
        QCOMPARE(folder.read("calibrated/adjusted_forcing.txt"), first_bytes);
        // Both files are equal because the script's pattern "10.5" no longer matches once the
        // value reads 10.75. An equal copy therefore shows that the second run read the first
        // run's forcing; the original "forcing.txt" would match too, which is why the status text
        // above is checked as well.
        QCOMPARE(folder.read("calibrated_2/adjusted_forcing.txt"), first_bytes);
        use_values();
        QCOMPARE(par_lines(folder)[19], folder.path("calibrated_2/adjusted_forcing.txt"));
        QCOMPARE(window.findChild<QLineEdit*>("Edit7")->text(),
                 folder.path("calibrated_2/adjusted_forcing.txt"));
        QCOMPARE(folder.read("calibrated/adjusted_forcing.txt"), first_bytes);
        // The forcing file the user started with keeps its 10.5 through both rounds.
        QVERIFY(folder.read("forcing.txt").contains("10.5"));
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));

        // The run folder itself, or a folder above it, is refused before anything runs.
        for (const QString& output : {QStringLiteral("."), QStringLiteral("new/../..")}) {
            // "." is the run folder and "new/../.." is the folder above it, even though no "new"
            // exists. The second form shows that the path is resolved before it is compared.
            const QByteArray par_before = folder.read("par.inf");
            quarn::ModelConsole* last = cw->console();
            cw->findChild<QLineEdit*>("OutputFolder")->setText(output);
            cw->startCalibration();
            // An unchanged pointer means that no new console was made, hence no program was
            // started.
            QCOMPARE(cw->console(), last);
            QVERIFY2(dialogs.recorder.texts().last().contains(
                         "is the run folder or lies above it: its par.inf and forcing file would "
                         "be replaced"),
                     qPrintable(dialogs.recorder.texts().join('|')));
            QCOMPARE(folder.read("par.inf"), par_before);
        }
    }

    // The same path with the real program in place of the script. It checks what a script cannot:
    // that the program accepts the configuration the window writes, and that the window can read
    // what the program puts out.
    void withTheRealCalibrationProgram() {
        RunFolder folder;
        folder.copyProgram(quarn::calibration_program_name());
        // Two days of half-hourly Type A forcing and surface temperatures to fit.
        folder.write("forcing.txt", two_days_of_type_a_forcing());
        QByteArray observed = "step,depth_m,temp_C\n";
        // Steps 8, 16 and so on up to 96 give twelve observations at one depth. Two days of half
        // hours are 2 x 48 = 96 steps, so the last observation falls on the last step.
        for (int i = 8; i <= 96; i += 8) observed += QByteArray::number(i) + ",0.5,5.0\n";
        folder.write("obs_profiles.csv", observed);
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.findChild<QRadioButton*>("RadioButton5")->click();  // "Type A"
        window.findChild<QLineEdit*>("Edit7")->setText(folder.path("forcing.txt"));
        window.findChild<QLineEdit*>("Edit2")->setText(QStringLiteral("96"));
        window.findChild<QLineEdit*>("ObsTemperature")->setText(QStringLiteral("obs_profiles.csv"));
        window.openCalibration();
        CalibrationWindow* cw = window.calibrationWindow();
        cw->findChild<QLineEdit*>("Evaluations")->setText(QStringLiteral("6"));
        cw->findChild<QLineEdit*>("Threads")->setText(QStringLiteral("1"));
        // The observations hold temperatures and no ice, so the ice days get no weight in the
        // objective.
        cw->findChild<QLineEdit*>("Weight_ice_days_rmse")->setText(QStringLiteral("0"));
        // The profile groups are choosable and the program takes them.
        cw->findChild<QLineEdit*>("Weight_profile_rmse")->setText(QStringLiteral("0.5"));
        // With the single depth of 0.5 m there is no profile from which a thermocline depth could
        // be taken.
        cw->findChild<QLineEdit*>("Weight_thermocline_depth_rmse")->setText(QStringLiteral("0"));
        cw->startCalibration();
        quarn::ModelConsole* console = cw->console();
        QVERIFY(console);
        // A real model runs here several times, so the wait is a minute instead of the macro's
        // usual five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(console->outcome() != quarn::ModelConsole::Outcome::Running,
                                 60000);
        // On failure the program's own output is printed, which is where its reason would stand.
        QVERIFY2(console->outcome() == quarn::ModelConsole::Outcome::Finished,
                 qPrintable(console->statusText() + "\n" + console->outputText()));
        // The weight typed as "0.5" has to come back from the written file under the profile
        // group; any other group or weight leaves this false.
        bool profile_weight = false;
        for (const auto& o :
             quarn::read_calibration_config(cw->configPath().toStdString()).objective)
            profile_weight =
                profile_weight || (o.score.group == quarn::ScoreGroup::profile && o.weight == 0.5);
        QVERIFY(profile_weight);
        // The window's warnings are the ones the program printed, and its identifiability
        // table has a row for each parameter calibrated.
        QStringList printed;
        // "warning: " has nine characters, so mid(9) is the text behind it, and the capital letter
        // restores the page's form. trimmed() drops a carriage return at the end. With no warning
        // printed the joined text is empty, and the label must be empty too.
        for (const QString& line : console->outputText().split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("warning: ")))
                printed << QStringLiteral("Warning: ") + line.mid(9).trimmed();
        QCOMPARE(cw->findChild<QLabel*>("CalibrationWarnings")->text(),
                 printed.join(QLatin1Char('\n')));
        auto* identifiability = cw->findChild<QTableWidget*>("IdentifiabilityTable");
        QCOMPARE(identifiability->rowCount(), 4);  // the four ticked by default
        QCOMPARE(identifiability->horizontalHeaderItem(9)->text(),
                 QStringLiteral("sensitivity rank"));
        QCOMPARE(console->progressValue(), console->progressMaximum());
        // The program's total may be larger than the six evaluations asked for, so this is a lower
        // limit, while the line above requires the bar to be full.
        QVERIFY(console->progressMaximum() >= 6);
        auto* scores = cw->findChild<QTableWidget*>("ScoreTable");
        // The row count comes first because item(0, 0) is used without a null test.
        QVERIFY2(scores->rowCount() > 0, qPrintable(cw->statusText()));
        QCOMPARE(scores->item(0, 0)->text(), QStringLiteral("Objective"));
        // No raw keys: every row has a readable name.
        for (int r = 0; r < scores->rowCount(); ++r)
            QVERIFY2(!scores->item(r, 0)->text().contains(QLatin1Char('_')),
                     qPrintable(scores->item(r, 0)->text()));
        QVERIFY(QFile::exists(folder.path("calibrated/report.html")));
        dialogs.recorder.confirm_answers = {true};
        cw->findChild<QPushButton*>("UseValues")->click();
        // If no question was asked, the messages recorded instead are printed, and questions[0] is
        // not touched.
        QVERIFY2(dialogs.recorder.questions.size() == 1,
                 qPrintable(dialogs.recorder.texts().join('|')));
        QVERIFY(dialogs.recorder.questions[0].contains("Forcing file: "));
        // The program's forcing file keeps the name "forcing.txt", so the folder alone tells it
        // from the original. That makes the next run below read from the default output folder.
        QCOMPARE(window.findChild<QLineEdit*>("Edit7")->text(),
                 folder.path("calibrated/forcing.txt"));
        render(*cw, QStringLiteral("calibration_window_real_result.png"));

        // Again into the default folder: par.inf now names calibrated/forcing.txt, which the
        // second calibration reads and must not replace.
        const QByteArray named = folder.read("calibrated/forcing.txt");
        cw->startCalibration();
        // The first run's console is already finished, so waiting on it would end at once and
        // prove nothing. The pointer must differ before the wait means anything.
        QVERIFY(cw->console() && cw->console() != console);
        QTRY_VERIFY_WITH_TIMEOUT(cw->console()->outcome() != quarn::ModelConsole::Outcome::Running,
                                 60000);
        QVERIFY2(cw->console()->outcome() == quarn::ModelConsole::Outcome::Finished,
                 qPrintable(cw->console()->statusText() + "\n" + cw->console()->outputText()));
        QCOMPARE(cw->outputFolder(), folder.path("calibrated_2"));
        QVERIFY(QFile::exists(folder.path("calibrated_2/par.inf")));
        QCOMPARE(folder.read("calibrated/forcing.txt"), named);
    }

    // A row gives the object name of a box, the text typed into it and the whole message expected.
    void mistakesAreNamedBeforeAnythingRuns_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The text begins with the letter O, not with a zero, and the message must quote it as
        // typed.
        QTest::newRow("bound") << "Low_wind_factor"
                               << "O.6"
                               << "Wind factor low: 'O.6' is not a valid floating point value";
        // Only the high bound is typed. The low bound keeps the value the window opened with,
        // which 0.5 does not exceed.
        QTest::newRow("bounds swapped")
            << "High_wind_factor"
            << "0.5"
            << "Wind factor: the low bound must be below the high bound";
        // Empties the one observation box that set_up had filled.
        QTest::newRow("no observations") << "CalTemperatureObs"
                                         << ""
                                         << "Name at least one observation file";
        QTest::newRow("evaluations") << "Evaluations"
                                     << "many"
                                     << "Evaluations: 'many' is not a valid integer value";
    }

    // Starts from a set-up that would run and spoils one box, so the single message can have no
    // other cause. It presses the button and does not call startCalibration(), which covers the
    // button's connection as well.
    void mistakesAreNamedBeforeAnythingRuns() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        set_up(folder, window, fake_calibration());
        window.openCalibration();
        CalibrationWindow* cw = window.calibrationWindow();
        cw->findChild<QLineEdit*>(box)->setText(text);
        const QByteArray par_before = folder.read("par.inf");
        cw->findChild<QPushButton*>("CALIBRATE")->click();
        QCOMPARE(dialogs.recorder.texts(), QStringList{message});
        // The checks must precede the first side effect: no console, no configuration file and an
        // untouched "par.inf".
        QVERIFY(!cw->console());
        QVERIFY(!QFile::exists(cw->configPath()));
        QCOMPARE(folder.read("par.inf"), par_before);
    }

    // Nothing is run here, so the window is opened without the program or its input files.
    void everyControlIsNamedByItsCaption() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.openCalibration();
        const QStringList wrong =
            controls_without_their_caption_as_name(*window.calibrationWindow());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }
};

// Makes a main() with an application object, which widgets need, and runs the private slots. The
// .moc file is included because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(CalibrationWindowTest)
#include "calibration_window_test.moc"
