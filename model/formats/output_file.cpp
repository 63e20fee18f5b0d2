// POSIX file writing with an own buffer.
#include "model/formats/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/support/input_error.h"

namespace quarn {
namespace {

// Gathers output in memory and hands it to a POSIX descriptor in large pieces. The constructor
// opens and empties the file and sizes the buffer. A writer then calls reserve for room, fills it
// and commits what it used; flush runs when the next piece does not fit and once more in close. An
// fd_ of -1 marks an object with nothing left to close.
constexpr std::size_t buffer_size = 1 << 16;

}  // namespace

OutputFile::OutputFile(std::string file_name) : file_name_(std::move(file_name)) {
    // Without waiting: a pipe in place of the file would keep the opening waiting for a
    // reader; it is refused below, as is anything that is not a plain file.
    fd_ =
        ::open(file_name_.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd_ < 0) {
        if (errno == ELOOP) {
            throw InputError({file_name_, 0},
                             "the name is a symbolic link, and the run does not write through "
                             "links; remove the link (the run then makes a file of its own)");
        }
        throw InputError({file_name_, 0}, std::string("cannot open the file for writing (") +
                                              std::strerror(errno) + ")");
    }
    // The check asks the open descriptor, not the name, so it judges the very file that would be
    // written.
    struct stat status;
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd_);
        // A throwing constructor runs no destructor, so the descriptor is closed by hand here.
        fd_ = -1;
        throw InputError({file_name_, 0},
                         "the name is not a plain file (a pipe, a device or a socket); the run "
                         "writes only plain files");
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    buffer_.resize(buffer_size);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_name_(std::move(other.file_name_)),
      fd_(other.fd_),
      buffer_(std::move(other.buffer_)),
      used_(other.used_) {
    // Otherwise the destructor of the moved-from object would close the descriptor this one now
    // owns.
    other.fd_ = -1;
    other.used_ = 0;
}

OutputFile::~OutputFile() {
    try {
        close();
    } catch (...) {
        // Destruction during an error report: the first error is the one to show.
    }
}

// The pointer holds only until the next call, since flush restarts the buffer and resize may move
// it.
char* OutputFile::reserve(std::size_t n) {
    if (used_ + n > buffer_.size()) {
        flush();
        if (n > buffer_.size()) buffer_.resize(n);
    }
    return buffer_.data() + used_;
}

void OutputFile::flush() {
    const char* p = buffer_.data();
    std::size_t left = used_;
    while (left > 0) {
        // The system may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw InputError({file_name_, 0},
                             std::string("cannot write the file (") + std::strerror(errno) + ")");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    used_ = 0;
}

void OutputFile::close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    try {
        flush();
    } catch (...) {
        ::close(fd);
        // Cleared before the error leaves, so the destructor does not flush or close again.
        fd_ = -1;
        throw;
    }
    fd_ = -1;
    if (::close(fd) != 0) {
        throw InputError({file_name_, 0},
                         std::string("cannot finish the file (") + std::strerror(errno) + ")");
    }
}

}  // namespace quarn
