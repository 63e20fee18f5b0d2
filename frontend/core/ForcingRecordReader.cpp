// Forcing records cut from the file by the model's line and separator rules.
#include "frontend/core/ForcingRecordReader.h"

#include <QFileInfo>
#include <cstring>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

// Cuts a byte stream into records of float values. read_record takes its lines from next_line,
// which finds each line's end through find_line_end and calls fill when the bytes at hand do not
// settle it. Files and in-memory bytes share one window, data_[begin_, len_). line_ is a view into
// that window, so a line must be used up before next_line is called again.
constexpr char kCtrlZ = 0x1a;
constexpr std::size_t kMaxReportedToken = 64;

bool is_record_separator(char c) { return c == ' ' || c == '\t' || c == ','; }
// The slash ends a value without being skipped as a separator: "12/" gives 12, and the next value
// then finds the slash.
bool ends_value(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

QString display_name(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

ForcingRecordReader::ForcingRecordReader(const QString& path) : name_(path) {
    if (const auto refusal = refuse_input_file(path, kMaxForcingFileBytes))
        throw_refusal(path, *refusal);
    // A QFile cannot be moved, so it is held by pointer to keep the reader movable.
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::ReadOnly)) {
        const QString why = file_->errorString();
        throw TextReadError(TextReadError::Kind::CannotOpen, path, 0, why,
                            QStringLiteral("%1: cannot open the file: %2").arg(path, why));
    }
    // Room for the longest line plus as much again, so that every fill makes progress.
    storage_.resize(2 * kLongestForcingLine);
    data_ = storage_.data();
}

ForcingRecordReader ForcingRecordReader::from_bytes(const QByteArray& bytes, const QString& name) {
    ForcingRecordReader reader;
    reader.name_ = name;
    reader.bytes_ = bytes;
    reader.data_ = reader.bytes_.constData();
    reader.len_ = static_cast<std::size_t>(reader.bytes_.size());
    // With done_ set, fill returns at once, so the null file_ and the empty storage_ are not
    // touched.
    reader.done_ = true;
    return reader;
}

ForcingRecordReader::ForcingRecordReader(ForcingRecordReader&&) noexcept = default;
ForcingRecordReader& ForcingRecordReader::operator=(ForcingRecordReader&&) noexcept = default;
ForcingRecordReader::~ForcingRecordReader() = default;

bool ForcingRecordReader::fill() {
    if (done_) return false;
    // The move below shifts every index and the read may bring a nearer LF, so the remembered one
    // no longer holds.
    next_lf_known_ = false;
    const std::size_t kept = len_ - begin_;
    if (kept > 0 && begin_ > 0) std::memmove(storage_.data(), storage_.data() + begin_, kept);
    begin_ = 0;
    len_ = kept;
    // next_line refuses an overlong line before it calls fill, so at most kLongestForcingLine + 1
    // bytes are kept. The read therefore has room, and a result of 0 means the end of the file,
    // not a full buffer.
    const qint64 got =
        file_->read(storage_.data() + kept, static_cast<qint64>(storage_.size() - kept));
    if (got < 0) {
        const QString why = file_->errorString();
        throw TextReadError(TextReadError::Kind::CannotRead, name_, line_number_ + 1, why,
                            QStringLiteral("%1: cannot read the file: %2").arg(name_, why));
    }
    if (got == 0) {
        done_ = true;
        return false;
    }
    len_ = kept + static_cast<std::size_t>(got);
    return true;
}

std::size_t ForcingRecordReader::find_line_end(std::size_t from) {
    // The next LF is remembered, so that a file of bare CRs is not searched to its end for
    // every line.
    if (!next_lf_known_ || next_lf_ < from) {
        const void* lf = std::memchr(data_ + from, '\n', len_ - from);
        next_lf_ =
            lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data_) : len_;
        next_lf_known_ = true;
    }
    // In "a\rb\r\n" the LF at 4 is remembered while the CRs at 1 and 3 are returned in turn.
    const void* cr = std::memchr(data_ + from, '\r', next_lf_ - from);
    return cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data_)
                         : next_lf_;
}

bool ForcingRecordReader::next_line() {
    pos_ = 0;
    line_ = {};
    if (at_end_) return false;
    for (;;) {
        const std::size_t end = find_line_end(begin_);
        // An unfinished line is measured too, since its end is then len_; exactly
        // kLongestForcingLine bytes still pass.
        if (end - begin_ > kLongestForcingLine) {
            throw TextReadError(
                TextReadError::Kind::CannotRead, name_, line_number_ + 1, QString(),
                QStringLiteral("%1:%2: the line is longer than %3 characters; this is not a "
                               "text file of numbers")
                    .arg(display_name(name_))
                    .arg(line_number_ + 1)
                    .arg(kLongestForcingLine));
        }
        // No line end yet, or a CR that an LF may follow in the next read: read on (the
        // bytes move, so the line end is looked for again).
        if (!done_ && (end == len_ || (data_[end] == '\r' && end + 1 == len_))) {
            fill();
            continue;
        }
        // An empty line has its line end before len_, so this holds only when all input is used
        // up; a final LF yields no extra line.
        if (begin_ == len_) {
            at_end_ = true;
            return false;
        }
        std::size_t next = end;
        if (end < len_) {
            next = end + 1;
            if (data_[end] == '\r' && next < len_ && data_[next] == '\n') ++next;
        }
        line_ = std::string_view(data_ + begin_, end - begin_);
        begin_ = next;
        break;
    }
    if (!line_.empty() && line_.front() == kCtrlZ) {
        line_ = {};
        at_end_ = true;
        return false;
    }
    if (line_number_ == 0 && line_.substr(0, 3) == "\xEF\xBB\xBF") line_.remove_prefix(3);
    ++line_number_;
    return true;
}

// Faults are only noted while values are read and are thrown once the record is used up, so a
// caller that catches the error can go on with the next record. With count 5, the lines "1 2 3"
// and "4 5 6" give 1 to 5, and the 6 is dropped.
bool ForcingRecordReader::read_record(int count, float* values) {
    bool started = false;  // every record starts on a new line
    bool incomplete = false;
    long long bad_line = 0;
    std::string bad_token;
    int read = 0;
    for (int v = 0; v < count; ++v) {
        for (;;) {
            if (started) {
                while (pos_ < line_.size() && is_record_separator(line_[pos_])) ++pos_;
                if (pos_ < line_.size()) break;
            }
            if (!next_line()) {
                if (v == 0) return false;
                incomplete = true;
                // This leaves only the inner loop, hence the flag tested after it.
                break;
            }
            started = true;
        }
        if (incomplete) {
            for (int w = v; w < count; ++w) values[w] = 0;
            break;
        }
        if (v == 0) record_line_ = line_number_;
        // Leaving before values[v] is written is what keeps the previous record's values from here
        // on.
        if (line_[pos_] == '/') break;
        std::size_t end = pos_;
        while (end < line_.size() && !ends_value(line_[end])) ++end;
        const std::string_view token = line_.substr(pos_, end - pos_);
        pos_ = end;
        ++read;
        const NumberToken number = read_number_token(token);
        if (number.status != NumberToken::Status::NotANumber) {
            values[v] = static_cast<float>(number.value);
            continue;
        }
        values[v] = 0;
        // Only the first bad token is reported. It is copied because a later line of the record
        // may move the bytes under the view.
        if (bad_line == 0) {
            bad_line = line_number_;
            bad_token.assign(token.substr(0, kMaxReportedToken));
        }
    }
    pos_ = line_.size();  // the rest of the line is ignored
    // When the record also ends early, the bad token is the fault reported.
    if (bad_line > 0) {
        throw TextReadError(TextReadError::Kind::NotANumber, name_, bad_line,
                            printable_token(bad_token),
                            not_a_number_message(display_name(name_), bad_line, bad_token));
    }
    if (incomplete) {
        throw TextReadError(TextReadError::Kind::NotANumber, name_, record_line_, QString(),
                            QStringLiteral("%1:%2: the file ends inside the record that starts "
                                           "here (%3 of %4 numbers)")
                                .arg(display_name(name_))
                                .arg(record_line_)
                                .arg(read)
                                .arg(count));
    }
    return true;
}

}  // namespace quarn
