// The one-run-per-folder lock.
#include "model/support/run_folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model/support/input_error.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;

// Checks that a run folder's lock admits one holder, by holding a RunFolderLock inside a test and
// trying for a second through refusal_of. That helper turns an attempt into text: the InputError's
// message when the constructor throws, "taken" when it succeeds. A lock it does get is local and
// ends on return, so one attempt does not block the next.
std::string refusal_of(const std::string& folder) {
    try {
        RunFolderLock lock(folder);
    } catch (const InputError& e) {
        return e.what();
    }
    return "taken";
}

TEST(RunFolderLock, OneHolderAtATimeAndFreeAgainAfterIt) {
    ScratchFolder folder;
    EXPECT_FALSE(run_folder_busy(folder.path()));
    EXPECT_FALSE(test::file_exists(folder.file(".quarn.lock")));  // asking creates nothing
    {
        RunFolderLock lock(folder.path());
        EXPECT_EQ(lock.lock_path(), folder.file(".quarn.lock"));
        EXPECT_TRUE(run_folder_busy(folder.path()));
        // Another opening of the lock file, as a second program makes it, is refused.
        EXPECT_EQ(refusal_of(folder.path()),
                  folder.file(".quarn.lock") +
                      ": another run of the model is going on in this folder (it holds this "
                      "lock file); only one run at a time can write the result files; wait "
                      "until it has finished");
        // The hold must pass to the new object without a gap, and releasing that object alone must
        // free the folder although the moved-from lock is still in scope.
        RunFolderLock moved(std::move(lock));
        EXPECT_TRUE(run_folder_busy(folder.path()));
        moved.release();
        EXPECT_FALSE(run_folder_busy(folder.path()));
        EXPECT_EQ(refusal_of(folder.path()), "taken");
    }
    // The lock file stays (it is never deleted and made again) and stays empty.
    EXPECT_EQ(test::read_file(folder.file(".quarn.lock")), "");
    EXPECT_EQ(refusal_of(folder.path()), "taken");
}

TEST(RunFolderLock, ALinkOrAFolderInPlaceOfTheLockFileIsRefused) {
    ScratchFolder folder;
    // The link's target does not exist, so an open that followed the link and created the file
    // would leave "elsewhere" behind.
    ASSERT_EQ(::symlink("elsewhere", folder.file(".quarn.lock").c_str()), 0);
    EXPECT_NE(refusal_of(folder.path())
                  .find(".quarn.lock: the lock file of the run folder is a "
                        "symbolic link"),
              std::string::npos);
    EXPECT_FALSE(test::file_exists(folder.file("elsewhere")));

    ScratchFolder other;
    ASSERT_EQ(::mkdir(other.file(".quarn.lock").c_str(), 0755), 0);
    EXPECT_NE(refusal_of(other.path()).find(".quarn.lock: "), std::string::npos);
    EXPECT_NE(refusal_of(other.path()), "taken");
}

TEST(RunFolderLock, ALockFileThatIsNotAPlainFileIsRefusedWithoutWaiting) {
    // A pipe opens (without waiting for a writer) and could be locked: it is refused as no
    // plain file, and nothing is taken.
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo(folder.file(".quarn.lock").c_str(), 0600), 0);
    EXPECT_EQ(refusal_of(folder.path()),
              folder.file(".quarn.lock") + ": the lock file of the run folder is not a plain file");
    EXPECT_FALSE(run_folder_busy(folder.path()));
}

}  // namespace
}  // namespace quarn
