// LOAD DATA's reading of a forcing file record by record, by the model's own reader
// (FreeFormReader::read_record_texts over its LineSource), so that the number of records
// LOAD DATA counts (and writes into "par.inf") is the number the model reads.
//
// Only the values are the front end's: they are read by the front end's number rules
// (read_number_token, NumberText.h), and a value the model would refuse is no reason to stop:
// a record holding a token that is not a number, or cut short by the end of the file, is
// reported and counted, its missing values 0.
//
// A line longer than kLongestForcingLine bytes is no line of a forcing file (and the model
// refuses it too); it ends the load with an error, so that a file without line ends is not
// scanned as one endless record.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "frontend/core/TextNumberReader.h"

namespace quarn {

class FreeFormReader;

constexpr std::size_t kLongestForcingLine = std::size_t(1) << 20;

class ForcingRecordReader {
public:
    // Opens the file. Throws TextReadError: CannotOpen (also for a device, FIFO or folder,
    // refused before opening) or TooLarge (over kMaxForcingFileBytes, InputFileGuard.h).
    explicit ForcingRecordReader(const QString& path);
    // Reads from bytes held in memory (the name only serves the messages).
    static ForcingRecordReader from_bytes(const QByteArray& bytes,
                                          const QString& name = QStringLiteral("<text>"));

    ForcingRecordReader(ForcingRecordReader&&) noexcept;
    ForcingRecordReader& operator=(ForcingRecordReader&&) noexcept;
    ~ForcingRecordReader();

    // Reads the next record of `count` values into values[0 .. count). Returns false when the
    // input ends before the record's first value. Values after a slash keep what `values`
    // held. After the whole record has been read, a token that is not a number (read as 0)
    // or the end of the file inside the record (missing values 0) is raised as
    // TextReadError(NotANumber) naming the file and line; the record then counts as read.
    // Throws TextReadError(CannotRead) when the file cannot be read or holds a line over
    // kLongestForcingLine bytes.
    // Precondition: 1 <= count <= 7.
    bool read_record(int count, float* values);

    // The file's name as given (for messages).
    const QString& name() const { return name_; }
    // 1-based line on which the last record started.
    long long record_line() const { return record_line_; }

private:
    ForcingRecordReader() = default;

    QString name_;
    std::unique_ptr<FreeFormReader> reader_;
    long long record_line_ = 0;
};

}  // namespace quarn
