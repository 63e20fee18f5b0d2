// Closed standard descriptors get the null device.
#include "model/support/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quarn {

bool reopen_closed_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open returns the lowest free descriptor, which is this one: the lower ones are open.
        // Read-write, as a terminal is: whatever the program (or a library) does with the
        // stream, reading or writing, succeeds.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0) return false;
        if (opened != fd) {
            const bool moved = ::dup2(opened, fd) == fd;
            ::close(opened);
            if (!moved) return false;
        }
    }
    return true;
}

}  // namespace quarn
