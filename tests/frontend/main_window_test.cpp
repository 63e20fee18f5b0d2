// Main window wiring: start-up, layout switch, "par.inf" round trip, step boxes, forcing
// tab, closing. Each test works in its own temporary folder with recorded dialogs.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/TForm1.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "frontend/core/ForcingPreviewModel.h"
#include "frontend/splash/TZ.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/UserDialogs.h"

using quarn::RecordingDialogs;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell the two apart has to check for existence itself. The wait on "st.inf" relies on this: as
// long as the checker has written nothing, the read is simply empty.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "par.inf" as the window writes it from its defaults (shared with the model's tests).
const QByteArray kDefaultParFile =
    read_all(QStringLiteral(QUARN_TEST_DATA_DIR "/par_front_end_defaults.inf"));

// Opening with WriteOnly truncates, so the old content is fully replaced. The file is closed when
// f goes out of scope, so the bytes are on disk for the window by the time the call returns. A
// failed QVERIFY here records the failure and leaves only this helper, not the test that called
// it.
void write_all(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList par_lines(const QString& folder) {
    return QString::fromUtf8(read_all(folder + "/par.inf")).split(QStringLiteral("\r\n"));
}

}  // namespace

// QtTest runs init() before and cleanup() after every test slot. Windows are locals of the tests,
// so they are destroyed before cleanup() takes away the dialogs and the folder they use.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Exists only between init() and cleanup(). shown() dereferences it without a check, so it may
    // be called only from inside a test.
    std::unique_ptr<quarn::ScopedRecordingDialogs> dialogs_;
    QString saved_cwd_;

    // Joins a plain name to the test's folder. init() makes that folder both the program's own
    // folder and the working folder, so files the window looks up in either place are found here.
    QString path(const QString& name) const { return dir_->path() + QLatin1Char('/') + name; }
    RecordingDialogs& shown() { return dialogs_->recorder; }

    // The constructor already reads "par.inf", or writes it when there is none, so a test must put
    // its own version in place before this call. The window comes back hidden and belongs to the
    // caller.
    std::unique_ptr<TForm1> openWindow() { return std::make_unique<TForm1>(); }

    // Looks a control up by object name through all levels below w. A control that has the name
    // but is not a T counts as missing too.
    template <class T>
    static T* child(QWidget* w, const char* name) {
        // Most callers dereference the result at once, so the warning is what names the absent
        // control before a null pointer ends the run.
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c) qWarning("missing control %s", name);
        return c;
    }

    // Saves a picture for people to look at; the only check is that the image could be written.
    // grab() paints a hidden widget as well, which is why the splash can be rendered without being
    // shown.
    void render(QWidget* w, const QString& name) {
        QDir().mkpath(QStringLiteral(QUARN_TEST_OUTPUT_DIR));
        QVERIFY(w->grab().save(QStringLiteral(QUARN_TEST_OUTPUT_DIR "/") + name));
    }

private slots:
    // The own folder and the working directory are process-wide, so both are set afresh for every
    // test. This also undoes a test that pointed the own folder elsewhere. Both must be set before
    // the first window opens, because opening one touches "par.inf".
    void init() {
        saved_cwd_ = QDir::currentPath();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        TForm1::setOwnFolder(dir_->path());
        QDir::setCurrent(dir_->path());
        dialogs_ = std::make_unique<quarn::ScopedRecordingDialogs>();
    }

    // The working directory is moved back before the temporary folder is deleted, since some
    // platforms refuse to remove a directory that is a process's current one.
    void cleanup() {
        dialogs_.reset();
        QDir::setCurrent(saved_cwd_);
        dir_.reset();
    }

    // The folder is empty here, so the window has to create "par.inf" from its defaults. The day
    // count follows from the boxes: 10000 steps of 1800 s are 18,000,000 s, and divided by 86400
    // that is 208.33, shown as 208.3.
    void firstStartWritesDefaultsAndOpensWide() {
        // A comma locale must not leak into any number the window writes.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        auto w = openWindow();
        // The default locale was German, with a comma, just before the window opened. The point
        // found here shows that opening the window replaces the process-wide default.
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
        QCOMPARE(read_all(path("par.inf")), kDefaultParFile);
        QCOMPARE(child<QLineEdit>(w.get(), "Edit2")->text(), QStringLiteral("10000"));
        QCOMPARE(child<QLineEdit>(w.get(), "Edit19")->text(), QStringLiteral("1800"));
        QCOMPARE(child<QLabel>(w.get(), "DAYC")->text(), QStringLiteral("208.3"));
        QCOMPARE(child<QLabel>(w.get(), "Label33")->text(), QStringLiteral("Type - B"));
        QVERIFY(!child<QCheckBox>(w.get(), "CheckBox3")->isChecked());
        auto* pages = child<QTabWidget>(w.get(), "PageControl3");
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(pages->width(), 925);
        QVERIFY(shown().texts().isEmpty());
        // isVisible() is false for every child of a hidden window, so the pane checks below mean
        // something only after show().
        w->show();
        QVERIFY(child<QTableView>(w.get(), "StringGrid6")->isVisible());
        QVERIFY(!child<QTabWidget>(w.get(), "PageControl1")->isVisible());
        QVERIFY(!child<QPushButton>(w.get(), "SpeedButton5")->isEnabled());
        QVERIFY(!child<QPushButton>(w.get(), "SpeedButton10")->isEnabled());
    }

    // Page 0 uses the wide layout (925) with the preview grid and no side panes; page 1 uses the
    // narrow one (407) with both panes and no grid. Going back to page 0 checks that the switch is
    // reversible and not a one-time change.
    void layoutSwitchNarrowsAndBringsBackThePanes() {
        auto w = openWindow();
        w->show();
        auto* pages = child<QTabWidget>(w.get(), "PageControl3");
        pages->setCurrentIndex(1);
        QCOMPARE(pages->width(), 407);
        QVERIFY(child<QTabWidget>(w.get(), "PageControl1")->isVisible());
        QVERIFY(child<QTabWidget>(w.get(), "PageControl2")->isVisible());
        QVERIFY(!child<QTableView>(w.get(), "StringGrid6")->isVisible());
        pages->setCurrentIndex(0);
        QCOMPARE(pages->width(), 925);
        QVERIFY(!child<QTabWidget>(w.get(), "PageControl2")->isVisible());
    }

    // Starts from the default lines and changes only the ones under test. The step line holds the
    // number of steps minus one, so 17519 appears as 17520 in the box, and 17520 * 1800 / 86400
    // gives the 365.0 days checked below.
    void readparRestoresTheBoxes() {
        QStringList lines = QString::fromUtf8(kDefaultParFile).split(QStringLiteral("\r\n"));
        lines[0] = "17519";    // 17520 steps
        // The file holds kelvins: 272.15 - 273.15 = -1. Writing adds the offset back, and the
        // result must be 272.15 again without stray digits.
        lines[14] = "272.15";  // -1 C
        lines[12] = "-1";      // typed transparency
        lines[13] = "1";       // "Other"
        // The leading blank is part of the test: Edit7 keeps the text exactly as it was read,
        // while Label38 shows only what follows the last slash, with the inner blank kept.
        lines[19] = " /data/my lake.txt";
        lines[22] = "2";  // Type A
        lines[23] = "120";
        // Not a number, yet unlike the bad line in badParLineStopsStartUp it does not stop the
        // reading: this line is carried as text and written back unchanged.
        lines[27] = "abc";
        write_all(path("par.inf"), lines.join("\r\n").toUtf8());
        auto w = openWindow();
        QCOMPARE(child<QLineEdit>(w.get(), "Edit2")->text(), QStringLiteral("17520"));
        QCOMPARE(child<QLineEdit>(w.get(), "Edit6")->text(), QStringLiteral("-1"));
        QVERIFY(child<QLineEdit>(w.get(), "Edit6")->isEnabled());
        QCOMPARE(child<QComboBox>(w.get(), "ComboBox1")->currentIndex(), -1);
        QCOMPARE(child<QLineEdit>(w.get(), "Edit7")->text(), QStringLiteral(" /data/my lake.txt"));
        QCOMPARE(child<QLabel>(w.get(), "Label38")->text(), QStringLiteral("my lake.txt"));
        QVERIFY(child<QRadioButton>(w.get(), "RadioButton5")->isChecked());
        QVERIFY(child<TextSpinBox>(w.get(), "SpinEdit6")->isEnabled());
        QCOMPARE(child<QLabel>(w.get(), "Label33")->text(),
                 QStringLiteral("Type - A, Julian Day = 120"));
        QCOMPARE(child<QLabel>(w.get(), "DAYC")->text(), QStringLiteral("365.0"));
        // readpar ends by writing the file again: typed lines and -1 survive.
        const QStringList again = par_lines(dir_->path());
        QCOMPARE(again[12], QStringLiteral("-1"));
        QCOMPARE(again[14], QStringLiteral("272.15"));
        QCOMPARE(again[27], QStringLiteral("abc"));
        QCOMPARE(again[22], QStringLiteral("2"));
    }

    // The inner block destroys the first window before the second is opened, so the setting can
    // reach the second one only through "par.inf".
    void logoSwitchShowsTheSplashAtTheNextStart() {
        {
            auto w = openWindow();
            QVERIFY(!w->findChild<TZ*>());
            child<QCheckBox>(w.get(), "CheckBox3")->setChecked(true);
            QVERIFY(w->close());
        }
        QCOMPARE(par_lines(dir_->path())[24], QStringLiteral("1"));
        auto w = openWindow();
        TZ* splash = w->findChild<TZ*>();
        QVERIFY(splash);
        // The splash is created as a child of the window but is still hidden at this point; its
        // size is already final, so it can be rendered.
        QVERIFY(!splash->isVisible());
        QCOMPARE(splash->size(), QSize(515, 386));
        render(splash, QStringLiteral("splash_TZ.png"));
    }

    // Typing and leaving follow different rules. While the box is being edited its text stays as
    // typed, fractions included, and is saved that way; the range is enforced only when the focus
    // goes or the value is stepped.
    void spinBoxesKeepTypedTextAndClampOnLeaving() {
        auto w = openWindow();
        w->show();
        auto* depth = child<TextSpinBox>(w.get(), "SpinEdit2");
        depth->setText("21.5");
        QVERIFY(w->parameterPanel()->SpeedButton1Click());
        QCOMPARE(par_lines(dir_->path())[5], QStringLiteral("21.5"));
        // validate() takes both arguments by non-const reference, hence the named variables. A
        // letter is refused while typing, whereas the fraction 21.5 above was accepted.
        QString typed = "2a";
        int pos = 0;
        QCOMPARE(depth->validate(typed, pos), QValidator::Invalid);
        // The range is the calibration's: up to 2000 m.
        depth->setText("2500");
        // The event is sent by hand, so the test does not depend on the window really holding the
        // focus. It turns 2500 into the upper limit 2000. Stepping up from there stays at 2000,
        // and three steps down give 1997.
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(depth, &leave);
        QCOMPARE(depth->text(), QStringLiteral("2000"));
        depth->stepBy(1);
        QCOMPARE(depth->text(), QStringLiteral("2000"));
        depth->stepBy(-3);
        QCOMPARE(depth->text(), QStringLiteral("1997"));
    }

    // Code 2 selects Type A and 1 stands for Type B. The unknown 3 leaves RadioButton3 checked,
    // and the file written at the end of the start-up already holds 1 again, so the odd code does
    // not survive.
    void unknownTypeLineKeepsTypeB() {
        QByteArray text = kDefaultParFile;
        QStringList lines = QString::fromUtf8(text).split("\r\n");
        lines[22] = "3";
        write_all(path("par.inf"), lines.join("\r\n").toUtf8());
        auto w = openWindow();
        QVERIFY(child<QRadioButton>(w.get(), "RadioButton3")->isChecked());
        QCOMPARE(par_lines(dir_->path())[22], QStringLiteral("1"));
    }

    // A line that feeds a combo box is read as a real number and rounded, halves going to the even
    // neighbour: 2.5 gives 2, 1.5 gives 2, 0.5 and -0.5 give 0. A result outside the items selects
    // nothing, which is -1. So 1.5 selects item 2 in ComboBox1 but nothing in ComboBox2.
    void itemIndicesRoundHalfToEvenAndFarValuesSelectNothing() {
        struct Case {
            // These two names count file lines from 1, so they go into list elements 12 and 13.
            const char* line13;
            const char* line14;
            int transparency;
            int profile;
        };
        const Case cases[] = {{"2.5", "0.5", 2, 0},
                              {"1.5", "1.5", 2, -1},
                              {"1E300", "-1E300", -1, -1},
                              {"-0.5", "-0.6", 0, -1}};
        for (const Case& c : cases) {
            QStringList lines = QString::fromUtf8(kDefaultParFile).split("\r\n");
            lines[12] = c.line13;
            lines[13] = c.line14;
            write_all(path("par.inf"), lines.join("\r\n").toUtf8());
            auto w = openWindow();
            QCOMPARE(child<QComboBox>(w.get(), "ComboBox1")->currentIndex(), c.transparency);
            QCOMPARE(child<QComboBox>(w.get(), "ComboBox2")->currentIndex(), c.profile);
            // The file is rewritten with the index that was selected, not the text that was read:
            // after a start with "2.5" the line says 2, and after "1E300" it says -1.
            QCOMPARE(par_lines(dir_->path())[12], QString::number(c.transparency));
            QCOMPARE(par_lines(dir_->path())[13], QString::number(c.profile));
        }
        // Checked once after all cases: even the values far out of range are accepted without a
        // message.
        QVERIFY(shown().texts().isEmpty());
    }

    void aCalibratedLineReadsByTheNumberRulesOfReadpar() {
        using quarn::ParLine;
        struct Case {
            ParLine line;
            const char* text;
            int transparency;  // ComboBox1's index afterwards
            bool sediments;    // CheckBox2 afterwards
        };
        // From Transparency 1 with the sediments ticked.
        const Case cases[] = {
            {ParLine::transparency, "2.5", 2, true},
            {ParLine::transparency, "1E300", -1, true},  // beyond the items, as readpar
            {ParLine::transparency, "x", 1, true},       // no number: nothing changes
            {ParLine::sediments, "0.0", 1, false},
            {ParLine::sediments, "1", 1, true},
            {ParLine::sediments, "off", 1, true},
        };
        auto w = openWindow();
        auto* transparency = child<QComboBox>(w.get(), "ComboBox1");
        auto* sediments = child<QCheckBox>(w.get(), "CheckBox2");
        // The starting state is set again for every case, so a change made by one case cannot hide
        // in the next. Transparency 1 and a ticked box are also the expected result wherever the
        // text is no number or the line concerns the other control.
        for (const Case& c : cases) {
            transparency->setCurrentIndex(1);
            sediments->setChecked(true);
            w->parameterPanel()->applyParLine(c.line, QString::fromLatin1(c.text));
            QVERIFY2(transparency->currentIndex() == c.transparency, c.text);
            QVERIFY2(sediments->isChecked() == c.sediments, c.text);
        }
    }

    void badParLineStopsStartUp() {
        // Takes the position from a window that starts normally. That temporary window also writes
        // a default "par.inf", so the bad file must be written after this statement.
        const QPoint centred = openWindow()->pos();
        QStringList lines = QString::fromUtf8(kDefaultParFile).split("\r\n");
        lines[0] = "17519";
        lines[4] = "2m";
        write_all(path("par.inf"), lines.join("\r\n").toUtf8());
        auto w = openWindow();
        // The window opens centred all the same.
        QCOMPARE(w->pos(), centred);
        // The lines read before the bad one keep their values (DISPLAY sizes by slot 1).
        QCOMPARE(w->parameterPanel()->ParValues[0], 17520.0);
        QCOMPARE(shown().texts(), QStringList{"'2m' is not a valid floating point value\n(" +
                                              TForm1::ownFolder() + "par.inf, line 5)"});
        // Nothing was applied and the file keeps its content.
        QCOMPARE(child<QLineEdit>(w.get(), "Edit5")->text(), QStringLiteral("2"));
        QCOMPARE(par_lines(dir_->path())[4], QStringLiteral("2m"));
    }

    // Saving is all or nothing: one box that does not parse makes SpeedButton1Click() return
    // false, the message names that box, and the file stays byte for byte as it was.
    void writeparRefusesABadBoxAndKeepsTheFile() {
        auto w = openWindow();
        // The decimal comma is refused, whatever the system's locale, because numbers are read
        // with a point only.
        child<QLineEdit>(w.get(), "Edit8")->setText("0,07");
        QVERIFY(!w->parameterPanel()->SpeedButton1Click());
        QCOMPARE(shown().texts().last(),
                 QStringLiteral("Albedo water: '0,07' is not a valid floating point value"));
        QCOMPARE(read_all(path("par.inf")), kDefaultParFile);
        // The close box leaves the window open.
        w->show();
        // Closing saves first, so close() returns false as long as a box cannot be written. Once
        // the value is mended the same call succeeds and stores it.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        child<QLineEdit>(w.get(), "Edit8")->setText("0.08");
        QVERIFY(w->close());
        QCOMPARE(par_lines(dir_->path())[8], QStringLiteral("0.08"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"par.inf"});
    }

    // Minutes and seconds follow each other, and the day counter follows both. With 10000 steps,
    // 0.5 min becomes 30 s, and 300,000 s / 86400 = 3.47 shows as 3.5; 45 s in turn gives 0.75
    // min.
    void stepBoxesAndDayCounter() {
        auto w = openWindow();
        auto* minutes = child<QLineEdit>(w.get(), "Edit16");
        auto* seconds = child<QLineEdit>(w.get(), "Edit19");
        auto* steps = child<QLineEdit>(w.get(), "Edit2");
        minutes->setText("0.5");
        QCOMPARE(seconds->text(), QStringLiteral("30"));
        QCOMPARE(child<QLabel>(w.get(), "DAYC")->text(), QStringLiteral("3.5"));
        seconds->setText("45");
        QCOMPARE(minutes->text(), QStringLiteral("0.75"));
        shown().clear();
        // Emptying the box is itself a change that raises the message. The recorder was cleared
        // just before, so the list holds this message alone, and typing "1" must not add a second.
        steps->clear();
        QCOMPARE(shown().texts(), QStringList{"Not all the values are given!"});
        steps->setText("1");
        QCOMPARE(shown().texts().size(), 1);
        QCOMPARE(child<QLabel>(w.get(), "DAYC")->text(), QStringLiteral("0.0"));
        QVERIFY(w->parameterPanel()->SpeedButton1Click());
        // One step is stored as 0 because the file holds the count minus one. The step length goes
        // to element 11 in minutes, not seconds.
        QCOMPARE(par_lines(dir_->path())[0], QStringLiteral("0"));
        QCOMPARE(par_lines(dir_->path())[11], QStringLiteral("0.75"));
        // The shared change of the minutes and seconds boxes recomputes the day counter.
        {
            // With the signals blocked, the new step count does not reach the day counter, so the
            // later change of the label can come only from the direct Edit20Change() call. 1920
            // steps of 45 s are 86400 s, exactly 1.0 day.
            const QSignalBlocker quiet(steps);
            steps->setText("1920");
        }
        w->parameterPanel()->Edit20Change();
        QCOMPARE(child<QLabel>(w.get(), "DAYC")->text(), QStringLiteral("1.0"));
    }

    // The boxes of the initial state are open only for profile 1; profile 0, the default, greys
    // them.
    void initialProfileGreysTheInitialState() {
        auto w = openWindow();
        auto* profile = child<QComboBox>(w.get(), "ComboBox2");
        QVERIFY(!child<QLineEdit>(w.get(), "Edit11")->isEnabled());
        profile->setCurrentIndex(1);
        QVERIFY(child<QLineEdit>(w.get(), "Edit11")->isEnabled());
        QVERIFY(child<QLineEdit>(w.get(), "Edit23")->isEnabled());
        // No save was asked for: choosing another profile rewrites "par.inf" by itself.
        QCOMPARE(par_lines(dir_->path())[13], QStringLiteral("1"));
        profile->setCurrentIndex(0);
        QVERIFY(!child<QLineEdit>(w.get(), "Edit22")->isEnabled());
    }

    void loadDataCountsAndPreviews() {
        auto w = openWindow();
        QFile::copy(QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/type_b_three_records.txt"),
                    path("forcing.txt"));
        // The blanks around the path are deliberate: loading has to strip them to find the file.
        child<QLineEdit>(w.get(), "Edit7")->setText("  " + path("forcing.txt") + " ");
        w->forcingTab()->SpeedButton10Click();
        QVERIFY2(shown().texts().isEmpty(), qPrintable(shown().texts().join('|')));
        QCOMPARE(child<QLabel>(w.get(), "StaticText1")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLineEdit>(w.get(), "Edit2")->text(), QStringLiteral("3"));
        QVERIFY(child<QPushButton>(w.get(), "SpeedButton5")->isEnabled());
        const quarn::ForcingPreviewModel* preview = w->forcingTab()->forcingPreview();
        // Three records make four grid rows, so row 3 is the last record. Columns count from 0
        // while their headings count from 1, hence section 6 reads (7).
        QCOMPARE(preview->grid_rows(), 4LL);
        QCOMPARE(preview->columnCount(), 7);
        QCOMPARE(preview->cell_text(3, 3), QStringLiteral("    12.4"));
        QCOMPARE(preview->headerData(6, Qt::Horizontal).toString(), QStringLiteral("      (7)"));
        QCOMPARE(child<quarn::Gauge>(w.get(), "Gauge3")->percentDone(), 100);
        // Loading saves the boxes first, so the file still has the old 10000 steps as 9999. The
        // loaded count of 3 reaches the file only with the next save, as 2.
        QCOMPARE(par_lines(dir_->path())[0], QStringLiteral("9999"));  // written before the load
        QVERIFY(w->parameterPanel()->SpeedButton1Click());
        QCOMPARE(par_lines(dir_->path())[0], QStringLiteral("2"));
        w->show();
        render(w.get(), QStringLiteral("tab0_input_data_type_loaded.png"));

        // A new name keeps RUN; a type switch hides the preview and locks RUN and LOAD DATA.
        child<QLineEdit>(w.get(), "Edit7")->setText(path("other.txt"));
        QVERIFY(child<QPushButton>(w.get(), "SpeedButton5")->isEnabled());
        QVERIFY(!child<QPushButton>(w.get(), "SpeedButton10")->isEnabled());
        // The number of columns depends on the data type, seven for Type B and five for Type A, so
        // a preview of the old type cannot stay. Its cells become empty and the record count
        // returns to dashes.
        child<QRadioButton>(w.get(), "RadioButton5")->click();
        QCOMPARE(child<QLabel>(w.get(), "StaticText1")->text(), QStringLiteral("---"));
        QVERIFY(!child<QPushButton>(w.get(), "SpeedButton5")->isEnabled());
        QCOMPARE(preview->columnCount(), 5);
        QCOMPARE(preview->cell_text(1, 0), QString());

        // Type A loaded after Type B: the header beside its five columns takes the grid's
        // colour, no light strip of the seven-column header stays.
        QFile::copy(QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/type_a_four_records.txt"),
                    path("forcing_a.txt"));
        child<QLineEdit>(w.get(), "Edit7")->setText(path("forcing_a.txt"));
        // A new name locks LOAD DATA until the data check has run. The test enables both buttons
        // by hand in place of running the checker.
        child<QPushButton>(w.get(), "SpeedButton12")->setEnabled(true);
        child<QPushButton>(w.get(), "SpeedButton10")->setEnabled(true);
        w->forcingTab()->SpeedButton10Click();
        QVERIFY2(shown().texts().isEmpty(), qPrintable(shown().texts().join('|')));
        auto* grid = child<QTableView>(w.get(), "StringGrid6");
        QVERIFY(grid->isVisible());
        QHeaderView* header = grid->horizontalHeader();
        const QImage strip = header->grab().toImage();
        // A point 4 pixels to the right of the fifth and last column. It must lie inside the
        // grabbed image before its colour can be read; the reference is a pixel at the header's
        // left edge, at the same height.
        const int beyond = header->sectionViewportPosition(4) + header->sectionSize(4) + 4;
        QVERIFY(beyond < strip.width());
        QCOMPARE(strip.pixelColor(beyond, strip.height() / 2),
                 strip.pixelColor(1, strip.height() / 2));
        render(w.get(), QStringLiteral("tab0_input_data_type_after_type_switch.png"));
    }

    // One window goes through all the failures in turn, so each part clears the recorder first and
    // has to allow for the button states and the data type the previous part left behind.
    void loadDataFailures() {
        auto w = openWindow();
        w->forcingTab()->SpeedButton10Click();
        QCOMPARE(shown().texts(), QStringList{" Enter Meteorological data file name "});
        shown().clear();
        child<QLineEdit>(w.get(), "Edit7")->setText(" nowhere.txt");
        w->forcingTab()->SpeedButton10Click();
        QCOMPARE(shown().shown.size(), 1);
        QCOMPARE(shown().shown[0].kind, RecordingDialogs::Shown::Warning);
        QCOMPARE(shown().shown[0].text, QStringLiteral("File      nowhere.txt     NONEXISTENT !"));
        // An empty file: a message, the count keeps its value, RUN is enabled all the same.
        shown().clear();
        write_all(path("empty.txt"), QByteArray());
        child<QLineEdit>(w.get(), "Edit7")->setText(path("empty.txt"));
        w->forcingTab()->SpeedButton10Click();
        QCOMPARE(shown().texts().size(), 1);
        QCOMPARE(child<QLabel>(w.get(), "StaticText1")->text(), QStringLiteral("---"));
        QCOMPARE(child<QLineEdit>(w.get(), "Edit2")->text(), QStringLiteral("10000"));
        QVERIFY(child<QPushButton>(w.get(), "SpeedButton5")->isEnabled());
        // A name that exists but cannot be read as a file: the system's reason, no RUN.
        shown().clear();
        // The empty file above left RUN enabled. Switching the type locks it again, so the check
        // below shows that the failed load did not enable it.
        child<QRadioButton>(w.get(), "RadioButton5")->click();
        // A directory with a file-like name passes a test for existence and fails only when it is
        // opened.
        QDir(dir_->path()).mkdir("folder.txt");
        child<QLineEdit>(w.get(), "Edit7")->setText(path("folder.txt"));
        w->forcingTab()->SpeedButton10Click();
        QCOMPARE(shown().shown.size(), 1);
        QCOMPARE(shown().shown[0].kind, RecordingDialogs::Shown::Warning);
        QVERIFY(!child<QPushButton>(w.get(), "SpeedButton5")->isEnabled());
        child<QRadioButton>(w.get(), "RadioButton3")->click();
        // A bad record: the warning, and the loop goes on.
        shown().clear();
        QFile::copy(
            QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/type_a_bad_token_in_record_2.txt"),
            path("comma.txt"));
        child<QRadioButton>(w.get(), "RadioButton5")->click();
        child<QLineEdit>(w.get(), "Edit7")->setText(path("comma.txt"));
        w->forcingTab()->SpeedButton10Click();
        QCOMPARE(shown().shown.size(), 1);
        QVERIFY(shown().shown[0].text.startsWith(" FILE READING ERROR , OR DATA TYPE ERROR! \n"));
        QVERIFY2(shown().shown[0].text.contains("comma.txt:2"), qPrintable(shown().shown[0].text));
        QCOMPARE(child<QLabel>(w.get(), "StaticText1")->text(), QStringLiteral("3"));
        // CR-only line ends: three records, as the model reads them; a device: refused at once.
        shown().clear();
        child<QRadioButton>(w.get(), "RadioButton3")->click();
        QFile::copy(QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/type_b_cr_only.txt"),
                    path("cr.txt"));
        child<QLineEdit>(w.get(), "Edit7")->setText(path("cr.txt"));
        w->forcingTab()->SpeedButton10Click();
        QVERIFY2(shown().texts().isEmpty(), qPrintable(shown().texts().join('|')));
        QCOMPARE(child<QLineEdit>(w.get(), "Edit2")->text(), QStringLiteral("3"));
        // This device never reaches an end of file, so a loader that simply started reading would
        // not return. The refusal has to come from the kind of file, before any data is read.
        child<QLineEdit>(w.get(), "Edit7")->setText(QStringLiteral("/dev/zero"));
        w->forcingTab()->SpeedButton10Click();
        QCOMPARE(shown().shown.size(), 1);
        QVERIFY(shown().shown[0].text.startsWith("/dev/zero: not a regular file"));
    }

    // LOAD DATA is enabled after the check even when the check could not be made: once with no
    // file name, and once with the checker absent from the folder.
    void checkDataMessages() {
        auto w = openWindow();
        auto* load = child<QPushButton>(w.get(), "SpeedButton10");
        w->forcingTab()->SpeedButton12Click();
        QCOMPARE(shown().texts(), QStringList{" Enter Meteorological data file name "});
        QVERIFY(load->isEnabled());
        shown().clear();
        write_all(path("f.txt"), "1 2 3 4 5 6 7\r\n");
        // An old verdict from an earlier run. It must be gone after the click, otherwise it could
        // be taken for the result of this check.
        write_all(path("st.inf"), "OK\r\n");
        child<QLineEdit>(w.get(), "Edit7")->setText(path("f.txt"));
        QVERIFY(!load->isEnabled());
        w->forcingTab()->SpeedButton12Click();
        QVERIFY(load->isEnabled());
        QVERIFY(!QFile::exists(path("st.inf")));
        QCOMPARE(shown().shown.size(), 1);
        QCOMPARE(shown().shown[0].kind, RecordingDialogs::Shown::Warning);
        QCOMPARE(shown().shown[0].text, QStringLiteral("File     ") + TForm1::ownFolder() +
                                            QStringLiteral("check      Not Find !"));
        // The name is saved to "par.inf" although no checker could be started, since that file is
        // how the checker learns which data to judge.
        QCOMPARE(par_lines(dir_->path())[19], path("f.txt"));
    }

    void checkDataStartsTheCheckerInTheWorkingFolder() {
        // Verified because without the program in the folder the test would only repeat the "Not
        // Find" case.
        QVERIFY(QFile::copy(QStringLiteral(QUARN_RUN_DIR "/check"), path("check")));
        QFile::copy(QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/type_b_three_records.txt"),
                    path("forcing.txt"));
        auto w = openWindow();
        child<QLineEdit>(w.get(), "Edit7")->setText(path("forcing.txt"));
        // Matches the three records of the file, so that the parameters saved for the checker
        // agree with the data.
        child<QLineEdit>(w.get(), "Edit2")->setText("3");
        write_all(path("st.inf"), "stale\r\n");
        w->forcingTab()->SpeedButton12Click();
        QVERIFY2(shown().texts().isEmpty(), qPrintable(shown().texts().join('|')));
        // Tested straight after the click: the stale verdict has to go at once, not when the
        // checker finishes.
        QVERIFY(!read_all(path("st.inf")).startsWith("stale"));
        // The checker judges the file the window has just named in "par.inf".
        QTRY_VERIFY_WITH_TIMEOUT(read_all(path("st.inf")).startsWith("OK"), 20000);
    }

    void unwritableFolderReportsTheFailure() {
        // Only the program's own folder is moved to a path that does not exist; the working
        // directory stays valid. The first "par.inf" therefore cannot be written and start-up
        // reports it once.
        TForm1::setOwnFolder(dir_->path() + QStringLiteral("/no/such/folder"));
        auto w = openWindow();
        QCOMPARE(shown().shown.size(), 1);
        QCOMPARE(shown().shown[0].kind, RecordingDialogs::Shown::Warning);
        QVERIFY2(shown().shown[0].text.startsWith("Cannot write "),
                 qPrintable(shown().shown[0].text));
        QVERIFY(shown().shown[0].text.contains("par.inf"));
        // Nothing the user can type mends the folder, so the window still closes.
        shown().clear();
        // Unlike a bad box, a failed write does not hold the window open: the failure is reported
        // once more and close() still returns true.
        QVERIFY(w->close());
        QCOMPARE(shown().shown.size(), 1);
        QVERIFY(shown().shown[0].text.startsWith("Cannot write "));
    }

    void openFileDialogSetsTheName() {
        auto w = openWindow();
        // The recorder gives this path in place of a real file dialog. The file does not exist,
        // and it need not: choosing a name only fills the box and the label.
        shown().open_answers = {QStringLiteral("/data/lakes/forcing B.txt")};
        QMetaObject::invokeMethod(child<QPushButton>(w.get(), "OPENFILE"), "click");
        QCOMPARE(child<QLineEdit>(w.get(), "Edit7")->text(),
                 QStringLiteral("/data/lakes/forcing B.txt"));
        QCOMPARE(child<QLabel>(w.get(), "Label38")->text(), QStringLiteral("forcing B.txt"));
        // Choosing a file in another folder must not move the working directory. The canonical
        // path is compared because the temporary folder may be reached through a symbolic link,
        // which the current path has resolved.
        QCOMPARE(QDir::currentPath(), QDir(dir_->path()).canonicalPath());
        // Cancel changes nothing.
        w->forcingTab()->OPENFILEClick();
        QCOMPARE(child<QLineEdit>(w.get(), "Edit7")->text(),
                 QStringLiteral("/data/lakes/forcing B.txt"));
    }

    void clockHelpNoteAndClose() {
        auto w = openWindow();
        auto* blink = w->findChild<QTimer*>("Timer1");
        auto* clock = w->findChild<QTimer*>("Timer2");
        // The pointers are tested first in each condition, so a timer that is missing fails the
        // test instead of being dereferenced.
        QVERIFY(blink && blink->isActive() && blink->interval() == 700);
        QVERIFY(clock && clock->isActive() && clock->interval() == 1000);
        // The slot is called directly, one call for each second, so no real time passes: 59 calls
        // give 00:00:59 and the sixtieth carries into the minutes. No events are handled in
        // between, so the running timer cannot add a tick.
        for (int i = 0; i < 59; ++i) w->Timer2Timer();
        QCOMPARE(child<QLabel>(w.get(), "StaticText2")->text(), QStringLiteral("00:00:59"));
        w->Timer2Timer();
        QCOMPARE(child<QLabel>(w.get(), "StaticText2")->text(), QStringLiteral("00:01:00"));

        // The guide goes to the desktop's viewer; with none there and no guide either,
        // nothing is shown.
        QMetaObject::invokeMethod(child<QPushButton>(w.get(), "SpeedButton11"), "click");
        QCOMPARE(shown().opened_urls.size(), 1);
        QCOMPARE(shown().opened_urls[0].toLocalFile(),
                 TForm1::ownFolder() + QStringLiteral("read.me.txt"));
        QVERIFY(!w->findChild<QPlainTextEdit*>("HelpWindow"));
        // With the guide there and no viewer taking it, a window of the program shows it.
        {
            QFile guide(TForm1::ownFolder() + QStringLiteral("read.me.txt"));
            QVERIFY(guide.open(QIODevice::WriteOnly));
            guide.write("Quarn user's guide\nRUN starts the model.\n");
        }
        QMetaObject::invokeMethod(child<QPushButton>(w.get(), "SpeedButton11"), "click");
        auto* help = w->findChild<QPlainTextEdit*>("HelpWindow");
        QVERIFY(help && help->isVisible() && help->isWindow());
        QVERIFY(help->toPlainText().contains("RUN starts the model."));
        // Closing only hides the help window; the same pointer is used again below, so the object
        // has to outlive its closing.
        help->close();
        // A viewer that takes it leaves the program's window closed.
        shown().open_url_result = true;
        QMetaObject::invokeMethod(child<QPushButton>(w.get(), "SpeedButton11"), "click");
        // Every click offers the guide to the viewer first, whether or not it takes it, which
        // makes three requests for three clicks.
        QCOMPARE(shown().opened_urls.size(), 3);
        QVERIFY(!help->isVisible());
        QVERIFY(shown().texts().isEmpty());

        QAction* note = w->findChild<QAction*>("N1");
        QVERIFY(note);
        QCOMPARE(note->text(), QStringLiteral(" ?"));
        note->trigger();
        QCOMPARE(shown().texts(),
                 QStringList{"This is the Number of forecast days, estimated from the time step "});

        w->show();
        child<QCheckBox>(w.get(), "CheckBox3")->setChecked(true);
        // The button takes the same way out as the close box: the window goes away and the logo
        // setting is stored in "par.inf".
        QMetaObject::invokeMethod(child<QPushButton>(w.get(), "SpeedButton3"), "click");
        QVERIFY(!w->isVisible());
        QCOMPARE(par_lines(dir_->path())[24], QStringLiteral("1"));
    }

    // A screen reader must get the changing value as the name, and what the value means as the
    // description. If the fixed purpose were the name, the number itself would not be read out.
    void readOutsAreReadByTheirShownText() {
        auto w = openWindow();
        struct Case {
            const char* name;
            const char* purpose;
        };
        const Case cases[] = {{"DAYC", "Number of days"},
                              {"Label33", "Forcing data type"},
                              {"Label38", "Forcing data file"},
                              {"StaticText1", "  NUMBER OF STEPS  "},
                              {"StaticText2", "Elapsed time"}};
        for (const Case& c : cases) {
            auto* label = child<QLabel>(w.get(), c.name);
            QVERIFY(label);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), label->text());
            QCOMPARE(a->text(QAccessible::Description), QString::fromLatin1(c.purpose));
        }
        // Repeats one case against a literal: the loop compares the name with the label's own text
        // and would also pass if both were empty.
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QLabel>(w.get(), "DAYC"))
                     ->text(QAccessible::Name),
                 QStringLiteral("208.3"));
    }

    void rendersEveryTab() {
        auto w = openWindow();
        w->show();
        // Waits until the window system has really put the window up, so the pictures are taken
        // with the final layout.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* pages = child<QTabWidget>(w.get(), "PageControl3");
        const char* names[] = {"tab0_input_data_type.png", "tab1_quarn_model.png",
                               "tab2_data_converter.png", "tab3_result_viewer.png"};
        for (int i = 0; i < 4; ++i) {
            pages->setCurrentIndex(i);
            render(w.get(), QString::fromLatin1(names[i]));
        }
    }
};

// Creates the application object, which widgets need, and runs the slots. The class with Q_OBJECT
// is defined in a .cpp file, so its moc file has to be included below, after the class.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
