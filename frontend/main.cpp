// QuarnEnv entry: the main window.
#include <QApplication>

#include "frontend/Quarn/TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TForm1 window;
    window.show();
    return app.exec();
}
