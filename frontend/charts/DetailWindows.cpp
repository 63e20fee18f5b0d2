// The table of the detail chart windows: caption, file, row length, axis, names and series of
// each kind.
#include "frontend/charts/DetailWindows.h"

#include "frontend/core/RunFolderFiles.h"

namespace quarn {

const DetailWindowKind& detail_window_kind(DetailWindow window) {
    // Per kind: object name, caption, file, numbers per row, left axis title, bitmap name,
    // client size, save and close panel names, series (title, column, line and legend colours,
    // drawn on top), observations shown.
    static const DetailWindowKind kinds[] = {
        {QStringLiteral("TT"),
         QStringLiteral("Temperature"),
         temperature_file_name(),
         7,
         QStringLiteral("T[C]"),
         QStringLiteral("Graph_T"),
         QSize(941, 639),
         QStringLiteral("Panel6"),
         QStringLiteral("Panel1"),
         {
             {QStringLiteral("Surface"), 2, QColor(0x80, 0x80, 0xFF), QColor(0x24, 0x92, 0xFF),
              true},
             {QStringLiteral("Mean"), 3, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
             {QStringLiteral("Bottom"), 4, QColor(0xFF, 0x80, 0x00), QColor(0xFB, 0x7D, 0x00)},
             {QStringLiteral("Bot. sed. max."), 5, QColor(0x00, 0x80, 0x00),
              QColor(0x00, 0x9F, 0x00)},
             {QStringLiteral("MixedLayer"), 6, QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x00)},
             {QStringLiteral("Ice Tempr"), 7, QColor(0xFF, 0x80, 0xFF), QColor(0xFF, 0x80, 0xFF)},
         },
         ObservationView::Temperature},
        {QStringLiteral("TD"),
         QStringLiteral("Depth"),
         depth_file_name(),
         5,
         QStringLiteral("D[m]"),
         QStringLiteral("Graph_D"),
         QSize(943, 639),
         QStringLiteral("Panel2"),
         QStringLiteral("Panel3"),
         {
             {QStringLiteral("Mixed layer"), 2, QColor(0x00, 0x80, 0xFF), QColor(0x24, 0x92, 0xFF)},
             {QStringLiteral("Ice                            "), 3, QColor(0xFF, 0x00, 0x00),
              QColor(0xFF, 0x00, 0x00)},
             {QStringLiteral("Snow"), 4, QColor(0x00, 0x80, 0x00), QColor(0x00, 0x91, 0x00)},
             {QStringLiteral("Bot.sed.max. "), 5, QColor(0x80, 0x80, 0x80),
              QColor(0x80, 0x80, 0x80)},
         },
         ObservationView::Depth},
        {QStringLiteral("TF"),
         QStringLiteral("Flux"),
         flux_file_name(),
         6,
         QStringLiteral("Q  [ W / m^2 , N / m^2 ]"),
         QStringLiteral("Graph_F"),
         QSize(943, 639),
         QStringLiteral("Panel2"),
         QStringLiteral("Panel3"),
         {
             {QStringLiteral("LWnet            "), 2, QColor(0x00, 0x80, 0x00),
              QColor(0x00, 0xA6, 0x00)},
             {QStringLiteral(" Sensible"), 3, QColor(0xFD, 0x5B, 0x5B), QColor(0xFF, 0x00, 0x00)},
             {QStringLiteral(" Latent"), 4, QColor(0x80, 0x80, 0xFF), QColor(0x00, 0x80, 0xFF)},
             {QStringLiteral("Total"), 5, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
             // The legend colour of "SWnet" is not set: the legend shows its line colour.
             {QStringLiteral("SWnet"), 6, QColor(0x00, 0x00, 0x00), QColor()},
         },
         ObservationView::None},
    };
    return kinds[static_cast<int>(window)];
}

}  // namespace quarn
