// QuarnEnv entry: makes the program's own folder the working folder, then opens the main
// window. The model program started from the window works in that same folder, so
// "par.inf" and the result files are always the ones beside the executable, also when the
// front end is started from a desktop launcher or from another folder.
#include <QApplication>
#include <QDir>

#include "frontend/Quarn/TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    TForm1 window;
    window.show();
    return app.exec();
}
