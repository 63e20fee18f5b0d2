// A buffered text file for writing, emptied when opened.
#pragma once

#include <string>
#include <vector>

namespace quarn {

// Opens (creating when missing) and empties the file at once, so the file never holds
// lines of an older content behind the new ones, whenever the writer stops. A symbolic link
// in place of the file is refused, never followed, and so is anything that is not a plain
// file (a pipe is refused at once, without waiting for a reader).
class OutputFile {
public:
    // Throws InputError naming the file when it cannot be opened, is a symbolic link or is
    // not a plain file.
    explicit OutputFile(std::string file_name);
    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile& operator=(OutputFile&&) = delete;

    // Room for n more bytes at the returned position; commit(n) after filling them.
    char* reserve(std::size_t n);
    void commit(std::size_t n) { used_ += n; }
    // Writes everything buffered and closes the file. Throws InputError
    // naming the file when the system refuses the data.
    void close();
    const std::string& file_name() const { return file_name_; }

private:
    void flush();

    std::string file_name_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace quarn
