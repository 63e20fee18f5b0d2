// Locks and link checks of a batch's output folder.
#include "model/batch/batch_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/support/input_error.h"
#include "model/support/output_guard.h"

namespace quarn {
namespace {

// Each shard number gives its own lock file: shard 3 locks ".quarn-summary-3.lock", so it
// conflicts with a second copy of shard 3 but not with shard 4.
std::string lock_name_of_shard(int shard) {
    return ".quarn-summary-" + std::to_string(shard) + ".lock";
}

std::string system_error(const char* doing, int error) {
    return std::string(doing) + " (" + std::strerror(error) + ")";
}

// The descriptor closed when it goes out of scope.
struct Descriptor {
    // -1 means nothing is open. A failed open stores the same value, so the destructor then has
    // nothing to close. The struct must not be copied, since both copies would close the same
    // descriptor.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

BatchFolderLocks lock_batch_folder(const std::string& folder, int shard, int shard_count) {
    BatchFolderLocks held;
    // A count of 0 or below is treated as a whole batch too, and `shard` is then ignored.
    if (shard_count <= 1) {
        held.locks.emplace_back(folder, run_folder_lock_name, RunFolderLock::Sharing::exclusive,
                                "another batch, a shard of one, a gathering or a model run is "
                                "writing into this folder (it holds this lock file); two "
                                "batches in one folder would mix their summaries; wait until "
                                "it has finished or give another --out");
        return held;
    }
    held.locks.emplace_back(folder, run_folder_lock_name, RunFolderLock::Sharing::shared,
                            "a whole batch, a gathering or a model run is writing into this "
                            "folder (it holds this lock file), and a shard cannot write beside "
                            "it; wait until it has finished or give another --out");
    // Taken second, while the shared folder lock is held. If this one throws, `held` is destroyed
    // on the way out and the folder lock goes with it.
    held.locks.emplace_back(folder, lock_name_of_shard(shard), RunFolderLock::Sharing::exclusive,
                            "another quarn-batch is running shard " + std::to_string(shard) +
                                " into this folder (it holds this lock file); two copies of "
                                "one shard would mix its summary; wait until it has finished");
    return held;
}

BatchFolderLocks lock_batch_gather(const std::string& folder) {
    BatchFolderLocks held;
    // Exclusive conflicts with the shared lock of a running shard, so one unfinished shard is
    // enough to refuse the gathering.
    held.locks.emplace_back(folder, run_folder_lock_name, RunFolderLock::Sharing::exclusive,
                            "a shard or another batch is still writing into this folder (it "
                            "holds this lock file); gather when every shard has finished");
    return held;
}

bool is_batch_file_name(std::string_view name) {
    if (name.rfind(".quarn", 0) == 0) return true;  // the lock files
    // The ending is cut before the tests below, so "summary-3.csv.part" is judged as
    // "summary-3.csv".
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".part") == 0) name.remove_suffix(5);
    if (name == "summary.csv") return true;
    const std::string_view prefix = "summary-", suffix = ".csv";
    // The `<=` demands at least one character between prefix and suffix: "summary-.csv" has 12,
    // exactly 8 + 4, and is refused here.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string_view number =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // For "summary-12.csv" the middle is "12" and the answer is true; "summary-old.csv" holds
    // letters and stays free as a run name.
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string make_run_folder(const std::string& results_folder, const std::string& name,
                            const std::vector<std::string>& file_names,
                            const std::vector<std::string>& inputs) {
    const std::string path = results_folder.empty() || results_folder.back() == '/'
                                 ? results_folder + name
                                 : results_folder + "/" + name;
    // The steps below work relative to this descriptor, so they stay in the same folder even if
    // its path is renamed meanwhile. A link is followed here, unlike for the run folder.
    Descriptor top{::open(results_folder.empty() ? "." : results_folder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (top.fd < 0)
        throw InputError({results_folder, 0},
                         system_error("cannot open the results folder", errno));
    // EEXIST is accepted so that a run can be repeated into its folder. It is also the answer for
    // a plain file or a link of that name, which the open below sorts out.
    if (::mkdirat(top.fd, name.c_str(), 0777) != 0 && errno != EEXIST)
        throw InputError({path, 0}, system_error("cannot create the run's folder", errno));
    Descriptor run{::openat(top.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (run.fd < 0) {
        // Saved first, because the fstatat below may overwrite errno.
        const int error = errno;
        struct stat status;
        // Asked before ENOTDIR, since opening a link with these flags can report that error as
        // well.
        if (::fstatat(top.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(status.st_mode))
            throw InputError({path, 0},
                             "the run's folder is a symbolic link, and the batch does not write "
                             "through links; remove the link");
        if (error == ENOTDIR)
            throw InputError({path, 0},
                             "the run's folder is not a folder (a file of that name is in the "
                             "way); remove it or move it away");
        throw InputError({path, 0}, system_error("cannot open the run's folder", error));
    }
    for (const std::string& file : file_names) {
        struct stat status;
        // Looks at the entry itself, so a dangling link counts as present instead of passing as
        // missing.
        if (::fstatat(run.fd, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;
            throw InputError({path + "/" + file, 0},
                             system_error("cannot look at the file", errno));
        }
        const std::string problem = unsafe_output_problem(status, "the run's file");
        if (!problem.empty()) throw InputError({path + "/" + file, 0}, problem);
        for (const std::string& input : inputs) {
            struct stat other;
            // Here links are followed, and device and inode are compared instead of names, so an
            // input is recognised under another spelling, through a link or as a hard link. An
            // input that cannot be looked at is passed over.
            if (!input.empty() && ::stat(input.c_str(), &other) == 0 &&
                other.st_dev == status.st_dev && other.st_ino == status.st_ino)
                throw InputError({path + "/" + file, 0},
                                 "the run's file is " + shortened_text(input) +
                                     ", an input of the run, which it would write over; name "
                                     "another file in the runs table");
        }
    }
    return path;
}

std::uint64_t check_sum(std::uint64_t sum, std::string_view bytes) {
    for (const char c : bytes) {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and
        // change the upper bits of the sum.
        sum ^= static_cast<unsigned char>(c);
        // Unsigned overflow wraps modulo 2^64, which the sum relies on.
        sum *= 1099511628211ull;
    }
    // Feeding "ab" and then "c" gives the same sum as "abc", so text can be added in pieces; empty
    // input leaves the sum unchanged.
    return sum;
}

std::string check_sum_hex(std::uint64_t sum) {
    // Sixteen digits and the closing NUL. Leading zeros are kept, so 255 becomes
    // "00000000000000ff" and the texts have equal length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
    return text;
}

std::string check_sum_text(std::string_view bytes) {
    return check_sum_hex(check_sum(check_sum_start, bytes));
}

}  // namespace quarn
