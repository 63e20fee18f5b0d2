// Forcing tab: type, file, LOAD DATA, preview, Check Data (placeholder).
#include "frontend/Quarn/TForm1.h"

void TForm1::buildForcingTab() {}
void TForm1::Button5Click() {}
