// Wiring of the "Data  Converter" tab: choosing, loading and converting a file both ways,
// the messages, the column count and its blink. The decisions are tested in frontend_core.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "frontend/Quarn/TForm1.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

// Three rows of five columns. Each data column changes by the same amount from row to row, so
// expected means and midpoints can be worked out by hand.
const QByteArray kTypeA = "1 5 -2.3 -4.1 3.5\r\n2 7 -1.3 -3.1 4.5\r\n3 9 -0.3 -2.1 5.5\r\n";

// The converter separates its columns with ten spaces and puts none after the last one.
QByteArray cells(const QList<QByteArray>& texts) { return texts.join(QByteArray(10, ' ')); }

}  // namespace

// init() and cleanup() run around each test, so each starts with a new window, an empty recorder
// and an empty temporary folder. The tests drive the window through its controls, then compare the
// labels, tables, written file and recorded messages.
class ConverterTabTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsWithTypeAColumnsAndAResultStep();
    void loadsAndConvertsBothWays();
    void messagesBeforeLoading();
    void readingErrorNamesFileAndLine();
    void unwritableOutputStopsConvert();
    void columnCountChangeStopsTheBlink();
    void blinkAlternatesOnlyOnTheConverterTab();
    void layoutSwitchWithoutInitialStepEmptiesTheResultStep();
    void rendersTheTab();

private:
    // A misspelt name or a wrong type ends the whole program with the name in the message, so
    // callers can use the pointer without a null test.
    template <class T>
    T* child(const char* name) {
        T* found = window_->findChild<T*>(QString::fromLatin1(name));
        if (!found) qFatal("no child %s", name);
        return found;
    }
    // click() does nothing on a disabled button. A test that expects an effect therefore depends
    // on the button being enabled at that point.
    void click(const char* name) { child<QPushButton>(name)->click(); }
    QByteArray readOutput(const QString& path);

    std::unique_ptr<QTemporaryDir> dir_;
    // The process has one current folder, so the earlier one is kept here and restored after the
    // test.
    QString saved_folder_;
    std::unique_ptr<quarn::ScopedRecordingDialogs> dialogs_;
    std::unique_ptr<TForm1> window_;
};

// The order counts: the folder is set before the window is made, and the recorder exists before
// the window can show a message.
void ConverterTabTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    saved_folder_ = QDir::currentPath();
    QDir::setCurrent(dir_->path());
    TForm1::setOwnFolder(dir_->path());
    dialogs_ = std::make_unique<quarn::ScopedRecordingDialogs>();
    window_ = std::make_unique<TForm1>();
    // The window has to be shown, as isVisible() on a child is false while its window is hidden
    // and would then say nothing about the child.
    window_->show();
    child<QTabWidget>("PageControl3")->setCurrentIndex(2);
    // Drops what construction and the change of tab may have recorded, so the tests count just
    // their own messages.
    dialogs_->recorder.clear();
}

// Takes down in the reverse order of init(). The current folder is changed back before the
// temporary one is removed, because some systems refuse to delete a folder that is in use.
void ConverterTabTest::cleanup() {
    window_.reset();
    dialogs_.reset();
    QDir::setCurrent(saved_folder_);
    dir_.reset();
}

QByteArray ConverterTabTest::readOutput(const QString& path) {
    QFile file(path);
    // A missing file gives a text no conversion writes, so it differs from an empty file in a
    // failed comparison.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

void ConverterTabTest::startsWithTypeAColumnsAndAResultStep() {
    QCOMPARE(child<QSpinBox>("SpinEdit1")->value(), 5);
    // The column count has its value even though its box is not visible at the start.
    QVERIFY(!child<QSpinBox>("SpinEdit1")->isVisible());
    QVERIFY(child<QPushButton>("SpeedButton15")->isEnabled());
    QVERIFY(child<QPushButton>("SpeedButton16")->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit17")->text(), QStringLiteral("3600"));
    QCOMPARE(child<QLineEdit>("Edit18")->text(), QStringLiteral("60"));
    QCOMPARE(child<QLabel>("Label23")->text(), QStringLiteral("---"));
    QCOMPARE(child<QLabel>("Label24")->text(), QStringLiteral("---"));
    QCOMPARE(child<QTabWidget>("PageControl4")->currentIndex(), 0);

    child<QRadioButton>("RadioButton2")->click();
    // "/" divides the initial step by k and "*" multiplies it. With k = 2 the 3600 seconds above
    // become 900, so the initial step is 1800.
    QCOMPARE(child<QLineEdit>("Edit17")->text(), QStringLiteral("900"));
    child<QSpinBox>("SpinEdit5")->setValue(7);
    // 1800 / 7 = 257.142857142857..., shown with twelve significant digits.
    QCOMPARE(child<QLineEdit>("Edit17")->text(), QStringLiteral("257.142857143"));
    // The minutes follow from the seconds as shown: 257.142857143 / 60 = 4.285714285716..., which
    // rounds to ...572. The unrounded quotient would end in ...571, so the last digit depends on
    // this order of steps.
    QCOMPARE(child<QLineEdit>("Edit18")->text(), QStringLiteral("4.28571428572"));
    child<QLineEdit>("LabeledEdit2")->setText(QStringLiteral("600"));
    // Typing a new initial step withdraws the old result without computing a new one, and without
    // a message.
    QCOMPARE(child<QLineEdit>("Edit17")->text(), QStringLiteral("---"));
    QCOMPARE(dialogs_->recorder.shown.size(), 0);
}

void ConverterTabTest::loadsAndConvertsBothWays() {
    const QString input = dir_->filePath(QStringLiteral("data.txt"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kTypeA);
    }
    dialogs_->recorder.open_answers << input;
    click("Button4");
    QCOMPARE(child<QLineEdit>("Edit14")->text(), input);
    // The proposed name is the result step in seconds, an underscore and the input's name, in the
    // input's own folder.
    const QString proposed = dir_->filePath(QStringLiteral("3600_data.txt"));
    QCOMPARE(child<QLineEdit>("Edit15")->text(), proposed);
    // Choosing a file does not load it, so CONVERT is locked until LOAD DATA has run.
    QVERIFY(!child<QPushButton>("SpeedButton16")->isEnabled());

    click("SpeedButton15");
    QVERIFY(child<QPushButton>("SpeedButton16")->isEnabled());
    QCOMPARE(child<QLabel>("Label23")->text(), QStringLiteral("3"));
    QTableView* initial = child<QTableView>("StringGrid4");
    QCOMPARE(initial->model()->rowCount(), 3);
    // Model indexes count from 0: this is the second row's third value, -1.3, shown with three
    // decimals.
    QCOMPARE(initial->model()->index(1, 2).data().toString(), QStringLiteral("-1.300"));
    // The headings count from 1, so index 4 reads "5".
    QCOMPARE(initial->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("5"));

    // "*" with k = 2: one block of rows 1 to 3.
    click("SpeedButton16");
    QCOMPARE(dialogs_->recorder.texts(), QStringList());
    QCOMPARE(child<QTabWidget>("PageControl4")->currentIndex(), 1);
    QCOMPARE(child<QLabel>("Label24")->text(), QStringLiteral("2"));
    // The mean of 5, 7 and 9 is 7, and the other columns give their middle values in the same way.
    // The last row ends without a line break.
    QCOMPARE(readOutput(proposed), cells({"1", "7.000", "-1.300", "-3.100", "4.500"}));

    // "/" with k = 2: five rows, the steps renumbered 1 to 5.
    child<QRadioButton>("RadioButton2")->click();
    click("SpeedButton16");
    QCOMPARE(dialogs_->recorder.texts(), QStringList());
    QCOMPARE(child<QLabel>("Label24")->text(), QStringLiteral("5"));
    // Halving the step puts one new row into each of the two gaps, 3 + 2 = 5 rows. The new values
    // are midpoints: between 5 and 7 comes 6.000, between -2.3 and -1.3 comes -1.800. The same
    // output file is written again and the single row from before is gone.
    const QByteArray expected = cells({"1", "5.000", "-2.300", "-4.100", "3.500"}) + "\r\n" +
                                cells({"2", "6.000", "-1.800", "-3.600", "4.000"}) + "\r\n" +
                                cells({"3", "7.000", "-1.300", "-3.100", "4.500"}) + "\r\n" +
                                cells({"4", "8.000", "-0.800", "-2.600", "5.000"}) + "\r\n" +
                                cells({"5", "9.000", "-0.300", "-2.100", "5.500"});
    QCOMPARE(readOutput(proposed), expected);
    QTableView* result = child<QTableView>("StringGrid5");
    QCOMPARE(result->model()->rowCount(), 5);
    QCOMPARE(result->model()->index(3, 1).data().toString(), QStringLiteral("8.000"));

    // Leaving and coming back recomputes the result step and keeps the count.
    child<QTabWidget>("PageControl3")->setCurrentIndex(1);
    child<QTabWidget>("PageControl3")->setCurrentIndex(2);
    QCOMPARE(child<QLabel>("Label24")->text(), QStringLiteral("5"));
    QCOMPARE(child<QLineEdit>("Edit17")->text(), QStringLiteral("900"));

    // Choosing another input empties both tables and asks for LOAD DATA again.
    click("Button4");
    // An emptied table keeps one blank row and its five columns.
    QCOMPARE(initial->model()->rowCount(), 1);
    QCOMPARE(initial->model()->index(0, 1).data().toString(), QString());
    QCOMPARE(initial->model()->columnCount(), 5);
    // The headings must be empty texts too, and not the numbers a model can show by default.
    for (int j = 0; j < 5; ++j) {
        QCOMPARE(initial->model()->headerData(j, Qt::Horizontal).toString(), QString());
        QCOMPARE(result->model()->headerData(j, Qt::Horizontal).toString(), QString());
    }
    QCOMPARE(result->model()->columnCount(), 5);
    QVERIFY(!child<QPushButton>("SpeedButton16")->isEnabled());
}

// The steps build on each other: the first load attempt with a name gets past the name test, and
// only then does CONVERT reach its checks of the time step. The recorder is cleared between steps
// so that each list holds one step's messages.
void ConverterTabTest::messagesBeforeLoading() {
    click("SpeedButton16");
    QCOMPARE(dialogs_->recorder.texts(),
             QStringList{QStringLiteral(" press   \"LOAD DATA\"   key! ")});
    dialogs_->recorder.clear();

    click("SpeedButton15");
    QCOMPARE(dialogs_->recorder.texts(), QStringList{QStringLiteral(" enter input file name ")});
    dialogs_->recorder.clear();

    // Now loaded (the name test passed), but the file does not exist: the system's report.
    child<QLineEdit>("Edit14")->setText(dir_->filePath(QStringLiteral("missing.txt")));
    click("SpeedButton15");
    QCOMPARE(dialogs_->recorder.shown.size(), 1);
    QCOMPARE(dialogs_->recorder.shown[0].kind, quarn::RecordingDialogs::Shown::Warning);
    // The wording comes from the system and varies, so just the file's name is looked for.
    QVERIFY(dialogs_->recorder.shown[0].text.contains(QStringLiteral("missing.txt")));
    dialogs_->recorder.clear();

    // An empty initial step: once by the result step, once by CONVERT itself.
    child<QLineEdit>("LabeledEdit2")->clear();
    click("SpeedButton16");
    QCOMPARE(dialogs_->recorder.texts(),
             (QStringList{QStringLiteral(" enter INITIAL TIME STEP "),
                          QStringLiteral(" enter INITIAL TIME STEP ")}));
    dialogs_->recorder.clear();

    // An initial step that is no number, while the seconds box shows "---": the message
    // names the box and quotes what was typed.
    child<QLineEdit>("LabeledEdit2")->setText(QStringLiteral("18x0"));
    click("SpeedButton16");
    QCOMPARE(dialogs_->recorder.texts(),
             QStringList{QStringLiteral(
                 "INITIAL TIME STEP [sec]: '18x0' is not a valid floating point value")});
    // The failed conversion leaves k at its starting value.
    QCOMPARE(child<QSpinBox>("SpinEdit5")->value(), 2);
}

void ConverterTabTest::readingErrorNamesFileAndLine() {
    const QString input = dir_->filePath(QStringLiteral("commas.txt"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second row has a comma where a space belongs, so "2,7" is read as one item that is
        // no number.
        file.write("1 5 -2.3 -4.1 3.5\r\n2,7 -1.3 -3.1 4.5\r\n3 9 -0.3 -2.1 5.5\r\n");
    }
    child<QLineEdit>("Edit14")->setText(input);
    click("SpeedButton15");
    // The three rows are still counted although the second could not be read.
    QCOMPARE(child<QLabel>("Label23")->text(), QStringLiteral("3"));
    QCOMPARE(dialogs_->recorder.shown.size(), 1);
    QCOMPARE(dialogs_->recorder.shown[0].kind, quarn::RecordingDialogs::Shown::Warning);
    const QString text = dialogs_->recorder.shown[0].text;
    QVERIFY2(text.startsWith(QStringLiteral(" FILE READING ERROR ! ")), qPrintable(text));
    // The place is given as file name and line, and lines count from 1.
    QVERIFY2(text.contains(QStringLiteral("commas.txt:2:")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("2,7")), qPrintable(text));
}

void ConverterTabTest::unwritableOutputStopsConvert() {
    const QString input = dir_->filePath(QStringLiteral("data.txt"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kTypeA);
    }
    // The folder does not exist, so opening the file for writing fails on every system, whatever
    // the user's rights.
    const QString output = dir_->filePath(QStringLiteral("no-such-folder/out.txt"));
    child<QLineEdit>("Edit14")->setText(input);
    child<QLineEdit>("Edit15")->setText(output);
    click("SpeedButton15");
    child<QRadioButton>("RadioButton2")->click();
    click("SpeedButton16");
    QCOMPARE(dialogs_->recorder.shown.size(), 1);
    QCOMPARE(dialogs_->recorder.shown[0].kind, quarn::RecordingDialogs::Shown::Warning);
    QVERIFY(dialogs_->recorder.shown[0].text.contains(output));
    // The failed write must not leave a file behind.
    QVERIFY(!QFile::exists(output));
    // The operation stopped at the write: the row gauge does not show it as done.
    auto* rows = child<quarn::Gauge>("Gauge6");
    QCOMPARE(rows->maxValue(), 6);
    QCOMPARE(rows->progress(), 0);
}

void ConverterTabTest::columnCountChangeStopsTheBlink() {
    QTimer* blink = child<QTimer>("Timer1");
    QVERIFY(blink->isActive());
    QComboBox* type = child<QComboBox>("ComboBox3");
    type->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which is kept for a choice by the user. The
    // test emits it by name so that the window reacts as it would to a click.
    QMetaObject::invokeMethod(type, "activated", Q_ARG(int, 1));
    QCOMPARE(child<QSpinBox>("SpinEdit1")->value(), 7);
    QVERIFY(!blink->isActive());

    QAction* type_a = window_->findChild<QAction*>(QStringLiteral("ypeA1"));
    QVERIFY(type_a);
    // The menu entry leads to the same column count as the list, back from 7 to 5.
    type_a->trigger();
    QCOMPARE(child<QSpinBox>("SpinEdit1")->value(), 5);
}

void ConverterTabTest::blinkAlternatesOnlyOnTheConverterTab() {
    QTimer* blink = child<QTimer>("Timer1");
    QSpinBox* columns = child<QSpinBox>("SpinEdit1");
    // Slots run in the order they were connected, so when the spy counts a tick the window has
    // already set its colour.
    QSignalSpy ticks(blink, &QTimer::timeout);  // after the window's own handler
    const QString green = QStringLiteral("rgb(143, 211, 152)");
    const QString cream = QStringLiteral("rgb(255, 251, 240)");
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
        QVERIFY(ticks.wait(20000));
        const QString style = columns->styleSheet();
        QVERIFY2(style.contains(green) || style.contains(cream), qPrintable(style));
        // The first colour is not fixed, as ticks may have passed before the spy was made. Just
        // the change from one tick to the next is checked.
        seen << (style.contains(green) ? green : cream);
    }
    QVERIFY(seen[0] != seen[1]);  // one colour per tick, in turn

    // Off the converter tab the colour stays as it was.
    child<QTabWidget>("PageControl3")->setCurrentIndex(1);
    const QString before = columns->styleSheet();
    // The timer goes on ticking on another tab. Waiting for a tick shows that the handler ran and
    // left the colour alone.
    QVERIFY(ticks.wait(20000));
    QCOMPARE(columns->styleSheet(), before);
}

void ConverterTabTest::layoutSwitchWithoutInitialStepEmptiesTheResultStep() {
    child<QLineEdit>("LabeledEdit2")->clear();
    child<QTabWidget>("PageControl3")->setCurrentIndex(1);
    // With no initial step the box is emptied, which differs from the "---" shown after the step
    // is edited.
    QCOMPARE(child<QLineEdit>("Edit17")->text(), QString());
    QCOMPARE(child<QLabel>("Label24")->text(), QStringLiteral("---"));
    QCOMPARE(dialogs_->recorder.shown.size(), 0);  // no computation, so no message

    // With a step again the switch recomputes it, and the count keeps its caption.
    child<QLineEdit>("LabeledEdit2")->setText(QStringLiteral("600"));
    child<QTabWidget>("PageControl3")->setCurrentIndex(2);
    // "*" with k = 2 gives 600 x 2 = 1200 seconds, and 1200 / 60 = 20 minutes below.
    QCOMPARE(child<QLineEdit>("Edit17")->text(), QStringLiteral("1200"));
    QCOMPARE(child<QLineEdit>("Edit18")->text(), QStringLiteral("20"));
    QCOMPARE(dialogs_->recorder.shown.size(), 0);
}

void ConverterTabTest::rendersTheTab() {
    const QString input = dir_->filePath(QStringLiteral("data.txt"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kTypeA);
    }
    child<QLineEdit>("Edit14")->setText(input);
    child<QLineEdit>("Edit15")->setText(dir_->filePath(QStringLiteral("out.txt")));
    click("SpeedButton15");
    child<QRadioButton>("RadioButton2")->click();
    click("SpeedButton16");
    // Lets pending layout and paint events run, so that the picture shows the converted rows.
    QCoreApplication::processEvents();
    const QString png = QStringLiteral(QUARN_TEST_OUTPUT_DIR "/converter_tab.png");
    // save() returns false when the picture cannot be written, for example when the output folder
    // is missing.
    QVERIFY(window_->grab().save(png));
}

// Builds main() with the application object the widgets need. The .moc file after it supplies the
// meta-object code for the class defined in this source file.
QTEST_MAIN(ConverterTabTest)
#include "converter_tab_test.moc"
