// TD: the detail chart window of "Depth.txt" (Depth).
#pragma once

#include "frontend/charts/DetailChartWindow.h"

class TD : public quarn::DetailChartWindow {
    Q_OBJECT
public:
    // boxes: the series check boxes of the main window, in series order.
    TD(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent);
    // Caption, file, row length, series and names of this window.
    static quarn::DetailWindowKind windowKind();
};
