// One run per folder: an advisory lock on a lock file in the run folder.
#pragma once

#include <string>

namespace quarn {

// Name of the lock file in a run folder. It is created on first use and never deleted, so
// that two programs always lock the same file.
constexpr const char* run_folder_lock_name = ".quarn.lock";

// Holds an exclusive advisory lock (flock) on ".quarn.lock" in a run folder for as long as
// the object lives; the system drops the lock when the process ends in any way, a kill
// included, so a stale lock file never blocks a later run. The lock file holds nothing and is
// never written. The lock is not inherited by programs started with exec.
class RunFolderLock {
public:
    // Takes the lock of `folder` ("" for the working folder) at once, without waiting.
    // Throws InputError naming the lock file when another process holds it (a run is going
    // on there), when the lock file is a symbolic link or not a regular file, or when it
    // cannot be created.
    explicit RunFolderLock(const std::string& folder = "");
    // Takes a lock that programs writing into one folder share: the lock file `lock_name` in
    // `folder`, exclusive (one holder) or shared (any number of shared holders, while nobody
    // holds it exclusively). When another process holds it in a way that conflicts, throws
    // InputError naming the lock file, with `busy_message` as its text.
    enum class Sharing { exclusive, shared };
    RunFolderLock(const std::string& folder, const std::string& lock_name, Sharing sharing,
                  const std::string& busy_message);
    ~RunFolderLock();
    RunFolderLock(RunFolderLock&& other) noexcept;
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;
    RunFolderLock& operator=(RunFolderLock&&) = delete;

    // Gives the lock up before the object ends.
    void release();
    const std::string& lock_path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// True when a process holds the lock of `folder` ("" for the working folder) at this moment,
// that is a run is going on there. Creates nothing: a folder without a lock file is free.
// It asks by taking a shared lock for an instant; a run that starts in that instant is
// refused as busy.
bool run_folder_busy(const std::string& folder = "");

// Path of the lock file of `folder`.
std::string run_folder_lock_path(const std::string& folder = "");

}  // namespace quarn
