// TT: the detail chart window of "Temperature.txt" (Temperature).
#pragma once

#include "frontend/charts/DetailChartWindow.h"

class TT : public quarn::DetailChartWindow {
    Q_OBJECT
public:
    // boxes: the series check boxes of the main window, in series order.
    TT(const QList<QPointer<QCheckBox>>& boxes, QWidget* parent);
    // Caption, file, row length, series and names of this window.
    static quarn::DetailWindowKind windowKind();
};
