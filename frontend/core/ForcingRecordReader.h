// LOAD DATA's reading of a forcing file record by record, by the record rules of the model
// program, so that the number of records LOAD DATA counts (and writes into "par.inf") is the
// number the model reads:
//
// - Lines end with CR LF, a bare LF or a bare CR, mixed in any way. A line that starts with
//   Ctrl-Z ends the input; a UTF-8 byte-order mark before the first line is dropped.
// - A record starts on a new line. Values are separated by blanks, tabs or commas; empty and
//   blank lines are skipped; a line with too few values continues on the next line; values
//   after the record's last one are ignored with the rest of their line.
// - A slash ends the record early: the values not yet read keep those of the previous record.
//
// Only the cutting of the file into records follows the model. The values are read by the
// front end's number rules (read_number_token, NumberText.h), and a value the model would
// refuse is no reason to stop: a record holding a token that is not a number, or cut short by
// the end of the file, is reported and counted, its missing values 0.
//
// A line longer than kLongestForcingLine bytes is no line of a forcing file (and the model
// refuses it too); it ends the load with an error, so that a file without line ends is not
// scanned as one endless record.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "frontend/core/TextNumberReader.h"

namespace quarn {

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
    bool read_record(int count, float* values);

    // The file's name as given (for messages).
    const QString& name() const { return name_; }
    // 1-based line on which the last record started.
    long long record_line() const { return record_line_; }

private:
    ForcingRecordReader() = default;
    bool next_line();
    // Keeps the unread bytes and appends what the file has next; false when nothing came.
    bool fill();
    // Index of the first CR or LF at or after `from`, or len_ when none.
    std::size_t find_line_end(std::size_t from);

    QString name_;
    std::unique_ptr<QFile> file_;
    QByteArray bytes_;
    std::vector<char> storage_;
    const char* data_ = nullptr;
    std::size_t begin_ = 0;  // first byte of the next line
    std::size_t len_ = 0;
    std::size_t next_lf_ = 0;  // index of the next LF (or len_) when next_lf_known_
    bool next_lf_known_ = false;
    bool done_ = false;    // nothing more to read from the file
    bool at_end_ = false;  // no line left
    std::string_view line_;
    std::size_t pos_ = 0;
    long long line_number_ = 0;
    long long record_line_ = 0;
};

}  // namespace quarn
