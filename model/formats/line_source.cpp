// Line splitting over a growing read buffer.
#include "model/formats/line_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/support/input_error.h"

namespace quarn {
namespace {

constexpr std::size_t initial_buffer_size = 1 << 16;
// A longer line is not a text line of ours; refusing it keeps memory bounded.
constexpr std::size_t longest_line = 1 << 20;
constexpr char ctrl_z = 0x1a;

}  // namespace

LineSource::LineSource(std::string file_name) : LineSource(std::move(file_name), "") {}

LineSource::LineSource(std::string file_name, const std::string& open_path)
    : file_name_(std::move(file_name)) {
    const char* path = open_path.empty() ? file_name_.c_str() : open_path.c_str();
    // Opened without waiting: a pipe with no writer would otherwise keep the opening (and
    // any lock the caller holds) waiting for ever. Only a plain file is read.
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw InputError({file_name_, 0},
                         std::string("cannot open the file (") + std::strerror(errno) + ")");
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        // A folder is refused as a missing file is refused, before anything else (the
        // result files) is touched; so is a pipe, a device or a socket.
        throw InputError({file_name_, 0},
                         folder
                             ? std::string("cannot open the file (") + std::strerror(EISDIR) + ")"
                             : std::string("cannot open the file: it is not a plain file (a "
                                           "pipe, a device or a socket); save its text as a "
                                           "file"));
    }
    // Reads of a plain file never wait; the flag is cleared all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        throw InputError({file_name_, 0},
                         std::string("cannot open the file (") + std::strerror(error) + ")");
    }
    buffer_.resize(initial_buffer_size);
}

LineSource::LineSource(FromText, std::string file_name, std::string text)
    : file_name_(std::move(file_name)), file_done_(true) {
    buffer_.assign(text.begin(), text.end());
    end_ = buffer_.size();
}

LineSource::~LineSource() { close(); }

void LineSource::close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    file_done_ = true;
}

// Moves the unread bytes to the front and appends what the file has next.
// Returns false when nothing more could be read.
bool LineSource::refill() {
    if (file_done_) return false;
    next_lf_known_ = false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) {
        if (buffer_.size() > longest_line) {
            throw LineTooLongError({file_name_, line_number_ + 1},
                                   "the line is longer than " + std::to_string(longest_line) +
                                       " characters; this is not a text file of numbers");
        }
        buffer_.resize(buffer_.size() * 2);
    }
    const std::size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (n == 0) {
        if (std::ferror(file_)) {
            throw InputError({file_name_, line_number_ + 1},
                             std::string("cannot read the file (") + std::strerror(errno) + ")");
        }
        file_done_ = true;
        return false;
    }
    end_ += n;
    return true;
}

std::size_t LineSource::find_line_end(std::size_t from) {
    const char* data = buffer_.data();
    // The next LF is remembered, so that a file of bare CRs is not searched again for every
    // line.
    if (!next_lf_known_ || next_lf_ < from) {
        const void* lf = std::memchr(data + from, '\n', end_ - from);
        next_lf_ =
            lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : end_;
        next_lf_known_ = true;
    }
    const void* cr = std::memchr(data + from, '\r', next_lf_ - from);
    return cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : next_lf_;
}

bool LineSource::next_line(std::string_view& line) {
    if (at_end_) return false;
    std::size_t scanned = begin_;
    for (;;) {
        const char* data = buffer_.data();
        std::size_t pos = find_line_end(scanned);
        if (pos < end_) {
            if (data[pos] == '\r' && pos + 1 == end_ && !file_done_) {
                // A CR at the end of the buffer: an LF may follow in the next read.
                const std::size_t offset = pos - begin_;
                if (refill()) {
                    scanned = begin_ + offset;
                    continue;
                }
                pos = begin_ + offset;
                data = buffer_.data();
            }
            std::size_t next = pos + 1;
            if (data[pos] == '\r' && next < end_ && data[next] == '\n') ++next;
            line = std::string_view(data + begin_, pos - begin_);
            begin_ = next;
        } else {
            const std::size_t offset = pos - begin_;
            if (refill()) {
                scanned = begin_ + offset;
                continue;
            }
            if (begin_ == end_) {
                at_end_ = true;
                return false;
            }
            line = std::string_view(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
        }
        if (refuse_over_ > 0 && line.size() > refuse_over_) {
            throw LineTooLongError({file_name_, line_number_ + 1},
                                   "the line is longer than " + std::to_string(refuse_over_) +
                                       " characters; this is not a text file of numbers");
        }
        if (!line.empty() && line.front() == ctrl_z) {
            at_end_ = true;
            return false;
        }
        if (line_number_ == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);  // the byte-order mark some editors put before UTF-8 text
        }
        ++line_number_;
        return true;
    }
}

}  // namespace quarn
