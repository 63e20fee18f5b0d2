// Placement of the windows opened from the main window.
#include "frontend/widgets/WindowOpening.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "frontend/core/WindowPlacement.h"

namespace quarn {

QList<QRect> main_buttons_on_screen(const QWidget* main) {
    QList<QRect> rects;
    if (!main) return rects;
    for (const char* name :
         {"SpeedButton5", "SpeedButton7", "Calibration", "RadioButton5", "RadioButton3",
          "SpeedButton12", "SpeedButton10", "SpeedButton11", "SpeedButton3"})
        if (const auto* w = main->findChild<const QWidget*>(QString::fromLatin1(name)))
            rects.append(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    return rects;
}

void open_beside(QWidget* window, const QWidget* main, int index) {
    const QScreen* screen = main && main->screen() ? main->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QRect main_frame = main ? main->frameGeometry() : QRect();
    // The frame's margins (title bar, borders) count: the whole frame must fit. A window not
    // shown yet has none; it will get those of the main window.
    QSize margins = window->frameGeometry().size() - window->size();
    if (main) margins = margins.expandedTo(main->frameGeometry().size() - main->size());
    const QRect frame = window_frame_beside(available, main_frame, main_buttons_on_screen(main),
                                            window->size() + margins, index);
    const QSize client = frame.size() - margins;
    if (client != window->size()) window->resize(client);
    window->move(frame.topLeft());
}

}  // namespace quarn
