// TT: series and names of the "Temperature" detail chart window.
#include "frontend/Unit2/TT.h"

#include "frontend/core/RunFolderFiles.h"

// Describes the temperature window as data, from which the DetailChartWindow base builds and draws
// everything; the class itself adds only its object name. The base reads the named file in rows of
// 7 numbers and plots the ticked series from it.
quarn::DetailWindowKind TT::windowKind() {
    quarn::DetailWindowKind kind;
    kind.caption = QStringLiteral("Temperature");
    kind.file_name = quarn::temperature_file_name();
    kind.numbers_per_row = 7;
    kind.left_axis_title = QStringLiteral("T[C]");
    kind.bitmap_name = QStringLiteral("Graph_T");
    kind.client_size = QSize(941, 639);
    kind.save_panel_name = QStringLiteral("Panel6");
    kind.close_panel_name = QStringLiteral("Panel1");
    // The order must match the check boxes, which are looked up by the same index. Columns count
    // from 1 and may not exceed numbers_per_row; "Surface" alone is drawn on top.
    kind.series = {
        {QStringLiteral("Surface"), 2, QColor(0x80, 0x80, 0xFF), QColor(0x24, 0x92, 0xFF), true},
        {QStringLiteral("Mean"), 3, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("Bottom"), 4, QColor(0xFF, 0x80, 0x00), QColor(0xFB, 0x7D, 0x00)},
        {QStringLiteral("Bot. sed. max."), 5, QColor(0x00, 0x80, 0x00), QColor(0x00, 0x9F, 0x00)},
        {QStringLiteral("MixedLayer"), 6, QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x00)},
        {QStringLiteral("Ice Tempr"), 7, QColor(0xFF, 0x80, 0xFF), QColor(0xFF, 0x80, 0xFF)},
    };
    kind.observations = quarn::ObservationView::Temperature;
    return kind;
}

TT::TT(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent)
    : DetailChartWindow(windowKind(), boxes, parent) {
    setObjectName(QStringLiteral("TT"));
}
