// Closed standard streams get the null device, open for reading and writing.
#include "model/support/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarn {
namespace {

// In a child process: closes the descriptors in `closed`, reopens them, and exits with a bit
// set for each of them that is not open read-write or refuses a read or a write.
int outcome_with_closed(std::initializer_list<int> closed) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const int fd : closed) ::close(fd);
        if (!reopen_closed_standard_streams()) ::_exit(64);
        int bad = 0;
        for (const int fd : closed) {
            const int flags = ::fcntl(fd, F_GETFL);
            char c = 'x';
            const bool ok = flags >= 0 && (flags & O_ACCMODE) == O_RDWR &&
                            ::write(fd, &c, 1) == 1 && ::read(fd, &c, 1) == 0;
            if (!ok) bad |= 1 << fd;
        }
        ::_exit(bad);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardStreams, ClosedStreamsAreReopenedForReadingAndWriting) {
    EXPECT_EQ(outcome_with_closed({0, 1, 2}), 0);
    EXPECT_EQ(outcome_with_closed({1}), 0) << "only the output closed";
    EXPECT_EQ(outcome_with_closed({0, 2}), 0) << "input and error closed";
}

}  // namespace
}  // namespace quarn
