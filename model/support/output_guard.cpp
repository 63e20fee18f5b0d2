// Link and plain-file checks of the files a program writes into a folder it fills.
#include "model/support/output_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/support/input_error.h"

namespace quarn {
namespace {

// Opens output files for writing, but refuses symbolic links, files with a second name and
// anything that is not a plain file. The path is checked before opening and the open descriptor
// again afterwards. Old contents are cut off only after both checks, so a refused file keeps its
// contents. The stream class is built on such an emptied descriptor, and its close tells whether
// everything was written.
std::string system_error(const std::string& doing, int error) {
    return doing + " (" + std::strerror(error) + ")";
}

}  // namespace

// Returns an empty string when there is nothing to refuse. A status taken by path must come from
// lstat: stat follows links, so the first test would never hold.
std::string unsafe_output_problem(const struct stat& status, const std::string& what) {
    if (S_ISLNK(status.st_mode))
        return what +
               " is a symbolic link, and no file is written through a link; remove the link "
               "(a file of its own is then made)";
    if (!S_ISREG(status.st_mode))
        return what +
               " is not a plain file (a folder, a pipe or a device); remove it or move it away";
    if (status.st_nlink > 1)
        return what +
               " is a hard link (the file has another name, whose contents writing it would "
               "change too); remove this name";
    return "";
}

// Returns false when nothing exists at the path, which includes a missing parent folder; `status`
// is then not filled in. Other failures throw.
bool look_at_target(const std::string& path, const std::string& what, struct stat& status) {
    if (::lstat(path.c_str(), &status) == 0) return true;
    if (errno == ENOENT) return false;
    throw InputError({path, 0}, system_error("cannot look at " + what, errno));
}

// Unlike refuse_unsafe_output, this lets a file with several hard links pass, and the caller
// supplies the refusal texts.
bool look_at_plain_target(const std::string& path, const std::string& what,
                          const std::string& link_refusal, const std::string& not_plain_refusal,
                          struct stat& status) {
    if (!look_at_target(path, what, status)) return false;
    if (S_ISLNK(status.st_mode)) throw InputError({path, 0}, link_refusal);
    if (!S_ISREG(status.st_mode)) throw InputError({path, 0}, not_plain_refusal);
    return true;
}

void refuse_unsafe_output(const std::string& path, const std::string& what) {
    struct stat status;
    if (!look_at_target(path, what, status)) return;
    const std::string problem = unsafe_output_problem(status, what);
    if (!problem.empty()) throw InputError({path, 0}, problem);
}

int open_output(const std::string& path, const std::string& what) {
    refuse_unsafe_output(path, what);
    // O_TRUNC is left out on purpose, as it would empty the file before the descriptor is checked.
    // O_NONBLOCK keeps the open from waiting on a pipe without a reader; it is taken off again
    // before the descriptor is returned.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (errno == ELOOP) refuse_unsafe_output(path, what);  // swapped for a link meanwhile
        throw InputError({path, 0}, system_error("cannot open " + what, errno));
    }
    struct stat status;
    // The name may have come to mean another file since the first look, whereas fstat describes
    // the very file that was opened.
    const std::string problem = ::fstat(fd, &status) != 0
                                    ? system_error("cannot look at the file", errno)
                                    : unsafe_output_problem(status, what);
    if (!problem.empty()) {
        ::close(fd);
        throw InputError({path, 0}, problem);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// The descriptor of a file to be written anew: open_output's, emptied.
int emptied_output(const std::string& path, const std::string& what) {
    const int fd = open_output(path, what);
    if (::ftruncate(fd, 0) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw InputError({path, 0}, system_error("cannot empty " + what, error));
    }
    return fd;
}

}  // namespace

GuardedOutput::GuardedOutput(const std::string& path, const std::string& what)
    : std::ostream(nullptr), buffer_(emptied_output(path, what), std::ios::out | std::ios::binary) {
    // The base class is constructed before buffer_, so it starts without a buffer and in a bad
    // state; setting the buffer here also clears that state.
    rdbuf(&buffer_);
}

bool GuardedOutput::close() {
    // An earlier failed write leaves the stream failed, so it shows here as well. The buffer is
    // closed even then, and both results count.
    const bool written = static_cast<bool>(flush());
    const bool closed = buffer_.close() != nullptr;
    if (!written || !closed) setstate(std::ios::badbit);
    return written && closed;
}

}  // namespace quarn
