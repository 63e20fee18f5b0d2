// The front end's own folder.
#include "frontend/Quarn/OwnFolder.h"

#include <QCoreApplication>

namespace quarn {
namespace {

// Keeps one process-wide override folder. own_folder() gives that folder, or the executable's
// while it is empty, and adds a slash only where none ends it, so a file name can follow directly.
QString& own_folder_override() {
    static QString folder;
    return folder;
}

QString with_trailing_separator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QString own_folder() {
    const QString& set = own_folder_override();
    return with_trailing_separator(set.isEmpty() ? QCoreApplication::applicationDirPath() : set);
}

void set_own_folder(const QString& folder) { own_folder_override() = folder; }

}  // namespace quarn
