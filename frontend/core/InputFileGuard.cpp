// Refusal of devices, FIFOs, folders and oversized files before a reader opens them.
#include "frontend/core/InputFileGuard.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quarn {
namespace {

struct FileKind {
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
};

FileKind file_kind(const QString& path) {
    FileKind kind;
#ifdef Q_OS_UNIX
    // stat follows symbolic links, so a link to a regular file is a regular file.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return kind;
    kind.exists = true;
    kind.regular = S_ISREG(status.st_mode);
    kind.size = static_cast<qint64>(status.st_size);
#else
    const QFileInfo info(path);
    kind.exists = info.exists();
    kind.regular = info.isFile();
    kind.size = info.size();
#endif
    return kind;
}

}  // namespace

std::optional<InputRefusal> refuse_input_file(const QString& path, qint64 max_bytes) {
    const FileKind kind = file_kind(path);
    if (!kind.exists) return std::nullopt;
    if (!kind.regular) {
        return InputRefusal{
            InputRefusal::Why::NotRegular,
            QStringLiteral("%1: not a regular file (a device, FIFO or folder); a text file "
                           "is expected")
                .arg(path)};
    }
    if (kind.size > max_bytes) {
        return InputRefusal{
            InputRefusal::Why::TooLarge,
            QStringLiteral("%1: the file holds %2 bytes, more than the %3 bytes this reader "
                           "can hold")
                .arg(path)
                .arg(kind.size)
                .arg(max_bytes)};
    }
    return std::nullopt;
}

}  // namespace quarn
