// The number boxes of the main window: each shows whole the widest values its range and the
// calibration can write, and each spin box admits the values the calibration may choose.
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QtTest>

#include "frontend/Calibration/CalibrationWindow.h"
#include "frontend/Quarn/ModelConsole.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "frontend/widgets/UserDialogs.h"
#include "model/calibrate/calibration_space.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// The line edit that shows the box's text (the box itself, or the edit inside a spin box).
QLineEdit* text_line(QWidget* box) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) return edit;
    return box->findChild<QLineEdit*>();
}

// Whether the edit shows all of its text without scrolling: the cursor moves from the first
// to the last character by the text's whole width only when nothing is scrolled out of view.
bool shows_whole(QLineEdit* edit, int& shown, int& needed) {
    const QString text = edit->text();
    // The edit scrolls its text when it paints.
    edit->setCursorPosition(0);
    edit->repaint();
    const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(static_cast<int>(text.size()));
    edit->repaint();
    shown = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - start;
    needed = edit->fontMetrics().horizontalAdvance(text);
    return std::abs(shown - needed) <= 1;
}

}  // namespace

class NumberBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void everyBoxShowsItsWidestValueWhole_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        // Six significant digits, as the calibration writes them, at the wide end of each
        // box's range (the fetch of the walk among them).
        const struct {
            const char* box;
            const char* text;
        } cases[] = {
            {"SpinEdit3", "8717.45"}, {"SpinEdit3", "999999"},  {"SpinEdit3", "1000000"},
            {"SpinEdit2", "1999.99"}, {"SpinEdit4", "99.9999"}, {"Edit8", "0.123457"},
            {"Edit10", "0.123457"},   {"Edit9", "0.123457"},    {"Edit1", "-59.4213"},
            {"Edit4", "0.0123457"},   {"Edit5", "999.999"},     {"Edit6", "-23.1457"},
            {"Edit11", "1999.99"},    {"Edit13", "0.512345"},   {"Edit20", "-4.12345"},
            {"Edit22", "0.0123457"},  {"Edit23", "-0.123457"},  {"Edit23", "-59.9999"},
            {"Edit2", "1000000000"},  {"Edit16", "0.0833333"},  {"Edit19", "21600"},
        };
        for (const auto& c : cases)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(c.box, c.text)))
                << QString::fromLatin1(c.box) << QString::fromLatin1(c.text);
    }

    void everyBoxShowsItsWidestValueWhole() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        auto* widget = window.findChild<QWidget*>(box);
        QVERIFY2(widget, qPrintable(box));
        // The box's own page, shown as the user sees it.
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(widget)) pages->setCurrentIndex(i);
        for (QTabWidget* inner : window.findChildren<QTabWidget*>())
            for (int i = 0; i < inner->count(); ++i)
                if (inner->widget(i)->isAncestorOf(widget)) inner->setCurrentIndex(i);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit* edit = text_line(widget);
        QVERIFY(edit);
        edit->setText(text);
        int shown = 0;
        int needed = 0;
        QVERIFY2(shows_whole(edit, shown, needed),
                 qPrintable(QStringLiteral("%1: \"%2\" needs %3 px, the box shows %4 px")
                                .arg(box, text)
                                .arg(needed)
                                .arg(shown)));
        // The box stays inside its page.
        QWidget* page = widget->parentWidget();
        QVERIFY2(page->rect().contains(widget->geometry()),
                 qPrintable(QStringLiteral("%1 runs off its page (%2 wide, box ends at %3)")
                                .arg(box)
                                .arg(page->width())
                                .arg(widget->geometry().right())));
    }

    void calibrationWindowBoxesShowTheirValuesWhole_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("fetch high") << "High_fetch"
                                    << "1000000";
        QTest::newRow("albedo low") << "Low_water_albedo"
                                    << "0.0123457";
        QTest::newRow("wind low") << "Low_wind_factor"
                                  << "0.987654";
        QTest::newRow("weight") << "Weight_ice_thickness_rmse"
                                << "0.0123457";
        // A century of half-hourly steps.
        QTest::newRow("period") << "CalibrationTo"
                                << "1753152";
        QTest::newRow("evaluations") << "Evaluations"
                                     << "1000000";
    }

    void calibrationWindowBoxesShowTheirValuesWhole() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        window.findChild<QPushButton*>(QStringLiteral("Calibration"))->click();
        QWidget* calibration = window.calibrationWindow();
        QVERIFY(calibration);
        QVERIFY(QTest::qWaitForWindowExposed(calibration));
        auto* edit = calibration->findChild<QLineEdit*>(box);
        QVERIFY2(edit, qPrintable(box));
        edit->setText(text);
        int shown = 0;
        int needed = 0;
        QVERIFY2(shows_whole(edit, shown, needed),
                 qPrintable(QStringLiteral("%1: \"%2\" needs %3 px, the box shows %4 px")
                                .arg(box, text)
                                .arg(needed)
                                .arg(shown)));
    }

    void spinBoxesAdmitTheCalibrationsRanges_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("parameter");
        QTest::newRow("depth") << "SpinEdit2"
                               << "lake_depth";
        QTest::newRow("sediments") << "SpinEdit4"
                                   << "sediment_depth";
        QTest::newRow("fetch") << "SpinEdit3"
                               << "fetch";
    }

    void spinBoxesAdmitTheCalibrationsRanges() {
        QFETCH(QString, box);
        QFETCH(QString, parameter);
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        auto* spin = window.findChild<TextSpinBox*>(box);
        QVERIFY(spin);
        const quarn::CalibratableParameter* range =
            quarn::find_calibratable(parameter.toStdString());
        QVERIFY(range);
        // Whole numbers within the calibration's range are kept, not clamped.
        QVERIFY(spin->minimum() <= std::max(1.0, std::ceil(range->lowest)));
        QCOMPARE(spin->maximum(), static_cast<int>(std::floor(range->highest)));
        // The examples' lake: 80 m deep, 20 km of fetch.
        if (parameter == QLatin1String("fetch")) {
            spin->setText(QStringLiteral("20000"));
            QCOMPARE(spin->value(), 20000);
        }
        if (parameter == QLatin1String("lake_depth")) {
            spin->setText(QStringLiteral("80"));
            QCOMPARE(spin->value(), 80);
        }
    }

    void calibratedFetchShowsWhole() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
        pages->setCurrentIndex(1);
        window.findChild<TextSpinBox*>(QStringLiteral("SpinEdit3"))
            ->setText(QStringLiteral("8717.45"));
        window.findChild<QLineEdit*>(QStringLiteral("Edit23"))
            ->setText(QStringLiteral("-0.123457"));
        render(window, QStringLiteral("number_boxes_wide_values.png"));
    }
};

QTEST_MAIN(NumberBoxesTest)
#include "number_boxes_test.moc"
