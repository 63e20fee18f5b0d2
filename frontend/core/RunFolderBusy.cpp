// The run-folder lock of the model library, asked with a Qt path.
#include "frontend/core/RunFolderBusy.h"

#include <QFile>

#include "model/support/run_folder_lock.h"

namespace quarn {

bool run_folder_busy(const QString& folder) {
    return run_folder_busy(QFile::encodeName(folder).toStdString());
}

QString run_folder_busy_message() {
    return QStringLiteral(
               "A model run is still going on in this folder (it holds %1). RUN would delete "
               "its result files: wait for \"Quarn finish\" and RUN again.")
        .arg(QString::fromLatin1(run_folder_lock_name));
}

}  // namespace quarn
