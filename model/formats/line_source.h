// Buffered reading of a text file line by line; memory stays flat whatever the file's length.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/support/input_error.h"

namespace quarn {

// A line too long for a text file of numbers (a file without line ends, a binary file).
class LineTooLongError : public InputError {
public:
    using InputError::InputError;
};

// Lines may end with CR LF, a bare LF or a bare CR; the line end is not part of the text.
// A line that starts with Ctrl-Z (the old end-of-file mark) ends the input; a UTF-8
// byte-order mark before the first line is dropped.
class LineSource {
public:
    // Opens the file for reading; throws InputError naming the file when it cannot or when
    // it is not a plain file (a folder, a pipe, a device, a socket), without waiting on it.
    explicit LineSource(std::string file_name);
    // Opens `open_path` (when not empty) but names the file `file_name` in every message.
    LineSource(std::string file_name, const std::string& open_path);
    // Reads the lines of `text` held in memory; `file_name` only names it in messages.
    struct FromText {};
    LineSource(FromText, std::string file_name, std::string text);
    ~LineSource();
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // The next line; false at the end of the input. The view stays valid until the next call.
    bool next_line(std::string_view& line);
    // Refuses every line longer than `bytes` with LineTooLongError, however long the buffer
    // may grow. Without it, a line is refused only once it fills the largest buffer
    // (LineTooLongError too), which lets lines somewhat longer than 1 MiB through.
    void refuse_lines_over(std::size_t bytes) { refuse_over_ = bytes; }
    // 1-based number of the line last returned (0 before the first).
    long line_number() const { return line_number_; }
    const std::string& file_name() const { return file_name_; }
    void close();

private:
    bool refill();
    // Index of the first CR or LF at or after `from` in the buffer, or end_ when none.
    std::size_t find_line_end(std::size_t from);

    std::string file_name_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;    // first unread byte
    std::size_t end_ = 0;      // one past the last byte read from the file
    std::size_t next_lf_ = 0;  // index of the next LF (or end_) when next_lf_known_
    bool next_lf_known_ = false;
    bool file_done_ = false;
    bool at_end_ = false;
    long line_number_ = 0;
    std::size_t refuse_over_ = 0;  // 0: no limit of its own
};

}  // namespace quarn
