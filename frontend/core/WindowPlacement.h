// Where the front end puts the windows it opens: consoles beside the main window, never over
// the controls the user needs next, and further windows of a kind cascading.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quarn {

// Offset between cascaded windows [pixels].
constexpr int cascade_step = 28;

// Top-left corner for the index-th (0-based) open console of `size`: right of the main
// window's frame, else left of it, else below or above it, else the free place of the screen
// that covers none of `keep_clear` (global rectangles of controls such as RUN). Cascades by
// index and stays on the available screen area.
QPoint console_position(const QRect& available, const QRect& main_frame,
                        const QList<QRect>& keep_clear, const QSize& size, int index);

// The frame of a window of frame size `size` opened from the main window: as
// console_position places it, on the available area of the main window's screen, and no
// larger than that area (a window too large for the screen is given the screen's size, so
// that none of it is out of reach).
QRect window_frame_beside(const QRect& available, const QRect& main_frame,
                          const QList<QRect>& keep_clear, const QSize& size, int index);

// Top-left corner for the index-th window cascading from `first` (wrapping back to the start
// before it would leave the available area, after four steps at the least).
QPoint cascade_position(const QRect& available, const QPoint& first, const QSize& size, int index);

}  // namespace quarn
