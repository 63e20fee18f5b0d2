// TF: series and names of the "Flux" detail chart window.
#include "frontend/Unit4/TF.h"

#include "frontend/core/RunFolderFiles.h"

quarn::DetailWindowKind TF::windowKind() {
    quarn::DetailWindowKind kind;
    kind.caption = QStringLiteral("Flux");
    kind.file_name = quarn::flux_file_name();
    kind.numbers_per_row = 6;
    kind.left_axis_title = QStringLiteral("Q  [ W / m^2 , N / m^2 ]");
    kind.bitmap_name = QStringLiteral("Graph_F");
    kind.client_size = QSize(943, 639);
    kind.save_panel_name = QStringLiteral("Panel2");
    kind.close_panel_name = QStringLiteral("Panel3");
    kind.series = {
        {QStringLiteral("LWnet            "), 2, QColor(0x00, 0x80, 0x00),
         QColor(0x00, 0xA6, 0x00)},
        {QStringLiteral(" Sensible"), 3, QColor(0xFD, 0x5B, 0x5B), QColor(0xFF, 0x00, 0x00)},
        {QStringLiteral(" Latent"), 4, QColor(0x80, 0x80, 0xFF), QColor(0x00, 0x80, 0xFF)},
        {QStringLiteral("Total"), 5, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
        // The legend colour of "SWnet" is not set: the legend shows its line colour.
        {QStringLiteral("SWnet"), 6, QColor(0x00, 0x00, 0x00), QColor()},
    };
    return kind;
}

TF::TF(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent)
    : DetailChartWindow(windowKind(), boxes, parent) {
    setObjectName(QStringLiteral("TF"));
}
