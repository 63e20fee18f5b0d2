// The converter tab's tables, models and gauges, held by the main window.
#pragma once

#include "frontend/Quarn/TForm1.h"
#include "frontend/core/ConverterGridModel.h"
#include "frontend/widgets/Gauge.h"

struct TForm1::ConverterParts : public quarn::ConverterWorkspace {
    using quarn::ConverterWorkspace::ConverterWorkspace;
    quarn::Gauge* Gauge4 = nullptr;  // loading progress (bar beside LOAD DATA)
    quarn::Gauge* Gauge5 = nullptr;  // column progress (bar beside CONVERT)
    quarn::Gauge* Gauge6 = nullptr;  // row progress (needle)
};
