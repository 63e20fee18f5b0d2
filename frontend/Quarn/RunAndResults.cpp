// Run control, result tables and summary charts, detail windows (placeholder).
#include "frontend/Quarn/TForm1.h"

void TForm1::setupRunAndResults() {}
void TForm1::startInConsole(const QString&) {}
