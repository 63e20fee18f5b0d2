// Names of the files shared by the front end and the model program.
#include "frontend/core/RunFolderFiles.h"

namespace quarn {
namespace {

// Supplies the fixed file names of the run folder and the names of the three programs. The program
// names pass through executable(), which adds ".exe" only in a Windows build, while the data file
// names are the same everywhere and carry no folder, so callers join the path themselves.
QString executable(const char* base) {
#ifdef Q_OS_WIN
    return QString::fromLatin1(base) + QStringLiteral(".exe");
#else
    return QString::fromLatin1(base);
#endif
}

}  // namespace

QString par_file_name() { return QStringLiteral("par.inf"); }
QString temperature_file_name() { return QStringLiteral("Temperature.txt"); }
QString depth_file_name() { return QStringLiteral("Depth.txt"); }
QString flux_file_name() { return QStringLiteral("Flux.txt"); }
QString checker_status_file_name() { return QStringLiteral("st.inf"); }
QString help_file_name() { return QStringLiteral("read.me.txt"); }
QString model_program_name() { return executable("1qn"); }
QString checker_program_name() { return executable("check"); }
QString calibration_program_name() { return executable("quarn-calibrate"); }

}  // namespace quarn
