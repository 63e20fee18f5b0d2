// The model library's unfinished-run mark, read for DISPLAY.
#include "frontend/core/UnfinishedRunWarning.h"

#include <QFile>

#include "model/formats/unfinished_run.h"

namespace quarn {

// Wraps the note that unfinished_run_note finds for the folder in a warning for the user, or
// returns nothing when there is none. The folder is passed in the system's file name encoding.
std::optional<QString> unfinished_run_warning(const QString& folder) {
    const std::optional<std::string> note =
        unfinished_run_note(QFile::encodeName(folder).toStdString());
    if (!note) return std::nullopt;
    return QStringLiteral(
               "These result files are not those of a finished run (%1 is in the folder): "
               "\"%2\" DISPLAY shows what the files hold now.")
        .arg(QString::fromLatin1(unfinished_run_mark_name), QString::fromStdString(*note));
}

}  // namespace quarn
