// TF: the detail chart window of "Flux.txt" (Flux).
#pragma once

#include "frontend/charts/DetailChartWindow.h"

class TF : public quarn::DetailChartWindow {
    Q_OBJECT
public:
    // boxes: the series check boxes of the main window, in series order.
    TF(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent);
    // Caption, file, row length, series and names of this window.
    static quarn::DetailWindowKind windowKind();
};
