// RUN: its checks before anything is deleted, the start of the model program in a console
// window, the console itself, and a whole run with the real model program.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// Compared whole with the recorded message, so the double spaces around "and" and the trailing
// space count. It serves both ends of the range: 0.0009 m, and 21.5 m in a lake 21 m deep.
const QString depth_warning =
    QStringLiteral("The INITIAL MIXED-LAYER DEPTH must be between LAKE DEPTH  and  0.001 ");

// A failed QVERIFY2 returns from this helper only, before the null pointer is used; the calling
// test function goes on.
void set_box(TForm1& window, const char* name, const QString& text) {
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(edit, name);
    edit->setText(text);
}

void choose_profile(TForm1& window, int index) {
    window.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentIndex(index);
}

// A shell script standing in for a program of the run folder.
void write_script(const RunFolder& folder, const QString& name, const QByteArray& body) {
    // The interpreter line lets the script be started by its path like a compiled program, and the
    // echo, read and kill of the bodies are plain sh.
    folder.write(name, "#!/bin/sh\n" + body);
    // QFile creates the file without execute permission, so the owner's execute bit is added after
    // writing; without it the script could not be started.
    QFile::setPermissions(folder.path(name),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A forcing file in the run folder, named on the forcing tab.
void name_forcing_file(const RunFolder& folder, TForm1& window) {
    // One record is enough for the tests that need RUN to get past its check that the forcing file
    // exists. The bare file name works because RunFolder has made the folder the working folder.
    folder.write(QStringLiteral("forcing.txt"), "1 5 -2.3 -4.1 3.5\r\n");
    set_box(window, "Edit7", QStringLiteral("forcing.txt"));
}

// Finds consoles as children of the window and takes the last in child order. Null means that no
// console was opened, which the refusal tests rely on.
quarn::ModelConsole* last_console(const TForm1& window) {
    const auto consoles = window.findChildren<quarn::ModelConsole*>();
    return consoles.isEmpty() ? nullptr : consoles.last();
}

}  // namespace

// Each test builds its objects in the same order: the RunFolder first, because it sets the working
// folder and TForm1's own folder, then the recording dialogs, then the window. They are destroyed
// in reverse, so the window goes while the recorder and the folder still exist. Shell scripts take
// the place of the model or checker where a test needs a certain output, pause or exit status. A
// slot ending in _data feeds its rows to the slot of the same name, which runs once for each row
// with fresh objects.
class RunControlTest : public QObject {
    Q_OBJECT
private slots:
    // Each row spoils one box and names the messages RUN must end with. The profile is the index
    // set in ComboBox2: 0 for "Lake mixed", 1 for "Other".
    void refusedRunKeepsResultsAndParInf_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("profile");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("depth below 0.001") << "Edit11"
                                           << "0.0009" << 0 << QStringList{depth_warning};
        // The upper limit holds for "Other" only. With a lake depth of 21 m, 21.5 is refused here,
        // while the accepted rows further down let 30 pass with index 0.
        QTest::newRow("deeper than the lake with Other")
            << "Edit11"
            << "21.5" << 1 << QStringList{depth_warning};
        QTest::newRow("depth not a number")
            << "Edit11"
            << "abc" << 0
            << QStringList{"Initial ML depth [m]: 'abc' is not a valid floating point value"};
        // The decimal point must be a dot whatever the locale; a comma makes the text invalid as a
        // number.
        QTest::newRow("a box writepar cannot convert")
            << "Edit1"
            << "59,42" << 0 << QStringList{"Latitude: '59,42' is not a valid floating point value"};
        // An empty box gives two messages, the general one and then the conversion error, and both
        // must come in this order.
        QTest::newRow("empty number of steps")
            << "Edit2"
            << "" << 0
            << QStringList{"Not all the values are given!",
                           "Number of time steps: '' is not a valid floating point value"};
        // Values no lake can have: the box is named by its label.
        QTest::newRow("wind measured at 0 m")
            << "Edit4"
            << "0" << 0 << QStringList{"Vane height [m]: expected a height above 0 m, found \"0\""};
        QTest::newRow("ice albedo above 1")
            << "Edit10"
            << "1.5" << 0 << QStringList{"Albedo ice: expected a value from 0 to 1, found \"1.5\""};
        // The lake depth itself is outside the range for ice: 21 of 21 m is refused, although a
        // mixed-layer depth of 21 m is accepted.
        QTest::newRow("ice as thick as the lake is deep, Other")
            << "Edit22"
            << "21" << 1
            << QStringList{
                   "Initial ice depth [m]: expected a thickness from 0 m to below the "
                   "lake depth of 21 m, found \"21\""};
        QTest::newRow("ice colder than absolute zero, Other")
            << "Edit23"
            << "-274" << 1
            << QStringList{
                   "Init ice temp.  [C]: expected a temperature above -273.15 C, "
                   "found \"-274\""};
    }

    // Fills the window from the three result files, spoils one box and presses RUN. A refusal must
    // leave everything as it was: the files, par.inf, the chart and the absence of a console.
    void refusedRunKeepsResultsAndParInf() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, profile);
        QFETCH(QStringList, messages);
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        // Loads the results into Chart2 first; with an empty chart the later check for 3 points
        // could not tell whether RUN had cleared it.
        window.runPanel()->SpeedButton7Click();
        choose_profile(window, profile);
        set_box(window, box.toLatin1().constData(), text);
        // Taken after the window is set up, so only a change made by RUN counts. read() gives an
        // empty array when par.inf cannot be opened, so the comparison also catches a par.inf that
        // RUN newly creates with content.
        const QByteArray par_before = folder.read("par.inf");
        // Drops messages from the set-up, so that the recorder holds only what RUN itself shows.
        dialogs.recorder.clear();
        window.runPanel()->SpeedButton5Click();
        // Messages of the day counter may come first while Edit2 is empty.
        QStringList shown = dialogs.recorder.texts();
        // Compares only the tail of the list: with 3 messages shown and 2 expected, mid(1) leaves
        // the last 2.
        QCOMPARE(shown.mid(shown.size() - messages.size()), messages);
        for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"})
            QVERIFY2(QFile::exists(folder.path(name)), name);
        QCOMPARE(folder.read("par.inf"), par_before);
        QCOMPARE(chart(window, "Chart2")->pointCount(0), 3);  // not cleared either
        QVERIFY(window.findChildren<quarn::ModelConsole*>().isEmpty());
    }

    // Values on or beyond the limits that must still pass: 0.001 and the full 21 m belong to the
    // range, and index 0 has no upper limit at the lake depth.
    void acceptedRunWithoutModelWarnsAfterWritingParInf_data() {
        QTest::addColumn<QString>("ml_depth");
        QTest::addColumn<int>("profile");
        QTest::newRow("0.001 accepted") << "0.001" << 1;
        QTest::newRow("Other, depth of the lake") << "21" << 1;
        QTest::newRow("Lake mixed, deeper than the lake") << "30" << 0;
    }

    // The folder holds no model program, so RUN passes its checks, does its preparations and stops
    // at the start of the program. That makes the effects visible without a run: results deleted,
    // par.inf written, chart and step label cleared.
    void acceptedRunWithoutModelWarnsAfterWritingParInf() {
        QFETCH(QString, ml_depth);
        QFETCH(int, profile);
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->SpeedButton7Click();
        // Gives the label a text to lose, so that the empty string expected at the end shows that
        // RUN cleared it.
        window.findChild<QLabel*>("StaticText3")->setText(QStringLiteral("3"));
        choose_profile(window, profile);
        set_box(window, "Edit11", ml_depth);
        set_box(window, "Edit2", QStringLiteral("48"));
        // RUN refuses a forcing file that does not exist before it deletes anything, so the file
        // has to be there to reach the later steps.
        name_forcing_file(folder, window);
        dialogs.recorder.clear();
        window.runPanel()->SpeedButton5Click();
        // The whole list is compared, so the warning about the program must be the only message of
        // an accepted run.
        QCOMPARE(dialogs.recorder.texts(),
                 QStringList({QStringLiteral("File     ") + TForm1::ownFolder() +
                              quarn::model_program_name() + QStringLiteral("      Not Find !")}));
        for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"})
            QVERIFY2(!QFile::exists(folder.path(name)), name);
        // The first line of par.inf holds the number of steps minus one: 48 in Edit2 becomes 47,
        // ended by CR LF.
        QVERIFY(folder.read("par.inf").startsWith("47\r\n"));
        QCOMPARE(chart(window, "Chart2")->pointCount(0), 0);
        QCOMPARE(window.findChild<QLabel*>("StaticText3")->text(), QString());
    }

    // Unlike an empty Edit2, which stops RUN, an empty Edit19 only brings the warning. The open
    // console shows that the start was reached; the end of the script is not awaited.
    void blankSecondsBoxWarnsAndTheRunGoesOn() {
        RunFolder folder;
        write_script(folder, quarn::model_program_name(), "echo ' Quarn finish'\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        set_box(window, "Edit19", QString());
        name_forcing_file(folder, window);
        dialogs.recorder.clear();
        window.runPanel()->SpeedButton5Click();
        QVERIFY(dialogs.recorder.texts().contains("Not all the values are given!"));
        QVERIFY(last_console(window));
    }

    // The script prints two steps, then blocks in read until a line arrives on its input. This
    // gives a stable point at which to check the running state before Enter lets it print step 3
    // and the finish line.
    void consoleShowsProgressAnswersPausesAndReportsTheEnd() {
        RunFolder folder;
        write_script(folder, quarn::model_program_name(),
                     "echo ' Quarn: time step =            1'\n"
                     "echo ' Quarn: time step =            2'\n"
                     "echo ' press Enter'\n"
                     "read answer\n"
                     "echo ' Quarn: time step =            3'\n"
                     "echo ' Quarn finish'\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        set_box(window, "Edit2", QStringLiteral("3"));
        // Must succeed before the program is started; the console then counts up to the 3 steps
        // entered in Edit2.
        QVERIFY(window.parameterPanel()->SpeedButton1Click());
        window.runPanel()->SpeedButton4Click();
        quarn::ModelConsole* console = last_console(window);
        QVERIFY(console && console->isVisible());
        QCOMPARE(console->progressMaximum(), 3);
        // Output arrives while the event loop runs, so progress and pause text are each polled,
        // for up to 20 s. Checking at once would depend on how fast the shell starts.
        QTRY_COMPARE_WITH_TIMEOUT(console->progressValue(), 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(console->outputText().contains("press Enter"), 20000);
        QCOMPARE(console->outcome(), quarn::ModelConsole::Outcome::Running);
        // The progress lines replace one another in the window.
        QVERIFY(!console->outputText().contains("=            1"));
        // Sends the line that read waits for; without it the script would never reach step 3.
        console->findChild<QPushButton*>("ConsoleEnter")->click();
        QTRY_COMPARE_WITH_TIMEOUT(console->outcome(), quarn::ModelConsole::Outcome::Finished,
                                  20000);
        QCOMPARE(console->progressValue(), 3);
        QVERIFY(console->statusText().contains("Quarn finish"));
        render(*console, QStringLiteral("model_console_finished.png"));
    }

    // Each body breaks one condition of a good end, and the second column is the part of the
    // status text that must name it.
    void consoleTellsWhyAProgramStopped_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("why");
        // At the end of input read returns a non-zero status, so "true" follows to make the script
        // exit with 0. The lacking finish line is then the only thing wrong with this run.
        QTest::newRow("no finish line")
            << QByteArray("echo ' reading error'\nread x\ntrue\n") << "without \"Quarn finish\"";
        // The finish line alone is not enough: the run counts as stopped because the exit status
        // is 3.
        QTest::newRow("exit status")
            << QByteArray("echo ' Quarn finish'\nexit 3\n") << "exit status 3";
        // The shell sends SIGSEGV to itself, $$ being its own process number, so it dies by a
        // signal instead of exiting.
        QTest::newRow("crash") << QByteArray("kill -SEGV $$\n") << "crashed";
    }

    void consoleTellsWhyAProgramStopped() {
        QFETCH(QByteArray, body);
        QFETCH(QString, why);
        RunFolder folder;
        write_script(folder, quarn::model_program_name(), body);
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->startInConsole(folder.path(quarn::model_program_name()));
        // The wait below accepts either output or an end, because the crashing script prints
        // nothing and would never satisfy the first condition.
        quarn::ModelConsole* console = last_console(window);
        // Closing the console ends the program's input, so a pause does not hold it.
        QTRY_VERIFY_WITH_TIMEOUT(!console->outputText().isEmpty() ||
                                     console->outcome() != quarn::ModelConsole::Outcome::Running,
                                 20000);
        console->close();
        QTRY_COMPARE_WITH_TIMEOUT(console->outcome(), quarn::ModelConsole::Outcome::Stopped, 20000);
        QVERIFY2(console->statusText().contains(why), qPrintable(console->statusText()));
    }

    // The checker prints no "Quarn finish", yet a normal exit counts as Finished, and the progress
    // bar stays hidden. The same console class therefore judges the two programs by different
    // rules.
    void checkerUsesTheConsoleToo() {
        RunFolder folder;
        write_script(folder, quarn::checker_program_name(), "echo ' all records read'\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->startInConsole(folder.path(quarn::checker_program_name()));
        quarn::ModelConsole* console = last_console(window);
        QTRY_COMPARE_WITH_TIMEOUT(console->outcome(), quarn::ModelConsole::Outcome::Finished,
                                  20000);
        QVERIFY(console->outputText().contains("all records read"));
        QVERIFY(!console->findChild<QProgressBar*>("ConsoleProgress")->isVisible());
    }

    // The first two rows both exit with 1 and the verdict ERRORS. Only the error about the number
    // of records adds the hint to LOAD DATA, since that button sets the step count from the file.
    void checkerConsoleEndsWithItsVerdict_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("status");
        QTest::newRow("only the step count")
            << QByteArray(
                   "echo ' ERROR: f.txt: 3 records, but the run reads 10 (par.inf line 1 "
                   "holds 9, the number of steps minus one)'\necho ' Verdict: ERRORS'\n"
                   "exit 1\n")
            << "check finished: verdict ERRORS - the only error is the number of time steps, "
               "which LOAD DATA sets from the file";
        QTest::newRow("another error")
            << QByteArray(
                   "echo ' ERROR: f.txt:2: expected a number'\necho ' Verdict: ERRORS'\n"
                   "exit 1\n")
            << "check finished: verdict ERRORS";
        QTest::newRow("good file")
            << QByteArray("echo ' Verdict: OK'\n") << "check finished: verdict OK";
    }

    // The status line must match exactly. An exit status of 1 is a verdict of the checker here,
    // not a failed program, so "Stopped" must not appear.
    void checkerConsoleEndsWithItsVerdict() {
        QFETCH(QByteArray, body);
        QFETCH(QString, status);
        RunFolder folder;
        write_script(folder, quarn::checker_program_name(), body);
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.runPanel()->startInConsole(folder.path(quarn::checker_program_name()));
        quarn::ModelConsole* console = last_console(window);
        QTRY_VERIFY(console->outcome() != quarn::ModelConsole::Outcome::Running);
        QCOMPARE(console->statusText(), status);
        QVERIFY(!console->statusText().contains("Stopped"));
        // Screen readers read the status text itself.
        auto* line = console->findChild<QLabel*>("ConsoleStatus");
        QCOMPARE(line->accessibleName(), status);
        if (QTest::currentDataTag() == QByteArray("only the step count"))
            render(*console, QStringLiteral("checker_console_verdict.png"));
    }

    // The model program is present, so the forcing file named in Edit7 is the only reason to
    // refuse. The results and par.inf must survive, which requires this check to come before the
    // deletion.
    void runRefusesAMissingForcingFileBeforeDeletingAnything() {
        RunFolder folder;
        folder.copyResults();
        write_script(folder, quarn::model_program_name(), "echo ' Quarn finish'\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        set_box(window, "Edit7", QStringLiteral("no_such_forcing.txt"));
        const QByteArray par_before = folder.read("par.inf");
        window.runPanel()->SpeedButton5Click();
        QCOMPARE(dialogs.recorder.shown.last().kind, quarn::RecordingDialogs::Shown::Warning);
        QVERIFY(dialogs.recorder.texts().last().contains("\"no_such_forcing.txt\" does not exist"));
        for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"})
            QVERIFY2(QFile::exists(folder.path(name)), name);
        QCOMPARE(folder.read("par.inf"), par_before);
        QVERIFY(!last_console(window));
    }

    void runIsRefusedWhileAnotherRunHoldsTheFolder() {
        RunFolder folder;
        folder.copyResults();
        write_script(folder, quarn::model_program_name(), "echo ' Quarn finish'\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        name_forcing_file(folder, window);
        // A 1qn started from a terminal holds the folder's lock as long as it runs.
        const QByteArray lock_path = folder.path(QStringLiteral(".quarn.lock")).toLocal8Bit();
        // O_CLOEXEC keeps the descriptor out of programs started later; an inherited copy would
        // keep the lock alive after the close below.
        const int lock = ::open(lock_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(lock >= 0);
        // An flock lock belongs to the opened file, not to the process, so this one conflicts with
        // a lock the front end takes through its own open, even within one process. LOCK_NB makes
        // a failure show at once instead of blocking the test.
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
        const QByteArray par_before = folder.read("par.inf");
        window.runPanel()->SpeedButton5Click();
        QVERIFY(!dialogs.recorder.texts().isEmpty());
        QVERIFY2(dialogs.recorder.texts().last().contains("still going on in this folder"),
                 qPrintable(dialogs.recorder.texts().last()));
        for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"})
            QVERIFY2(QFile::exists(folder.path(name)), name);
        QCOMPARE(folder.read("par.inf"), par_before);
        QVERIFY(!last_console(window));
        // The other run has ended: RUN goes ahead.
        ::close(lock);
        // The same window is used again, which shows that a refusal leaves nothing behind that
        // would block the next run.
        window.runPanel()->SpeedButton5Click();
        QTRY_VERIFY(last_console(window));
    }

    // Follows the button through a run: enabled, disabled as soon as the console starts, enabled
    // again once the program has finished. The script looks for end.txt every 0.05 s.
    void runIsDisabledWhileTheModelRuns() {
        RunFolder folder;
        // Runs until told to end by a file, so the test decides when it ends.
        write_script(folder, quarn::model_program_name(),
                     "while [ ! -f end.txt ]; do sleep 0.05; done\necho ' Quarn finish'\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        name_forcing_file(folder, window);
        // Enables RUN directly, so the test needs no LOAD DATA.
        window.runPanel()->setRunEnabled(true);
        auto* run = window.findChild<QPushButton*>("SpeedButton5");
        QVERIFY(run->isEnabled());
        window.runPanel()->SpeedButton5Click();
        QVERIFY(!run->isEnabled());
        // A second press (from code, as a quick double click could) starts nothing.
        window.runPanel()->SpeedButton5Click();
        // Counts the consoles, because a second start would show as a second console.
        QCOMPARE(window.findChildren<quarn::ModelConsole*>().size(), 1);
        folder.write(QStringLiteral("end.txt"), "x");
        QTRY_COMPARE(last_console(window)->outcome(), quarn::ModelConsole::Outcome::Finished);
        QVERIFY(run->isEnabled());
        // A type switch (LOAD DATA needed again) keeps it disabled.
        window.runPanel()->setRunEnabled(false);
        QVERIFY(!run->isEnabled());
    }

    // The scripts wait in read, so both consoles belong to running programs while their places are
    // compared.
    void consolesOpenBesideTheMainButtonsAndCascade() {
        RunFolder folder;
        write_script(folder, quarn::checker_program_name(), "read x\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        // The positions on the screen are reliable only once the window system has shown the
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<QRect> buttons;
        for (const char* name : {"SpeedButton5", "SpeedButton7", "RadioButton5", "RadioButton3",
                                 "SpeedButton12", "SpeedButton10"}) {
            auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(w, name);
            // Converted to screen coordinates, because the console's frameGeometry() is given in
            // them too; a child's own geometry is relative to its parent.
            buttons.append(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        }
        for (int i = 0; i < 2; ++i)
            window.runPanel()->startInConsole(folder.path(quarn::checker_program_name()));
        const auto consoles = window.findChildren<quarn::ModelConsole*>();
        QCOMPARE(consoles.size(), 2);
        for (const quarn::ModelConsole* c : consoles)
            for (const QRect& b : buttons)
                QVERIFY2(!c->frameGeometry().intersects(b),
                         qPrintable(QStringLiteral("console at %1,%2 covers a button")
                                        .arg(c->x())
                                        .arg(c->y())));
        // The second console must not lie exactly on the first and hide it.
        QVERIFY(consoles[0]->pos() != consoles[1]->pos());
        for (quarn::ModelConsole* c : consoles) c->close();
    }

    // The script reports through files, since no console is left to read its output. started.txt
    // marks the start, go.txt lets it end and done.txt, its last command, proves that it got
    // there.
    void closingTheFrontEndLeavesTheModelRunning() {
        RunFolder folder;
        // Tells that it runs, waits for Enter, then works on until the test lets it end: only
        // its own end may stop it.
        write_script(folder, quarn::model_program_name(),
                     "echo started > started.txt\nread answer\n"
                     "while [ ! -f go.txt ]; do sleep 0.05; done\necho ' Quarn finish'\n"
                     "echo done > done.txt\n");
        {
            // The inner block destroys the window while the RunFolder lives on, as the program
            // still needs its files there.
            quarn::ScopedRecordingDialogs dialogs;
            TForm1 window;
            window.runPanel()->SpeedButton4Click();
            QVERIFY(last_console(window));
            // The window goes only once the program is under way.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.path("started.txt")), 20000);
        }
        // The window is gone; the program still runs and ends when told.
        QVERIFY(!QFile::exists(folder.path("done.txt")));
        folder.write(QStringLiteral("go.txt"), "x");
        // Waiting for done.txt also keeps the folder from being removed under the running script.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.path("done.txt")), 20000);
    }

    // Takes the user's path with the real program: choose the type, LOAD DATA, RUN, DISPLAY. The
    // 96 forcing records must come back as 96 steps, table rows and chart points.
    void wholeRunWithTheRealModel() {
        RunFolder folder;
        folder.copyProgram(quarn::model_program_name());
        folder.write("forcing.txt", two_days_of_type_a_forcing());
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.findChild<QRadioButton*>("RadioButton5")->click();  // "Type A"
        set_box(window, "Edit7", folder.path("forcing.txt"));
        window.forcingTab()->SpeedButton10Click();  // LOAD DATA
        // LOAD DATA counts the records and enters the number itself; the test never sets Edit2.
        QCOMPARE(window.findChild<QLineEdit*>("Edit2")->text(), QStringLiteral("96"));
        auto* run = window.findChild<QPushButton*>("SpeedButton5");
        QVERIFY(run->isEnabled());
        run->click();
        quarn::ModelConsole* console = last_console(window);
        QVERIFY(console);
        // Waits for any end, not just a good one, so that a failed run is reported at once with
        // the console's text instead of running into the 30 s limit.
        QTRY_VERIFY_WITH_TIMEOUT(console->outcome() != quarn::ModelConsole::Outcome::Running,
                                 30000);
        QVERIFY2(console->outcome() == quarn::ModelConsole::Outcome::Finished,
                 qPrintable(console->statusText() + "\n" + console->outputText()));
        QCOMPARE(console->progressValue(), 96);
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));

        window.findChild<QPushButton*>("SpeedButton7")->click();  // DISPLAY
        QVERIFY2(dialogs.recorder.texts().isEmpty(),
                 qPrintable(dialogs.recorder.texts().join('|')));
        quarn::ResultTableModel* t = table(window, "StringGrid3");
        QCOMPARE(t->rowCount(), 96);
        QCOMPARE(table(window, "StringGrid2")->rowCount(), 96);
        QCOMPARE(chart(window, "Chart2")->pointCount(0), 96);
        QCOMPARE(chart(window, "Chart1")->pointCount(3), 96);
        // The first data line of "Temperature.txt" is the lake-mixed start at the first air
        // temperature; the cells hold the file's numbers.
        const QList<QByteArray> lines = folder.read("Temperature.txt").split('\n');
        // Element 0 is the heading, so data row n is lines[n + 1]. simplified() reduces the
        // padding between columns to single spaces, without which split() would give empty fields.
        const QList<QByteArray> first = lines[1].simplified().split(' ');
        // The first forcing record has i = 1, so its air temperature is 4.0 + 0 / 8.0 = 4.00. The
        // table shows the same number without the trailing zeros, as "4".
        QCOMPARE(first[1], QByteArray("4.00"));
        QCOMPARE(t->cell_text(0, 1), QStringLiteral("4"));
        const QList<QByteArray> last = lines[96].simplified().split(' ');
        QCOMPARE(t->cell_text(95, 0), QString::fromLatin1(last[0]));
        // Compared as numbers, because file and table may write the same value differently, as
        // "4.00" and "4" above.
        QCOMPARE(t->cell_text(95, 2).toDouble(), last[2].toDouble());
        QCOMPARE(window.findChild<QLabel*>("StaticText3")->text(), QStringLiteral("96"));
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
