// Reads numbers from a text file as runs of bytes: the reader of the model's result files
// (and of the front end's other tables of numbers). One row = a fixed count of read_number
// calls followed by one skip_line.
//
// Characters are bytes. A byte 26 (Ctrl-Z) counts as the end of the file for every operation.
// Bytes 1 to 32 separate numbers; a NUL byte (0) separates nothing, so a token holding one is
// not a number and its row fails to read: a binary file gives a reading error, and a run of
// NULs is never skipped as blanks. Numbers are read by read_number_token (number_syntax.h); a
// plain decimal of at most 15 digits (what the model writes) takes the fast path
// scan_plain_decimal, which gives the same value bit for bit. The file is read in large
// blocks, so million-line files go fast. No locale is consulted.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/formats/number_syntax.h"

namespace quarn {

// A text file that cannot be opened or read, or that is refused before opening.
class NumberRunError : public std::runtime_error {
public:
    // cannot_open also covers paths that are no regular file (devices, FIFOs, folders).
    enum class Kind { cannot_open, cannot_read, too_large };
    // `message` names the file, e.g. "T.txt: cannot open the file: No such file or directory";
    // `why` is the system's reason alone (empty for a refusal).
    NumberRunError(Kind kind, std::string why, const std::string& message);
    Kind kind;
    std::string why;
};

class NumberRunReader {
public:
    // Opens the file for reading. Throws NumberRunError: cannot_open with the system's
    // reason, or for a path that is no regular file; too_large for a file over `max_bytes`.
    NumberRunReader(const std::string& path, long long max_bytes);
    // Reads the bytes of `text`, which must outlive the reader (they are not copied).
    explicit NumberRunReader(std::string_view text);

    NumberRunReader(NumberRunReader&&) noexcept;
    NumberRunReader& operator=(NumberRunReader&&) noexcept;
    ~NumberRunReader();

    // Skips every byte of code 1 to 32; at the end of the file returns 0 without failure.
    // Otherwise takes the run of other bytes (at most 64) as a number by read_number_token:
    // a magnitude beyond the double range reads as an infinity. A run that is no number
    // returns 0 and leaves a failure pending until the next skip_line, so the row's
    // remaining reads still take place.
    double read_number();
    // Moves past the next LF (CR LF is one line end; a lone CR ends no line). Returns false
    // when a failure was pending (failure_line and failure_token then tell the first bad
    // token), and clears it. Throws NumberRunError(cannot_read).
    bool skip_line();
    // True when no byte is left or the next byte is Ctrl-Z.
    bool at_end();

    // 1-based number of the line the read position stands on (after read_number: the line
    // of the token just read).
    long long line_number() const { return line_; }
    // The token of the last read_number that found one; valid until the next call of any
    // operation.
    std::string_view last_token() const { return {token_, token_length_}; }
    // True while a bad token of the current row waits for skip_line.
    bool failure_pending() const { return failure_pending_; }
    // The last token as a plain decimal when it was one, else nullptr; valid until the next
    // read_number.
    const PlainDecimal* last_decimal() const { return last_plain_ ? &plain_ : nullptr; }
    // The first bad token of the row that skip_line last refused, and its line.
    long long failure_line() const { return failure_line_; }
    const std::string& failure_token() const { return failure_token_; }
    // The file's name as given.
    const std::string& name() const { return name_; }

private:
    // Keeps the unread bytes and appends what the file has next; false when nothing came.
    bool fill();
    // Ends the data at the first Ctrl-Z from `from` on.
    void cut_at_ctrl_z(std::size_t from);

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::string name_;
    std::unique_ptr<std::FILE, FileCloser> file_;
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

}  // namespace quarn
