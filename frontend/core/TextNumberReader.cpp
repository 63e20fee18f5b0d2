// Block-buffered free-form number reader and line counter.
#include "frontend/core/TextNumberReader.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

// Reads numbers and counts lines from byte blocks, treating Ctrl-Z as the end of the data.
// ReadNumber and SkipLine walk pos_ through the window that data_ and len_ describe, and fill()
// slides that window along the file when it runs short. A bad token does not throw at once:
// ReadNumber records it and SkipLine raises it after leaving the row. In-memory text uses the same
// path with done_ set from the start.
constexpr std::size_t kBlockSize = 1 << 20;
constexpr int kCtrlZ = 26;
constexpr std::size_t kMaxTokenLength = 64;
constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;

QString display_name(const QString& path) { return QFileInfo(path).fileName(); }

// Bytes 1 to 32 separate numbers; NUL does not (see the header).
inline bool is_separator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 32 && u != 0;
}

[[noreturn]] void throw_io(TextReadError::Kind kind, const QString& path, const QString& why) {
    const QString what = kind == TextReadError::Kind::CannotOpen ? QStringLiteral("cannot open")
                                                                 : QStringLiteral("cannot read");
    throw TextReadError(kind, path, 0, why,
                        QStringLiteral("%1: %2 the file: %3").arg(path, what, why));
}

}  // namespace

// Any reason other than TooLarge is reported as CannotOpen, with the guard's message passed on
// unchanged.
void throw_refusal(const QString& path, const InputRefusal& refusal) {
    throw TextReadError(refusal.why == InputRefusal::Why::TooLarge
                            ? TextReadError::Kind::TooLarge
                            : TextReadError::Kind::CannotOpen,
                        path, 0, QString(), refusal.message);
}

namespace {

// Counts line ends over one block; `after_cr` carries a CR that ended the previous block.
// Returns false once Ctrl-Z is met.
bool count_block(const char* data, std::size_t size, long long& lines, bool& after_cr,
                 bool& pending_text) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        // pending_text is left as it stands, so callers still count an unfinished line in front of
        // the Ctrl-Z.
        if (c == kCtrlZ) return false;
        if (c == '\n') {
            // The LF of a CR LF pair was already counted at its CR, even when the pair is split
            // between two blocks.
            if (!after_cr) ++lines;
            after_cr = false;
            pending_text = false;
        } else if (c == '\r') {
            ++lines;
            after_cr = true;
            pending_text = false;
        } else {
            after_cr = false;
            pending_text = true;
        }
    }
    return true;
}

}  // namespace

TextReadError::TextReadError(Kind kind, const QString& file, long long line, const QString& found,
                             const QString& message)
    : std::runtime_error(message.toStdString()),
      kind_(kind),
      file_(file),
      line_(line),
      found_(found),
      message_(message) {}

TextNumberReader::TextNumberReader(const QString& path, qint64 max_bytes) : name_(path) {
    // Runs before open(), so a refused path is never opened by this reader.
    if (const auto refusal = refuse_input_file(path, max_bytes)) throw_refusal(path, *refusal);
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::ReadOnly)) {
        throw_io(TextReadError::Kind::CannotOpen, path, file_->errorString());
    }
    storage_.resize(kBlockSize);
    data_ = storage_.data();
}

TextNumberReader TextNumberReader::from_bytes(const QByteArray& bytes, const QString& name) {
    TextNumberReader reader;
    reader.name_ = name;
    reader.bytes_ = bytes;
    // data_ points into bytes_, the reader's own reference to the shared buffer, so it must be
    // taken after bytes_ is set. With done_ true, fill() returns before it would touch file_,
    // which is null here.
    reader.data_ = reader.bytes_.constData();
    reader.len_ = static_cast<std::size_t>(reader.bytes_.size());
    reader.done_ = true;
    reader.cut_at_ctrl_z(0);
    return reader;
}

// Member-wise moves are enough: data_ and token_ point into heap buffers that change owner without
// changing address.
TextNumberReader::TextNumberReader(TextNumberReader&&) noexcept = default;
TextNumberReader& TextNumberReader::operator=(TextNumberReader&&) noexcept = default;
TextNumberReader::~TextNumberReader() = default;

void TextNumberReader::cut_at_ctrl_z(std::size_t from) {
    if (from >= len_) return;
    const void* mark = std::memchr(data_ + from, kCtrlZ, len_ - from);
    if (mark == nullptr) return;
    len_ = static_cast<std::size_t>(static_cast<const char*>(mark) - data_);
    done_ = true;
}

bool TextNumberReader::fill() {
    if (done_) return false;
    // The unread tail moves to the front and new bytes go behind it, which makes older pointers
    // into the block stale. Callers arrive with fewer than 64 unread bytes, so there is room to
    // read; a full block would request 0 bytes and look like the end of the file.
    const std::size_t kept = len_ - pos_;
    if (kept > 0 && pos_ > 0) std::memmove(storage_.data(), storage_.data() + pos_, kept);
    pos_ = 0;
    len_ = kept;
    const qint64 got =
        file_->read(storage_.data() + kept, static_cast<qint64>(storage_.size() - kept));
    if (got < 0) throw_io(TextReadError::Kind::CannotRead, name_, file_->errorString());
    data_ = storage_.data();
    if (got == 0) {
        done_ = true;
        return false;
    }
    len_ = kept + static_cast<std::size_t>(got);
    // Only the new bytes need the search, as the kept ones passed it earlier. If the first new
    // byte is Ctrl-Z, len_ falls back to kept and the result is false.
    cut_at_ctrl_z(kept);
    return len_ > kept;
}

// Blanks and line ends still count as data, so a file with trailing blank lines is not at its end
// until they are skipped.
bool TextNumberReader::AtEnd() { return pos_ == len_ && !fill(); }

double TextNumberReader::ReadNumber() {
    for (;;) {
        const char* p = data_ + pos_;
        const char* const end = data_ + len_;
        // The blanks that pad the model's fixed-width fields, eight at a time: the lowest
        // byte of a word that is no blank ends the run (the bytes of a word read in memory
        // order from its low end).
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            // Blank bytes become zero. For three blanks followed by "12.50", the lowest set bit is
            // bit 24, and 24 / 8 = 3 moves p onto the "1". Where the shortcut is not compiled in,
            // the byte loop below does this work.
            const std::uint64_t others = word ^ kEightBlanks;
            if (others != 0) {
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                p += __builtin_ctzll(others) / 8;
#endif
                break;
            }
            p += 8;
        }
        while (p != end && is_separator(*p)) {
            // Line ends are skipped like blanks, so a read on a short row goes on into the next
            // line, and line_ must follow for messages to name the right one.
            if (*p == '\n') ++line_;
            ++p;
        }
        // Stored before fill(), which keeps only the bytes from pos_ on.
        pos_ = static_cast<std::size_t>(p - data_);
        if (p != end) break;
        if (!fill()) {
            last_plain_ = false;
            return 0;
        }
    }
    // The whole token (at most 64 bytes) must stand in the block.
    if (len_ - pos_ < kMaxTokenLength && !done_) fill();
    const char* const begin = data_ + pos_;
    const char* const stop = begin + std::min(kMaxTokenLength, len_ - pos_);
    // Fast path: the fixed-width decimals the model writes, read in the same pass that finds
    // the token's end.
    if (scan_plain_decimal(begin, stop, plain_) &&
        (plain_.stop == data_ + len_ || (plain_.stop != stop && is_separator(*plain_.stop)))) {
        // Reached only when the decimal ends at a separator or at the end of the data; "12.5abc"
        // fails that test and goes to the general parser as one token.
        token_ = begin;
        token_length_ = static_cast<std::size_t>(plain_.stop - begin);
        pos_ += token_length_;
        last_plain_ = true;
        return plain_.value();
    }
    last_plain_ = false;
    // A run longer than 64 bytes is cut here, and its rest is what the next ReadNumber starts on.
    const char* p = begin;
    while (p != stop && !is_separator(*p)) ++p;
    token_ = begin;
    token_length_ = static_cast<std::size_t>(p - begin);
    pos_ += token_length_;
    const NumberToken read = read_number_token(last_token());
    if (read.status != NumberToken::Status::NotANumber) return read.value;
    // Only the first bad token of a row is kept. It is copied with its line, since token_ may be
    // stale by the time SkipLine reports it.
    if (!failure_pending_) {
        failure_pending_ = true;
        failure_line_ = line_;
        failure_token_.assign(token_, token_length_);
    }
    return 0;
}

void TextNumberReader::SkipLine() {
    for (;;) {
        const void* lf = std::memchr(data_ + pos_, '\n', len_ - pos_);
        if (lf != nullptr) {
            pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - data_) + 1;
            ++line_;
            break;
        }
        // No LF in this block: its remainder is dropped, so fill() can use the whole block.
        pos_ = len_;
        if (!fill()) break;
    }
    if (failure_pending_) {
        // Cleared before the throw, with the position already past the line, so a caller that
        // catches the error can go on with the next row.
        failure_pending_ = false;
        const QString found = printable_token(failure_token_);
        throw TextReadError(
            TextReadError::Kind::NotANumber, name_, failure_line_, found,
            not_a_number_message(display_name(name_), failure_line_, failure_token_));
    }
}

QString not_a_number_message(const QString& file, long long line, std::string_view token) {
    QString text = QStringLiteral("%1:%2: expected a number, found \"%3\"")
                       .arg(file)
                       .arg(line)
                       .arg(printable_token(token));
    if (token.find('\0') != std::string_view::npos)
        text += QStringLiteral(" (a NUL byte: this is no text file)");
    return text;
}

QString printable_token(std::string_view token) {
    QString out;
    for (std::size_t i = 0; i < token.size() && i < kMaxTokenLength; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c < 32 || c > 126) {
            // Two hex digits padded with "0", so a NUL shows as \x00 and a tab as \x09.
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        } else {
            out += QLatin1Char(static_cast<char>(c));
        }
    }
    return out;
}

long long count_text_lines_in(const QByteArray& bytes) {
    long long lines = 0;
    bool after_cr = false;
    bool pending_text = false;
    count_block(bytes.constData(), static_cast<std::size_t>(bytes.size()), lines, after_cr,
                pending_text);
    // "a\nb" has one line end plus pending text, giving 2; "a\nb\n" also gives 2, from its line
    // ends alone.
    return lines + (pending_text ? 1 : 0);
}

long long count_text_lines(const QString& path, long long max_lines) {
    if (const auto refusal = refuse_input_file(path, std::numeric_limits<qint64>::max()))
        throw_refusal(path, *refusal);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw_io(TextReadError::Kind::CannotOpen, path, file.errorString());
    }
    std::vector<char> buffer(kBlockSize);
    long long lines = 0;
    bool after_cr = false;
    bool pending_text = false;
    for (;;) {
        const qint64 got = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0) throw_io(TextReadError::Kind::CannotRead, path, file.errorString());
        if (got == 0) break;
        if (!count_block(buffer.data(), static_cast<std::size_t>(got), lines, after_cr,
                         pending_text)) {
            break;
        }
        // Tested once per block, so lines may be far past the limit; the fixed result hides that.
        // A negative max_lines turns the limit off.
        if (max_lines >= 0 && lines > max_lines) return max_lines + 1;
    }
    return lines + (pending_text ? 1 : 0);
}

}  // namespace quarn
