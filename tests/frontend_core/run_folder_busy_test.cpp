// RUN's question whether a model run holds the folder, against the model program's own lock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frontend/core/RunFolderBusy.h"
#include "model/support/run_folder_lock.h"

namespace quarn {
namespace {

TEST(RunFolderBusy, BusyExactlyWhileTheModelsLockIsHeld) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Folder names as RUN may meet them: plain, with a trailing separator, not ASCII.
    for (const QString& name : {QStringLiteral("plain"), QStringLiteral("J\u00e4rvi \u00d6stra")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        const QString folder = dir.path() + QLatin1Char('/') + name;
        const std::string native = QFile::encodeName(folder).toStdString();
        EXPECT_FALSE(run_folder_busy(folder));
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/.quarn.lock")));  // creates nothing
        {
            const RunFolderLock run(native);  // as 1qn holds it for its whole run
            EXPECT_TRUE(run_folder_busy(folder));
            EXPECT_TRUE(run_folder_busy(folder + QLatin1Char('/')));
        }
        // The lock file stays behind, free: a finished or killed run blocks nothing.
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/.quarn.lock")));
        EXPECT_FALSE(run_folder_busy(folder));
        const RunFolderLock next(native);  // and asking took nothing away from the next run
        EXPECT_TRUE(run_folder_busy(folder));
    }
}

TEST(RunFolderBusy, TheEmptyNameIsTheWorkingFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        const RunFolderLock run;
        EXPECT_TRUE(run_folder_busy(QString()));
    }
    EXPECT_FALSE(run_folder_busy(QString()));
    QDir::setCurrent(before);
}

TEST(RunFolderBusy, TheMessageNamesTheLockFileAndWhatToDo) {
    EXPECT_EQ(run_folder_busy_message(),
              QStringLiteral("A model run is still going on in this folder (it holds "
                             ".quarn.lock). RUN would delete its result files: wait for "
                             "\"Quarn finish\" and RUN again."));
}

}  // namespace
}  // namespace quarn
