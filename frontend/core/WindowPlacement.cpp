// Placement of consoles and cascading windows.
#include "frontend/core/WindowPlacement.h"

#include <algorithm>

namespace quarn {
namespace {

// Gap between the main window and a console beside it [pixels].
constexpr int gap = 6;
// Cascade steps kept even when the screen has no room for them.
constexpr int min_cascade_steps = 4;

bool clear_of(const QRect& r, const QList<QRect>& keep_clear) {
    return std::none_of(keep_clear.begin(), keep_clear.end(),
                        [&](const QRect& k) { return k.intersects(r); });
}

}  // namespace

QPoint cascade_position(const QRect& available, const QPoint& first, const QSize& size, int index) {
    const int room_x = std::max(available.right() + 1 - size.width() - first.x(), 0);
    const int room_y = std::max(available.bottom() + 1 - size.height() - first.y(), 0);
    // A window larger than the screen still steps off the one before (a few steps at least).
    const int steps = std::max(std::min(room_x, room_y) / cascade_step + 1, min_cascade_steps);
    const int k = index % steps;
    return first + QPoint(k * cascade_step, k * cascade_step);
}

QPoint console_position(const QRect& available, const QRect& main_frame,
                        const QList<QRect>& keep_clear, const QSize& size, int index) {
    const int shift = (index % 8) * cascade_step;
    QList<QRect> candidates = {
        QRect(QPoint(main_frame.right() + 1 + gap, main_frame.top() + shift), size),
        QRect(QPoint(main_frame.left() - gap - size.width(), main_frame.top() + shift), size),
        QRect(QPoint(main_frame.left() + shift, main_frame.bottom() + 1 + gap), size),
        QRect(QPoint(main_frame.left() + shift, main_frame.top() - gap - size.height()), size),
    };
    for (const QRect& c : candidates)
        if (available.contains(c)) return c.topLeft();

    // No room beside the main window: the first place on the screen, from its right edge
    // leftwards and from the top down, that leaves the controls free; cascading from there.
    const QList<QRect> kept = keep_clear;
    for (int y = available.top(); y + size.height() <= available.bottom() + 1; y += cascade_step) {
        for (int x = available.right() + 1 - size.width(); x >= available.left();
             x -= cascade_step) {
            const QRect c(QPoint(x, y), size);
            if (!clear_of(c, kept)) continue;
            // The cascade steps down-left so that it keeps out of the controls too.
            for (int k = index % 8; k >= 0; --k) {
                const QRect moved = c.translated(-k * cascade_step, k * cascade_step);
                if (available.contains(moved) && clear_of(moved, kept)) return moved.topLeft();
            }
        }
    }
    // A screen too small for any free place: its right edge, where the charts are.
    return {std::max(available.left(), available.right() + 1 - size.width()),
            available.top() + shift};
}

QRect window_frame_beside(const QRect& available, const QRect& main_frame,
                          const QList<QRect>& keep_clear, const QSize& size, int index) {
    const QSize fitted = size.boundedTo(available.size());
    return {console_position(available, main_frame, keep_clear, fitted, index), fitted};
}

}  // namespace quarn
