// The keyboard road: the whole way from the forcing file to the result tables walked by key
// events alone (Tab, Shift+Tab, arrows, Space, Enter, Escape), with the consoles handing the
// focus back to the button that opened them.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "frontend/Calibration/CalibrationWindow.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/core/RunFolderFiles.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

QString focus_name() {
    QWidget* w = focused();
    if (!w) return QStringLiteral("(none)");
    return w->objectName() + QStringLiteral(" in ") + w->window()->objectName();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* w = focused();
    QVERIFY2(w, "nothing has the focus");
    QTest::keyClick(w, key, modifiers);
}

// Presses Tab (or Shift+Tab) until `target` has the focus; fails after a full round.
void tab_to(const QWidget* target, bool backwards = false) {
    for (int i = 0; i < 80; ++i) {
        if (focused() == target) return;
        press(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QVERIFY2(focused() == target, qPrintable(QStringLiteral("Tab never reached %1, stuck at %2")
                                                 .arg(target->objectName(), focus_name())));
}

void write_script(const RunFolder& folder, const QString& name, const QByteArray& body) {
    folder.write(name, "#!/bin/sh\n" + body);
    QFile::setPermissions(folder.path(name),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

quarn::ModelConsole* newest_console(const TForm1& window, int count) {
    const auto consoles = window.findChildren<quarn::ModelConsole*>();
    return consoles.size() == count ? consoles.last() : nullptr;
}

}  // namespace

// The letter a caption marks for Alt ("&RUN" -> 'r'); 0 when none.
QChar mnemonic_of(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

// Every button and page tab on screen in `root` now, as "caption" -> its letter; a caption
// with a letter or digit and no mnemonic, or two on screen with one letter, in `wrong`.
void check_mnemonics_on_screen(const QWidget& root, QStringList& wrong) {
    QMap<QChar, QString> seen;
    auto check = [&](const QString& text) {
        bool has_letter = false;
        for (QChar c : text) has_letter = has_letter || c.isLetterOrNumber();
        if (!has_letter) return;
        const QChar m = mnemonic_of(text);
        if (m.isNull()) {
            wrong << QStringLiteral("no mnemonic: ") + text;
            return;
        }
        if (seen.contains(m))
            wrong << QStringLiteral("%1 and %2 share Alt+%3").arg(seen[m], text, m);
        seen[m] = text;
    };
    for (const QPushButton* b : root.findChildren<QPushButton*>())
        if (b->isVisible() && !b->objectName().startsWith(QLatin1String("qt_"))) check(b->text());
    for (const QTabWidget* pages : root.findChildren<QTabWidget*>())
        if (pages->isVisible())
            for (int i = 0; i < pages->count(); ++i) check(pages->tabText(i));
}

class KeyboardRoadTest : public QObject {
    Q_OBJECT
private slots:
    void everyButtonAndTabOnScreenHasItsOwnAltMnemonic() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* work = window.findChild<QTabWidget*>("PageControl3");
        QStringList wrong;
        for (int i = 0; i < work->count(); ++i) {
            work->setCurrentIndex(i);
            check_mnemonics_on_screen(window, wrong);
        }
        window.openCalibration();
        check_mnemonics_on_screen(*window.calibrationWindow(), wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));

        // Alt and a page tab's letter opens the page; Alt and a button's letter presses it.
        window.calibrationWindow()->close();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        int model = -1;
        for (int i = 0; i < work->count(); ++i)
            if (work->tabText(i).remove(QLatin1Char('&')) == QLatin1String("Quarn  Model "))
                model = i;
        QVERIFY(model >= 0);
        work->setCurrentIndex(model == 0 ? 1 : 0);
        const QChar tab_key = mnemonic_of(work->tabText(model));
        QTest::keyClick(&window, tab_key.toLatin1(), Qt::AltModifier);
        QCOMPARE(work->currentIndex(), model);
        auto* display = window.findChild<QPushButton*>("SpeedButton7");
        QSignalSpy pressed(display, &QPushButton::clicked);
        QTest::keyClick(&window, mnemonic_of(display->text()).toLatin1(), Qt::AltModifier);
        QTRY_COMPARE(pressed.count(), 1);  // a mnemonic presses the button as a click does
    }

    void wholeRoadByKeysAlone() {
        RunFolder folder;
        folder.write(QStringLiteral("forcing.txt"), two_days_of_type_a_forcing());
        write_script(folder, quarn::checker_program_name(), "echo ' checked'\n");
        // The model stand-in pauses for Enter, then leaves the small result files.
        const QByteArray data = QByteArray(QUARN_TEST_DATA_DIR) + "/results/";
        write_script(folder, quarn::model_program_name(),
                     "echo ' Quarn: time step =            1'\n"
                     "echo ' press Enter'\nread answer\n"
                     "cp '" +
                         data + "Temperature.txt' '" + data + "Depth.txt' '" + data +
                         "Flux.txt' .\n"
                         "echo ' Quarn finish'\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
        QCOMPARE(pages->currentIndex(), 0);

        // Forcing tab: Type A, the file name, Check Data (its console answers Escape).
        auto* type_a = window.findChild<QRadioButton*>(QStringLiteral("RadioButton5"));
        tab_to(type_a);
        press(Qt::Key_Space);
        QVERIFY(type_a->isChecked());
        auto* file_box = window.findChild<QLineEdit*>(QStringLiteral("Edit7"));
        tab_to(file_box);
        QTest::keyClicks(file_box, folder.path(QStringLiteral("forcing.txt")));
        auto* check_data = window.findChild<QPushButton*>(QStringLiteral("SpeedButton12"));
        tab_to(check_data, true);  // Shift+Tab back to Check Data
        press(Qt::Key_Space);
        quarn::ModelConsole* checker = newest_console(window, 1);
        QVERIFY(checker);
        QTRY_VERIFY(checker->isActiveWindow());
        press(Qt::Key_Escape);
        QTRY_COMPARE(focused(), static_cast<QWidget*>(check_data));
        QVERIFY(window.isActiveWindow());
        QVERIFY(checker->isVisible());  // Escape hands the focus back, the console stays

        // LOAD DATA, then through the preview: the arrows move inside, Tab leaves it.
        auto* load = window.findChild<QPushButton*>(QStringLiteral("SpeedButton10"));
        tab_to(load);
        press(Qt::Key_Space);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(),
                 QStringLiteral("96"));
        auto* preview = window.findChild<QTableView*>(QStringLiteral("StringGrid6"));
        tab_to(preview);
        const int row = preview->currentIndex().row();
        press(Qt::Key_Down);
        QCOMPARE(preview->currentIndex().row(), std::max(row, 0) + 1);
        press(Qt::Key_Tab);
        QVERIFY2(focused() != preview, qPrintable(focus_name()));
        tab_to(preview, true);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY2(focused() != preview, qPrintable(focus_name()));

        // The page tabs: Down chooses "Quarn  Model ", Enter goes onto the page, at RUN.
        tab_to(pages->tabBar());
        press(Qt::Key_Down);
        QCOMPARE(pages->currentIndex(), 1);
        press(Qt::Key_Return);
        auto* run = window.findChild<QPushButton*>(QStringLiteral("SpeedButton5"));
        QCOMPARE(focused(), static_cast<QWidget*>(run));

        // RUN: the console takes the focus; its Enter button answers and hands it back.
        press(Qt::Key_Space);
        quarn::ModelConsole* model = newest_console(window, 2);
        QVERIFY(model);
        QCOMPARE(model->returnFocus(), static_cast<QWidget*>(run));
        QTRY_VERIFY(model->isActiveWindow());
        QTRY_VERIFY_WITH_TIMEOUT(model->outputText().contains("press Enter"), 20000);
        auto* enter = model->findChild<QPushButton*>(QStringLiteral("ConsoleEnter"));
        tab_to(enter);
        press(Qt::Key_Space);
        QTRY_VERIFY(window.isActiveWindow());
        QTRY_COMPARE_WITH_TIMEOUT(model->outcome(), quarn::ModelConsole::Outcome::Finished, 20000);
        QVERIFY2(focused() && focused()->window() == &window, qPrintable(focus_name()));

        // DISPLAY, then through the result table as through the preview.
        auto* display = window.findChild<QPushButton*>(QStringLiteral("SpeedButton7"));
        tab_to(display);
        press(Qt::Key_Space);
        quarn::ResultTableModel* temperatures = table(window, "StringGrid3");
        QVERIFY(temperatures->rowCount() > 2);
        auto* results = window.findChild<QTableView*>(QStringLiteral("StringGrid3"));
        tab_to(results);
        const int result_row = results->currentIndex().row();
        press(Qt::Key_Down);
        QCOMPARE(results->currentIndex().row(), std::max(result_row, 0) + 1);
        press(Qt::Key_Tab);
        QVERIFY2(focused() != results, qPrintable(focus_name()));
        tab_to(results, true);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY2(focused() != results, qPrintable(focus_name()));
        render(window, QStringLiteral("keyboard_road_end.png"));
    }

    void closingAConsoleGivesTheFocusBackToItsButton() {
        RunFolder folder;
        folder.write(QStringLiteral("forcing.txt"), two_days_of_type_a_forcing());
        write_script(folder, quarn::checker_program_name(), "read x\n");
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QLineEdit*>(QStringLiteral("Edit7"))
            ->setText(folder.path(QStringLiteral("forcing.txt")));
        auto* check_data = window.findChild<QPushButton*>(QStringLiteral("SpeedButton12"));
        tab_to(check_data);
        press(Qt::Key_Space);
        quarn::ModelConsole* console = newest_console(window, 1);
        QVERIFY(console);
        QTRY_VERIFY(console->isActiveWindow());
        // Somewhere else on the main window meanwhile: closing still returns to the opener.
        console->close();
        QTRY_VERIFY(window.isActiveWindow());
        QCOMPARE(focused(), static_cast<QWidget*>(check_data));
    }
};

QTEST_MAIN(KeyboardRoadTest)
#include "keyboard_road_test.moc"
