// What a screen reader reaches: "in details" and the chart legends over the accessibility
// tree, and the forcing type label clear of "Calibration...".
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "frontend/charts/DetailChartWindow.h"
#include "frontend/widgets/UserDialogs.h"
#include "results_test_support.h"

using namespace results_test;

namespace {

// Every interface under `root` (depth first) that is shown.
void collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& out) {
    if (!root || root->state().invisible) return;
    out.append(root);
    for (int i = 0; i < root->childCount(); ++i) collect(root->child(i), out);
}

QList<QAccessibleInterface*> tree_of(QWidget& window) {
    QList<QAccessibleInterface*> all;
    collect(QAccessible::queryAccessibleInterface(&window), all);
    return all;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void inDetailsAndTheLegendAreOnTheBus() {
        RunFolder folder;
        folder.copyResults();
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QTabWidget*>(QStringLiteral("PageControl3"))->setCurrentIndex(1);
        window.findChild<QPushButton*>(QStringLiteral("SpeedButton7"))->click();  // DISPLAY

        // The summary chart's legend is read from its description.
        const QList<QAccessibleInterface*> all = tree_of(window);
        bool legend_read = false;
        for (QAccessibleInterface* a : all)
            if (a->text(QAccessible::Description)
                    .startsWith(QLatin1String("Legend: Surface, Mean, Bottom")))
                legend_read = true;
        QVERIFY(legend_read);

        // "in details" is a button of the tree, and pressing it over the bus opens the window.
        QAccessibleInterface* details = nullptr;
        for (QAccessibleInterface* a : all)
            if (a->role() == QAccessible::Button && a->text(QAccessible::Name) == "in details")
                details = a;
        QVERIFY(details);
        QVERIFY(details->actionInterface());
        QVERIFY(details->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        details->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press animates the click first.
        const auto detail_windows = [&window] {
            return window.findChildren<quarn::DetailChartWindow*>(QString(),
                                                                  Qt::FindDirectChildrenOnly);
        };
        QTRY_COMPARE(detail_windows().size(), 1);
        const auto windows = detail_windows();
        QCOMPARE(windows[0]->kind().caption, QStringLiteral("Temperature"));
        QVERIFY(windows[0]->isVisible());
        QCOMPARE(windows[0]->chart()->pointCount(0), 3);  // drawn at once
        // The detail chart's legend says which series are hidden.
        QVERIFY2(QAccessible::queryAccessibleInterface(windows[0]->chart())
                     ->text(QAccessible::Description)
                     .startsWith(QLatin1String("Legend: Surface")),
                 qPrintable(windows[0]->chart()->accessibleDescription()));
    }

    void forcingTypeLabelStandsClearOfCalibration() {
        RunFolder folder;
        quarn::ScopedRecordingDialogs dialogs;
        TForm1 window;
        window.show();
        window.findChild<QTabWidget*>(QStringLiteral("PageControl3"))->setCurrentIndex(1);
        auto* type = window.findChild<QLabel*>(QStringLiteral("Label33"));
        auto* file = window.findChild<QLabel*>(QStringLiteral("Label38"));
        auto* calibration = window.findChild<QPushButton*>(QStringLiteral("Calibration"));
        QCOMPARE(type->text(), QStringLiteral("Type - B"));
        for (const QLabel* label : {type, file}) {
            QVERIFY(label->isVisible());
            QVERIFY2(!label->geometry().intersects(calibration->geometry()),
                     qPrintable(label->objectName()));
            // Its text is shown whole.
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        }
        QVERIFY(!type->geometry().intersects(file->geometry()));
        render(window, QStringLiteral("type_label_beside_calibration.png"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
