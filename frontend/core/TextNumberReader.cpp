// Block-buffered free-form number reader and line counter.
#include "frontend/core/TextNumberReader.h"

#include <QFileInfo>
#include <string_view>

#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;
constexpr int kCtrlZ = 26;
constexpr std::size_t kMaxTokenLength = 64;

QString display_name(const QString& path) { return QFileInfo(path).fileName(); }

[[noreturn]] void throw_io(TextReadError::Kind kind, const QString& path, const QString& why) {
    const QString what = kind == TextReadError::Kind::CannotOpen ? QStringLiteral("cannot open")
                                                                 : QStringLiteral("cannot read");
    throw TextReadError(kind, path, 0, why,
                        QStringLiteral("%1: %2 the file: %3").arg(path, what, why));
}

// Counts line ends over one block; `after_cr` carries a CR that ended the previous block.
// Returns false once Ctrl-Z is met.
bool count_block(const char* data, std::size_t size, long long& lines, bool& after_cr,
                 bool& pending_text) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == kCtrlZ) return false;
        if (c == '\n') {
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

TextNumberReader::TextNumberReader(const QString& path) : name_(path) {
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::ReadOnly)) {
        throw_io(TextReadError::Kind::CannotOpen, path, file_->errorString());
    }
    buffer_.resize(kBlockSize);
}

TextNumberReader TextNumberReader::from_bytes(const QByteArray& bytes, const QString& name) {
    TextNumberReader reader;
    reader.name_ = name;
    reader.buffer_.assign(bytes.begin(), bytes.end());
    reader.len_ = reader.buffer_.size();
    reader.file_done_ = true;
    return reader;
}

TextNumberReader::TextNumberReader(TextNumberReader&&) noexcept = default;
TextNumberReader& TextNumberReader::operator=(TextNumberReader&&) noexcept = default;
TextNumberReader::~TextNumberReader() = default;

bool TextNumberReader::refill() {
    if (file_done_ || !file_) return false;
    const qint64 got = file_->read(buffer_.data(), static_cast<qint64>(buffer_.size()));
    if (got < 0) throw_io(TextReadError::Kind::CannotRead, name_, file_->errorString());
    if (got == 0) {
        file_done_ = true;
        return false;
    }
    pos_ = 0;
    len_ = static_cast<std::size_t>(got);
    return true;
}

int TextNumberReader::peek() {
    if (pos_ == len_ && !refill()) return -1;
    const int c = static_cast<unsigned char>(buffer_[pos_]);
    return c == kCtrlZ ? -1 : c;
}

bool TextNumberReader::AtEnd() { return peek() < 0; }

double TextNumberReader::ReadNumber() {
    int c = peek();
    while (c >= 0 && c <= 32) {
        if (c == '\n') ++line_;
        ++pos_;
        c = peek();
    }
    if (c < 0) return 0;
    char token[kMaxTokenLength];
    std::size_t length = 0;
    while (c > 32 && length < kMaxTokenLength) {
        token[length++] = static_cast<char>(c);
        ++pos_;
        c = peek();
    }
    const std::optional<double> value = parse_number_token(std::string_view(token, length));
    if (value) return *value;
    if (!failure_pending_) {
        failure_pending_ = true;
        failure_line_ = line_;
        failure_token_.assign(token, length);
    }
    return 0;
}

void TextNumberReader::SkipLine() {
    for (int c = peek(); c >= 0; c = peek()) {
        // Scan the rest of the block for LF at once.
        const char* begin = buffer_.data() + pos_;
        const char* end = buffer_.data() + len_;
        const char* stop = begin;
        while (stop != end && *stop != '\n' && *stop != kCtrlZ) ++stop;
        pos_ += static_cast<std::size_t>(stop - begin);
        if (stop == end) continue;
        if (*stop == '\n') {
            ++pos_;
            ++line_;
        }
        break;
    }
    if (failure_pending_) {
        failure_pending_ = false;
        const QString found =
            QString::fromLatin1(failure_token_.data(), static_cast<int>(failure_token_.size()));
        throw TextReadError(TextReadError::Kind::NotANumber, name_, failure_line_, found,
                            QStringLiteral("%1:%2: expected a number, found \"%3\"")
                                .arg(display_name(name_))
                                .arg(failure_line_)
                                .arg(found));
    }
}

long long count_text_lines_in(const QByteArray& bytes) {
    long long lines = 0;
    bool after_cr = false;
    bool pending_text = false;
    count_block(bytes.constData(), static_cast<std::size_t>(bytes.size()), lines, after_cr,
                pending_text);
    return lines + (pending_text ? 1 : 0);
}

long long count_text_lines(const QString& path) {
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
    }
    return lines + (pending_text ? 1 : 0);
}

}  // namespace quarn
