// Reads numbers from a text file the way every front-end loader does: free-form numbers, one
// row = a fixed count of ReadNumber calls followed by one SkipLine.
//
// Characters are bytes. A byte 26 (Ctrl-Z) counts as the end of the file for every operation.
// The file is read in large blocks, so million-line files go fast. The decimal separator is
// always "."; no locale is consulted.
//
// Typical use:
//     TextNumberReader reader(path);              // throws TextReadError if it cannot open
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
#include <vector>

namespace quarn {

// A file that cannot be opened or read, or a row holding a token that is not a number.
class TextReadError : public std::runtime_error {
public:
    enum class Kind { CannotOpen, CannotRead, NotANumber };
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
    // Opens the file for reading. Throws TextReadError(CannotOpen) with the system's reason.
    explicit TextNumberReader(const QString& path);
    // Reads from bytes held in memory (the name only serves the messages).
    static TextNumberReader from_bytes(const QByteArray& bytes,
                                       const QString& name = QStringLiteral("<text>"));

    TextNumberReader(TextNumberReader&&) noexcept;
    TextNumberReader& operator=(TextNumberReader&&) noexcept;
    ~TextNumberReader();

    // Skips every byte up to code 32; at the end of the file returns 0 without failure.
    // Otherwise takes the run of bytes above 32 (at most 64) as a decimal number: optional
    // sign, digits, optional "." and fraction, optional exponent E/e with sign. A run that is
    // no such number returns 0 and leaves a failure pending until the next SkipLine, so the
    // row's remaining reads still take place.
    double ReadNumber();
    // Moves past the next LF (CR LF is one line end; a lone CR ends no line). Raises the
    // pending failure, if any, as TextReadError(NotANumber) naming the first bad token.
    void SkipLine();
    // True when no byte is left or the next byte is Ctrl-Z.
    bool AtEnd();

    // 1-based number of the line the read position stands on.
    long long line_number() const { return line_; }

private:
    TextNumberReader() = default;
    // Next byte without consuming it; -1 at the end (Ctrl-Z included).
    int peek();
    bool refill();

    QString name_;
    std::unique_ptr<QFile> file_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool file_done_ = false;
    long long line_ = 1;
    bool failure_pending_ = false;
    long long failure_line_ = 0;
    std::string failure_token_;
};

// Number of lines of a file: a line ends at CR, LF or CR LF, and a last line without a line
// end counts. Reading stops at Ctrl-Z. An empty file has 0 lines. Throws TextReadError
// (CannotOpen / CannotRead).
long long count_text_lines(const QString& path);
// The same rule over bytes held in memory.
long long count_text_lines_in(const QByteArray& bytes);

}  // namespace quarn
