// The run-folder lock over flock(2).
#include "model/support/run_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/support/input_error.h"

namespace quarn {
namespace {

// Opens the lock file without following a link in its place and without waiting (a pipe in
// its place would keep the opening waiting for a writer); -1 with errno on failure.
int open_lock_file(const std::string& path, bool create) {
    int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    if (create) flags |= O_CREAT;
    for (;;) {
        const int fd = ::open(path.c_str(), flags, 0666);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

// Waits for nobody: true when the lock (LOCK_EX or LOCK_SH) was taken.
bool try_lock(int fd, int kind) {
    for (;;) {
        if (::flock(fd, kind | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

std::string lock_path_in(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string run_folder_lock_path(const std::string& folder) {
    return lock_path_in(folder, run_folder_lock_name);
}

RunFolderLock::RunFolderLock(const std::string& folder)
    : RunFolderLock(folder, run_folder_lock_name, Sharing::exclusive,
                    "another run of the model is going on in this folder (it holds this lock "
                    "file); only one run at a time can write the result files; wait until it "
                    "has finished") {}

RunFolderLock::RunFolderLock(const std::string& folder, const std::string& lock_name,
                             Sharing sharing, const std::string& busy_message)
    : path_(lock_path_in(folder, lock_name)) {
    fd_ = open_lock_file(path_, true);
    if (fd_ < 0) {
        const int error = errno;
        if (error == ELOOP) {
            throw InputError({path_, 0},
                             "the lock file of the run folder is a symbolic link; remove the link");
        }
        throw InputError({path_, 0},
                         std::string("cannot create the lock file of the run folder (") +
                             std::strerror(error) + ")");
    }
    struct stat status;
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw InputError({path_, 0}, "the lock file of the run folder is not a plain file");
    }
    if (!try_lock(fd_, sharing == Sharing::shared ? LOCK_SH : LOCK_EX)) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) throw InputError({path_, 0}, busy_message);
        throw InputError({path_, 0},
                         std::string("cannot lock the run folder (") + std::strerror(error) + ")");
    }
}

RunFolderLock::~RunFolderLock() { release(); }

RunFolderLock::RunFolderLock(RunFolderLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
    other.fd_ = -1;
}

void RunFolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the open file drops the lock
    fd_ = -1;
}

bool run_folder_busy(const std::string& folder) {
    const int fd = open_lock_file(run_folder_lock_path(folder), false);
    if (fd < 0) return false;
    // A shared lock for the moment of the question: it conflicts only with a run's lock.
    const bool taken = try_lock(fd, LOCK_SH);
    const bool busy = !taken && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

}  // namespace quarn
