// DISPLAY's warning of result files that are not those of a finished run, against the marks
// the model program itself leaves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frontend/core/UnfinishedRunWarning.h"
#include "model/formats/unfinished_run.h"

namespace quarn {
namespace {

// Follows one mark through its life and asks the frontend for the warning at each stage. The model
// library's own UnfinishedRunMark writes the mark, and unfinished_run_warning only gets the folder
// name, so both sides must agree on the mark's file name, its wording and the encoding of the
// path. No mark gives no warning, and a mark that is there but cannot be read still gives one.
// Each test has its own temporary folder.
TEST(UnfinishedRunWarning, GivesTheMarksTextWhileTheMarkIsThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : {QStringLiteral("plain"), QStringLiteral("J\u00e4rvi \u00d6stra")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        const QString folder = dir.path() + QLatin1Char('/') + name;
        EXPECT_FALSE(unfinished_run_warning(folder));  // no run made here
        // Making the object is what leaves the mark. The model takes native bytes, not a QString,
        // so the name with umlauts must still reach the folder that the frontend looks in.
        UnfinishedRunMark mark(QFile::encodeName(folder).toStdString());
        std::optional<QString> warning = unfinished_run_warning(folder);
        ASSERT_TRUE(warning);
        EXPECT_TRUE(warning->contains(QStringLiteral("not those of a finished run")))
            << warning->toStdString();
        EXPECT_TRUE(warning->contains(QStringLiteral("Unfinished.txt")));
        EXPECT_TRUE(warning->contains(QStringLiteral(
            "A run of the model started here and has not finished: it is going on, or it was "
            "ended before its end.")))
            << warning->toStdString();
        mark.stopped(1224, "Flux.txt: cannot write the file (No space left on device)");
        // The trailing separator must not matter: the same mark is found, now with the step and
        // reason given to stopped().
        warning = unfinished_run_warning(folder + QLatin1Char('/'));
        ASSERT_TRUE(warning);
        EXPECT_TRUE(warning->contains(QStringLiteral(
            "The run stopped at step 1224: Flux.txt: cannot write the file (No space left on "
            "device)")))
            << warning->toStdString();
        mark.finished();
        EXPECT_FALSE(unfinished_run_warning(folder));
    }
}

TEST(UnfinishedRunWarning, AMarkThatCannotBeReadStillWarns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Unfinished.txt")));  // not a plain file
    const std::optional<QString> warning = unfinished_run_warning(dir.path());
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->contains(QStringLiteral("cannot be read"))) << warning->toStdString();
}

TEST(UnfinishedRunWarning, TheEmptyNameIsTheWorkingFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_FALSE(unfinished_run_warning());
    {
        const UnfinishedRunMark mark(QFile::encodeName(dir.path()).toStdString());
        EXPECT_TRUE(unfinished_run_warning());
    }
    // Set back before dir goes out of scope, since its destructor removes the folder that would
    // otherwise still be the working folder.
    QDir::setCurrent(previous);
}

}  // namespace
}  // namespace quarn
