// The table of the detail chart windows: caption, file, row length, axis, names and series of
// each kind.
#include "frontend/charts/DetailWindows.h"

#include "frontend/core/RunFolderFiles.h"

namespace quarn {

namespace {

DetailWindowKind temperature_window() {
    DetailWindowKind kind;
    kind.object_name = QStringLiteral("TT");
    kind.caption = QStringLiteral("Temperature");
    kind.file_name = temperature_file_name();
    kind.numbers_per_row = 7;
    kind.left_axis_title = QStringLiteral("T[C]");
    kind.bitmap_name = QStringLiteral("Graph_T");
    kind.client_size = QSize(941, 639);
    kind.save_panel_name = QStringLiteral("Panel6");
    kind.close_panel_name = QStringLiteral("Panel1");
    kind.series = {
        {QStringLiteral("Surface"), 2, QColor(0x80, 0x80, 0xFF), QColor(0x24, 0x92, 0xFF), true},
        {QStringLiteral("Mean"), 3, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("Bottom"), 4, QColor(0xFF, 0x80, 0x00), QColor(0xFB, 0x7D, 0x00)},
        {QStringLiteral("Bot. sed. max."), 5, QColor(0x00, 0x80, 0x00), QColor(0x00, 0x9F, 0x00)},
        {QStringLiteral("MixedLayer"), 6, QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x00)},
        {QStringLiteral("Ice Tempr"), 7, QColor(0xFF, 0x80, 0xFF), QColor(0xFF, 0x80, 0xFF)},
    };
    kind.observations = ObservationView::Temperature;
    return kind;
}

DetailWindowKind depth_window() {
    DetailWindowKind kind;
    kind.object_name = QStringLiteral("TD");
    kind.caption = QStringLiteral("Depth");
    kind.file_name = depth_file_name();
    kind.numbers_per_row = 5;
    kind.left_axis_title = QStringLiteral("D[m]");
    kind.bitmap_name = QStringLiteral("Graph_D");
    kind.client_size = QSize(943, 639);
    kind.save_panel_name = QStringLiteral("Panel2");
    kind.close_panel_name = QStringLiteral("Panel3");
    kind.series = {
        {QStringLiteral("Mixed layer"), 2, QColor(0x00, 0x80, 0xFF), QColor(0x24, 0x92, 0xFF)},
        {QStringLiteral("Ice                            "), 3, QColor(0xFF, 0x00, 0x00),
         QColor(0xFF, 0x00, 0x00)},
        {QStringLiteral("Snow"), 4, QColor(0x00, 0x80, 0x00), QColor(0x00, 0x91, 0x00)},
        {QStringLiteral("Bot.sed.max. "), 5, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
    };
    kind.observations = ObservationView::Depth;
    return kind;
}

DetailWindowKind flux_window() {
    DetailWindowKind kind;
    kind.object_name = QStringLiteral("TF");
    kind.caption = QStringLiteral("Flux");
    kind.file_name = flux_file_name();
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

}  // namespace

const DetailWindowKind& detail_window_kind(DetailWindow window) {
    static const DetailWindowKind kinds[] = {temperature_window(), depth_window(), flux_window()};
    return kinds[static_cast<int>(window)];
}

}  // namespace quarn
