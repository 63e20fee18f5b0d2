// Forcing time-step converter tab (placeholder).
#include "frontend/Quarn/TForm1.h"

void TForm1::setupConverterTab() {}
void TForm1::converterApplyDataType() {}
void TForm1::converterOnLayoutSwitch() {}
void TForm1::converterSelectFirstTab() {}
void TForm1::converterBlinkTick(bool) {}
