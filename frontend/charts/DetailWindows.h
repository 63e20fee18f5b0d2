// The detail chart windows of the three result files: the table of their kinds, and TT
// ("Temperature.txt"), TD ("Depth.txt") and TF ("Flux.txt"), each a DetailChartWindow of its
// kind. They are classes of their own so that the main window and the tests find each by its
// type.
#pragma once

#include "frontend/charts/DetailChartWindow.h"

namespace quarn {

enum class DetailWindow { temperature, depth, flux };

// Object name, caption, file, row length, series and names of the window.
const DetailWindowKind& detail_window_kind(DetailWindow window);

}  // namespace quarn

// boxes: the series check boxes of the main window, in series order.
class TT : public quarn::DetailChartWindow {
    Q_OBJECT
public:
    TT(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent)
        : DetailChartWindow(windowKind(), boxes, parent) {}
    static const quarn::DetailWindowKind& windowKind() {
        return quarn::detail_window_kind(quarn::DetailWindow::temperature);
    }
};

class TD : public quarn::DetailChartWindow {
    Q_OBJECT
public:
    TD(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent)
        : DetailChartWindow(windowKind(), boxes, parent) {}
    static const quarn::DetailWindowKind& windowKind() {
        return quarn::detail_window_kind(quarn::DetailWindow::depth);
    }
};

class TF : public quarn::DetailChartWindow {
    Q_OBJECT
public:
    TF(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent)
        : DetailChartWindow(windowKind(), boxes, parent) {}
    static const quarn::DetailWindowKind& windowKind() {
        return quarn::detail_window_kind(quarn::DetailWindow::flux);
    }
};
