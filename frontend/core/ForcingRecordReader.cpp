// Forcing records cut from the file by the model's reader, their values read by the front
// end's number rules.
#include "frontend/core/ForcingRecordReader.h"

#include <QFile>
#include <QFileInfo>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"
#include "model/formats/free_form_reader.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

constexpr std::size_t kMaxReportedToken = 64;
constexpr int kMaxRecordValues = 7;  // Type B

QString display_name(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

ForcingRecordReader::ForcingRecordReader(const QString& path) : name_(path) {
    if (const auto refusal = refuse_input_file(path, kMaxForcingFileBytes))
        throw_refusal(path, *refusal);
    {
        // Opened by Qt first for the system's reason in the front end's words.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            const QString why = file.errorString();
            throw TextReadError(TextReadError::Kind::CannotOpen, path, 0, why,
                                QStringLiteral("%1: cannot open the file: %2").arg(path, why));
        }
    }
    try {
        reader_ = std::make_unique<FreeFormReader>(QFile::encodeName(path).toStdString());
    } catch (const InputError& e) {
        const QString why = QString::fromStdString(e.what());
        throw TextReadError(TextReadError::Kind::CannotOpen, path, 0, why, why);
    }
    reader_->lines().refuse_lines_over(kLongestForcingLine);
}

ForcingRecordReader ForcingRecordReader::from_bytes(const QByteArray& bytes, const QString& name) {
    ForcingRecordReader reader;
    reader.name_ = name;
    reader.reader_ = std::make_unique<FreeFormReader>(
        LineSource::FromText{}, QFile::encodeName(name).toStdString(),
        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    reader.reader_->lines().refuse_lines_over(kLongestForcingLine);
    return reader;
}

ForcingRecordReader::ForcingRecordReader(ForcingRecordReader&&) noexcept = default;
ForcingRecordReader& ForcingRecordReader::operator=(ForcingRecordReader&&) noexcept = default;
ForcingRecordReader::~ForcingRecordReader() = default;

bool ForcingRecordReader::read_record(int count, float* values) {
    // The values as doubles (a float widens exactly, so the values a slash leaves come back
    // unchanged); the plain numbers read by the model's fast path, the others by the front
    // end's number rules. The first text that is not a number is kept for the report.
    double record[kMaxRecordValues];
    for (int v = 0; v < count; ++v) record[v] = values[v];
    long bad_line = 0;
    std::string bad_token;
    const auto other_text = [&](int index, std::string_view text, long line) {
        const NumberToken number = read_number_token(text);
        record[index] = number.value;  // 0 for a text that is not a number
        if (number.status == NumberToken::Status::NotANumber && bad_line == 0) {
            bad_line = line;
            bad_token.assign(text.substr(0, kMaxReportedToken));
        }
    };
    RecordTextsEnd end;
    bool got = false;
    try {
        got = reader_->read_record_values(count, record, ExponentLetters::e_only, other_text, end);
    } catch (const LineTooLongError& e) {
        throw TextReadError(
            TextReadError::Kind::CannotRead, name_, e.where.line, QString(),
            QStringLiteral("%1:%2: the line is longer than %3 characters; this is not a "
                           "text file of numbers")
                .arg(display_name(name_))
                .arg(e.where.line)
                .arg(kLongestForcingLine));
    } catch (const InputError& e) {
        const QString why = QString::fromStdString(e.what());
        throw TextReadError(TextReadError::Kind::CannotRead, name_, e.where.line, why,
                            QStringLiteral("%1: cannot read the file: %2").arg(name_, why));
    }
    for (int v = 0; v < count; ++v) values[v] = static_cast<float>(record[v]);
    if (!got) return false;
    record_line_ = reader_->record_line();
    if (end.cut_short) {
        for (int w = end.values; w < count; ++w) values[w] = 0;
    }
    if (bad_line > 0) {
        throw TextReadError(TextReadError::Kind::NotANumber, name_, bad_line,
                            printable_token(bad_token),
                            not_a_number_message(display_name(name_), bad_line, bad_token));
    }
    if (end.cut_short) {
        throw TextReadError(TextReadError::Kind::NotANumber, name_, record_line_, QString(),
                            QStringLiteral("%1:%2: the file ends inside the record that starts "
                                           "here (%3 of %4 numbers)")
                                .arg(display_name(name_))
                                .arg(record_line_)
                                .arg(end.values)
                                .arg(count));
    }
    return true;
}

}  // namespace quarn
