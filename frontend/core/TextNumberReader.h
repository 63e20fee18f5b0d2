// Reads numbers from a text file the way every front-end loader does: free-form numbers, one
// row = a fixed count of ReadNumber calls followed by one SkipLine.
//
// Characters are bytes. A byte 26 (Ctrl-Z) counts as the end of the file for every operation.
// Bytes 1 to 32 separate numbers; a NUL byte (0) separates nothing, so a token holding one is
// not a number and its row fails to read: a binary file gives a reading error, and a run of
// NULs is never skipped as blanks. Numbers are read by read_number_token (NumberText.h), the
// one parser of the front end; a plain decimal of at most 15 digits (what the model writes)
// takes the fast path scan_plain_decimal, which gives the same value bit for bit. The file is
// read in large blocks, so million-line files go fast. The decimal separator is always ".";
// no locale is consulted.
//
// Typical use:
//     TextNumberReader reader(path, max_bytes);   // throws TextReadError if it cannot open
//     while (!reader.AtEnd()) {
//         for (int i = 0; i < columns; ++i) row[i] = reader.ReadNumber();
//         try { reader.SkipLine(); } catch (const TextReadError& e) { /* bad row */ }
//     }
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"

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

    // Skips every byte of code 1 to 32; at the end of the file returns 0 without failure.
    // Otherwise takes the run of other bytes (at most 64) as a decimal number by
    // read_number_token: a magnitude beyond the double range reads as an infinity. A run
    // that is no number returns 0 and leaves a failure pending until the next SkipLine, so
    // the row's remaining reads still take place.
    double ReadNumber();
    // Moves past the next LF (CR LF is one line end; a lone CR ends no line). Raises the
    // pending failure, if any, as TextReadError(NotANumber) naming the first bad token.
    void SkipLine();
    // True when no byte is left or the next byte is Ctrl-Z.
    bool AtEnd();

    // 1-based number of the line the read position stands on (after ReadNumber: the line
    // of the token just read).
    long long line_number() const { return line_; }
    // The token of the last ReadNumber that found one; valid until the next call of any
    // operation.
    std::string_view last_token() const { return {token_, token_length_}; }
    // True while a bad token of the current row waits for SkipLine.
    bool failure_pending() const { return failure_pending_; }
    // The last token as a plain decimal (NumberText.h) when it was one, else nullptr; valid
    // until the next ReadNumber.
    const PlainDecimal* last_decimal() const { return last_plain_ ? &plain_ : nullptr; }

private:
    TextNumberReader() = default;
    // Keeps the unread bytes and appends what the file has next; false when nothing came.
    bool fill();
    // Ends the data at the first Ctrl-Z from `from` on.
    void cut_at_ctrl_z(std::size_t from);

    QString name_;
    std::unique_ptr<QFile> file_;
    QByteArray bytes_;           // the text of from_bytes (shared, not copied)
    std::vector<char> storage_;  // the read block of a file
    const char* data_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool done_ = false;  // nothing more to read (end of file or Ctrl-Z met)
    long long line_ = 1;
    const char* token_ = nullptr;
    std::size_t token_length_ = 0;
    bool failure_pending_ = false;
    bool last_plain_ = false;
    PlainDecimal plain_;
    long long failure_line_ = 0;
    std::string failure_token_;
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
