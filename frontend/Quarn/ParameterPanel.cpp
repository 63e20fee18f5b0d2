// Lake parameter panel and "par.inf" (placeholder).
#include "frontend/Quarn/TForm1.h"

void TForm1::buildParameterPanel() {}
bool TForm1::SpeedButton1Click() { return true; }
bool TForm1::SpeedButton2Click() { return true; }
bool TForm1::checkParameterBoxes() { return true; }
