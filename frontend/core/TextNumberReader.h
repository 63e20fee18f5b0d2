// Reads numbers from a text file the way every front-end loader does: the model's
// NumberRunReader (model/formats/number_run_reader.h, its rules), with the front end's errors and
// messages. One row = a fixed count of ReadNumber calls followed by one SkipLine.
//
// Typical use:
//     TextNumberReader reader(path, max_bytes);   // throws TextReadError if it cannot open
//     while (!reader.AtEnd()) {
//         for (int i = 0; i < columns; ++i) row[i] = reader.ReadNumber();
//         try { reader.SkipLine(); } catch (const TextReadError& e) { /* bad row */ }
//     }
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"
#include "model/formats/number_run_reader.h"

namespace quarn {

// A file that cannot be opened or read, or a row holding a token that is not a number.
class TextReadError : public std::runtime_error {
public:
    // CannotOpen also covers paths that are no regular file (devices, FIFOs, folders);
    // TooLarge: more than the reader holds (bytes, lines or records, the message says which).
    enum class Kind { CannotOpen, CannotRead, NotANumber, TooLarge };
    TextReadError(Kind kind, const QString& file, long long line, const QString& found,
                  const QString& message);

    Kind kind() const { return kind_; }
    QString file() const { return file_; }
    long long line() const { return line_; }  // 1-based line of the bad token (0: none)
    QString found() const { return found_; }  // the bad token, or the system's reason
    // e.g. "data.txt:3: expected a number, found \"1,5\"".
    QString message() const { return message_; }

private:
    Kind kind_;
    QString file_;
    long long line_;
    QString found_;
    QString message_;
};

class TextNumberReader {
public:
    // Opens the file for reading. Throws TextReadError: CannotOpen with the system's reason,
    // or for a path that is no regular file; TooLarge for a file over `max_bytes` bytes.
    explicit TextNumberReader(const QString& path, qint64 max_bytes = kMaxTextFileBytes);
    // Reads from bytes held in memory, without copying them (the name only serves the
    // messages).
    static TextNumberReader from_bytes(const QByteArray& bytes,
                                       const QString& name = QStringLiteral("<text>"));

    TextNumberReader(TextNumberReader&&) noexcept;
    TextNumberReader& operator=(TextNumberReader&&) noexcept;
    ~TextNumberReader();

    // NumberRunReader::read_number; a failure to read the file is raised as
    // TextReadError(CannotRead), as by SkipLine and AtEnd.
    double ReadNumber();
    // Moves past the next LF (CR LF is one line end; a lone CR ends no line). Raises the
    // pending failure, if any, as TextReadError(NotANumber) naming the first bad token.
    void SkipLine();
    // True when no byte is left or the next byte is Ctrl-Z.
    bool AtEnd();

    // As NumberRunReader: the line of the read position, the last token, a bad token
    // pending, the last token as a plain decimal.
    long long line_number() const { return reader_->line_number(); }
    std::string_view last_token() const { return reader_->last_token(); }
    bool failure_pending() const { return reader_->failure_pending(); }
    const PlainDecimal* last_decimal() const { return reader_->last_decimal(); }

private:
    TextNumberReader() = default;

    QString name_;
    QByteArray bytes_;  // the text of from_bytes (shared, not copied)
    std::unique_ptr<NumberRunReader> reader_;
};

// The text of a token for a message: bytes below 32 or above 126 as \xNN, cut to 64 bytes.
QString printable_token(std::string_view token);
// "<file>:<line>: expected a number, found "<token>"", with a note when the token holds a
// NUL byte (the file is then no text file at all).
QString not_a_number_message(const QString& file, long long line, std::string_view token);
// Throws the refusal of refuse_input_file as TextReadError (CannotOpen or TooLarge).
[[noreturn]] void throw_refusal(const QString& path, const InputRefusal& refusal);

// Number of lines of a file: a line ends at CR, LF or CR LF, and a last line without a line
// end counts. Reading stops at Ctrl-Z. An empty file has 0 lines. Counting stops once more
// than `max_lines` lines are seen (the result is then max_lines + 1). Throws TextReadError
// (CannotOpen, also for a path that is no regular file; CannotRead).
long long count_text_lines(const QString& path, long long max_lines = -1);
// The same rule over bytes held in memory.
long long count_text_lines_in(const QByteArray& bytes);

}  // namespace quarn
