// The front end's errors over the model's number-run reader, and the line counter.
#include "frontend/core/TextNumberReader.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <string_view>
#include <vector>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"
#include "model/run/result_file_reader.h"

namespace quarn {
namespace {

// Wraps a NumberRunReader so that its NumberRunError exceptions reach callers as TextReadError
// with the path attached. A bad token takes another road: skip_line returns false, and SkipLine
// builds the error from the token and line the reader has kept. Line counting does without that
// reader: the file and in-memory variants share count_block, whose state lives in the caller's
// variables.
constexpr std::size_t kBlockSize = 1 << 20;
constexpr int kCtrlZ = 26;
constexpr std::size_t kMaxTokenLength = 64;

QString display_name(const QString& path) { return QFileInfo(path).fileName(); }

// The model reader's failure in the front end's terms (the messages are the same texts).
[[noreturn]] void throw_run_error(const QString& path, const NumberRunError& e) {
    // Any kind other than too_large and cannot_read ends up as CannotOpen, so a kind added to
    // NumberRunError needs its own branch here.
    const TextReadError::Kind kind =
        e.kind == NumberRunError::Kind::too_large     ? TextReadError::Kind::TooLarge
        : e.kind == NumberRunError::Kind::cannot_read ? TextReadError::Kind::CannotRead
                                                      : TextReadError::Kind::CannotOpen;
    throw TextReadError(kind, path, 0, QString::fromStdString(e.why),
                        QFile::decodeName(QByteArray(e.what())));
}

[[noreturn]] void throw_io(TextReadError::Kind kind, const QString& path, const QString& why) {
    const QString what = kind == TextReadError::Kind::CannotOpen ? QStringLiteral("cannot open")
                                                                 : QStringLiteral("cannot read");
    throw TextReadError(kind, path, 0, why,
                        QStringLiteral("%1: %2 the file: %3").arg(path, what, why));
}

}  // namespace

// The refusal's own message is passed on unchanged, and every reason but TooLarge becomes
// CannotOpen.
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
        if (c == kCtrlZ) return false;
        // A CR has already counted its line, so the LF of a CR LF adds nothing. "a\r\nb" gives 1
        // here and leaves pending_text set for the "b", which the callers add to make 2.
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

TextNumberReader::TextNumberReader(const QString& path, qint64 max_bytes) : name_(path) {
    try {
        reader_ = std::make_unique<NumberRunReader>(QFile::encodeName(path).toStdString(),
                                                    static_cast<long long>(max_bytes));
    } catch (const NumberRunError& e) {
        throw_run_error(path, e);
    }
}

// The view must point into reader.bytes_, not into the parameter: the member shares the data and
// keeps it alive as long as the reader. Hence bytes_ is set before reader_ is made.
TextNumberReader TextNumberReader::from_bytes(const QByteArray& bytes, const QString& name) {
    TextNumberReader reader;
    reader.name_ = name;
    reader.bytes_ = bytes;
    reader.reader_ = std::make_unique<NumberRunReader>(std::string_view(
        reader.bytes_.constData(), static_cast<std::size_t>(reader.bytes_.size())));
    return reader;
}

// A moved-from object has a null reader_, so it must not be read from or asked for its line or
// token until it is assigned again.
TextNumberReader::TextNumberReader(TextNumberReader&&) noexcept = default;
TextNumberReader& TextNumberReader::operator=(TextNumberReader&&) noexcept = default;
TextNumberReader::~TextNumberReader() = default;

double TextNumberReader::ReadNumber() {
    try {
        return reader_->read_number();
    } catch (const NumberRunError& e) {
        throw_run_error(name_, e);
    }
}

bool TextNumberReader::AtEnd() {
    try {
        return reader_->at_end();
    } catch (const NumberRunError& e) {
        throw_run_error(name_, e);
    }
}

void TextNumberReader::SkipLine() {
    bool read = false;
    try {
        read = reader_->skip_line();
    } catch (const NumberRunError& e) {
        throw_run_error(name_, e);
    }
    // The full path goes into the error's file(), while the message shows only the file name.
    if (read) return;
    const std::string& token = reader_->failure_token();
    throw TextReadError(TextReadError::Kind::NotANumber, name_, reader_->failure_line(),
                        printable_token(token),
                        not_a_number_message(display_name(name_), reader_->failure_line(), token));
}

QString not_a_number_message(const QString& file, long long line, std::string_view token) {
    QString text = QStringLiteral("%1:%2: expected a number, found \"%3\"")
                       .arg(file)
                       .arg(line)
                       .arg(printable_token(token));
    // The raw token is searched, because the printable form has already replaced the NUL with an
    // escape.
    if (token.find('\0') != std::string_view::npos)
        text += QStringLiteral(" (a NUL byte: this is no text file)");
    return text;
}

QString printable_token(std::string_view token) {
    return QString::fromLatin1(QByteArray::fromStdString(printable_token_text(token)));
}

long long count_text_lines_in(const QByteArray& bytes) {
    long long lines = 0;
    bool after_cr = false;
    bool pending_text = false;
    // The result can be ignored: with a single block, Ctrl-Z and the end of the data both finish
    // the count.
    count_block(bytes.constData(), static_cast<std::size_t>(bytes.size()), lines, after_cr,
                pending_text);
    return lines + (pending_text ? 1 : 0);
}

long long count_text_lines(const QString& path, long long max_lines) {
    // The size limit is the largest qint64, since the file is read block by block and never held
    // whole. The check comes before the open because opening a FIFO can block.
    if (const auto refusal = refuse_input_file(path, std::numeric_limits<qint64>::max()))
        throw_refusal(path, *refusal);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw_io(TextReadError::Kind::CannotOpen, path, file.errorString());
    }
    std::vector<char> buffer(kBlockSize);
    long long lines = 0;
    // Both flags outlive the loop so that a CR LF split between two blocks counts once and text
    // running over a block's end stays one line.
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
        // A negative max_lines means no limit. An unended last line is not in `lines` yet:
        // "a\nb\nc" with max_lines 2 passes this test and gets its 3 from the final return.
        if (max_lines >= 0 && lines > max_lines) return max_lines + 1;
    }
    return lines + (pending_text ? 1 : 0);
}

}  // namespace quarn
