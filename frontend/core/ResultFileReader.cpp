// The model's result-file reader called with Qt paths and texts.
#include "frontend/core/ResultFileReader.h"

#include <QFile>
#include <string_view>

#include "frontend/core/InputFileGuard.h"

namespace quarn {
namespace {

// Encodes the path in the form the file system uses. message_text decodes with the matching call,
// because a message carries the file's name and a non-ASCII name has to survive the way there and
// back.
std::string path_bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString message_text(const std::string& message) {
    return QFile::decodeName(QByteArray::fromStdString(message));
}

}  // namespace

ResultRows parse_result_text(const QByteArray& text, int numbers_per_row) {
    return read_result_text(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())), numbers_per_row);
}

bool read_result_file(const QString& path, int numbers_per_row, ResultRows& rows, QString& error) {
    std::string message;
    // The std::string path selects the model library's overload of the same name instead of this
    // one. On success error keeps whatever the caller had in it.
    if (read_result_file(path_bytes(path), numbers_per_row, rows, message, kMaxResultFileBytes))
        return true;
    error = message_text(message);
    return false;
}

void read_result_files(std::vector<ResultFileRead>& files) {
    std::vector<ResultFileJob> jobs(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        jobs[i].path = path_bytes(files[i].path);
        jobs[i].numbers_per_row = files[i].numbers_per_row;
    }
    // Job i belongs to files[i], so the results go back by index once this call has returned with
    // every file read. The rows are moved, since a result file can be large.
    read_result_files(jobs);
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].ok = jobs[i].ok;
        files[i].rows = std::move(jobs[i].rows);
        files[i].error = message_text(jobs[i].error);
    }
}

}  // namespace quarn
