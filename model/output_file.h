// A buffered text file for writing that keeps an old file's content until the first write.
#pragma once

#include <string>
#include <vector>

namespace quarn {

// Opens (creating when missing) without emptying the file. Writing starts at the beginning;
// on close the file is cut after the last byte written, so a run that writes nothing leaves
// an existing file as it was and a new file empty.
class OutputFile {
public:
    explicit OutputFile(std::string file_name);  // throws InputError naming the file
    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile& operator=(OutputFile&&) = delete;

    // Room for n more bytes at the returned position; commit(n) after filling them.
    char* reserve(std::size_t n);
    void commit(std::size_t n) { used_ += n; }
    // Writes everything buffered, cuts the file after it and closes it. Throws InputError
    // naming the file when the system refuses the data.
    void close();
    const std::string& file_name() const { return file_name_; }

private:
    void flush();

    std::string file_name_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    long long bytes_written_ = 0;
};

}  // namespace quarn
