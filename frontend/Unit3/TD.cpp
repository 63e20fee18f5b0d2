// TD: series and names of the "Depth" detail chart window.
#include "frontend/Unit3/TD.h"

#include "frontend/core/RunFolderFiles.h"

// Fills the description from which the shared DetailChartWindow builds itself and later draws, so
// this window adds data and no drawing logic. The constructor passes it straight to the base
// class, then sets the object name.
quarn::DetailWindowKind TD::windowKind() {
    quarn::DetailWindowKind kind;
    kind.caption = QStringLiteral("Depth");
    kind.file_name = quarn::depth_file_name();
    kind.numbers_per_row = 5;
    kind.left_axis_title = QStringLiteral("D[m]");
    kind.bitmap_name = QStringLiteral("Graph_D");
    kind.client_size = QSize(943, 639);
    kind.save_panel_name = QStringLiteral("Panel2");
    kind.close_panel_name = QStringLiteral("Panel3");
    // The position here pairs each series with its check box. Columns count from 1: 5 is the last
    // of the 5 numbers in a row.
    kind.series = {
        {QStringLiteral("Mixed layer"), 2, QColor(0x00, 0x80, 0xFF), QColor(0x24, 0x92, 0xFF)},
        {QStringLiteral("Ice                            "), 3, QColor(0xFF, 0x00, 0x00),
         QColor(0xFF, 0x00, 0x00)},
        {QStringLiteral("Snow"), 4, QColor(0x00, 0x80, 0x00), QColor(0x00, 0x91, 0x00)},
        {QStringLiteral("Bot.sed.max. "), 5, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
    };
    kind.observations = quarn::ObservationView::Depth;
    return kind;
}

TD::TD(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent)
    : DetailChartWindow(windowKind(), boxes, parent) {
    setObjectName(QStringLiteral("TD"));
}
