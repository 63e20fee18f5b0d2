// Whole-file replacement through a temporary file and rename.
#include "model/support/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/support/input_error.h"
#include "model/support/output_guard.h"

namespace quarn {

// Replaces a file by writing the new contents under a temporary name and renaming that over the
// target. replace_file first has this check refuse a target that is no plain file, then creates,
// writes, sets the mode, closes and renames, in that order. One `ok` flag runs through the steps:
// after the first failure the later ones are skipped, except the close, and the temporary file is
// removed.
void refuse_unsafe_target(const std::string& path) {
    struct stat status;
    look_at_plain_target(path, "the file",
                         "the name is a symbolic link, and nothing is written through links or "
                         "over them; remove the link or choose another name",
                         "the name is not a plain file (a folder, a pipe, a device or a socket), "
                         "which a written file would replace; choose another name",
                         status);
}

void replace_file(const std::string& path, std::string_view text) {
    refuse_unsafe_target(path);
    // In the target's own folder, since rename cannot cross file systems. mkstemp needs the six X
    // and overwrites them in place with the name it chose.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw InputError({path, 0},
                         std::string("cannot write the file (") + std::strerror(errno) + ")");
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part: of 10 bytes it may accept 4, and the loop goes on with the
        // other 6.
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    int error = ok ? 0 : errno;
    // Readable like a file the user created (mkstemp makes it private).
    if (ok && ::fchmod(fd, 0644) != 0) ok = false, error = errno;
    // Closed even after a failure, but its error counts only when no earlier one is kept.
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false, error = errno;
    if (!ok) {
        std::remove(temp.c_str());
        throw InputError({path, 0},
                         std::string("cannot write the file (") + std::strerror(error) + ")");
    }
}

}  // namespace quarn
