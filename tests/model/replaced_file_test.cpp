// Writers that rename a temporary file over their target: a target that is a link or not a
// plain file is refused and left as it was.
#include "model/support/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "model/check/forcing_check.h"
#include "model/formats/forcing_table.h"
#include "model/formats/parameter_set.h"
#include "model/support/input_error.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;

// These tests check that code which replaces a file by renaming a new one over it works on plain
// files and turns down anything else. A helper puts a pipe, a folder or a symbolic link where the
// target should be, each writer is run against each kind, and the refusal is judged by its message
// and by what is left on disk. Kind, content and file count are read back afterwards, because an
// exception alone would not show that nothing was touched. The last test covers the ordinary case,
// in which the old content gives way to the new.
enum class Target { fifo, folder, symbolic_link };

// Makes `path` the kind of target; a link points at `outside`.
void make_target(Target kind, const std::string& path, const std::string& outside) {
    switch (kind) {
        case Target::fifo:
            // A failed ASSERT returns from the function it stands in, so it needs a function
            // returning void; that is why this helper returns nothing.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Target::folder:
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            break;
        case Target::symbolic_link:
            ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
            break;
    }
}

// The kind of file at `path` without following a link (0 when there is none).
mode_t kind_of(const std::string& path) {
    struct stat status;
    // lstat reports the link itself, so a link gives S_IFLNK; stat would give the kind of the file
    // behind it and hide a link that had been replaced by a plain file.
    return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

TEST(ReplacedFile, ATargetThatIsNotAPlainFileIsRefusedAndKept) {
    ForcingTable table = empty_forcing_table(forcing_type_a);
    // One record is enough here: a table of this type has five values per record.
    table.values = {1, 5, 2, 1, 3};
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
    } writers[] = {
        {"replace_file", [](const std::string& p) { replace_file(p, "text\r\n"); }},
        {"write_forcing_table", [&](const std::string& p) { write_forcing_table(table, p); }},
        {"write_parameter_set", [](const std::string& p) { write_parameter_set({}, p); }},
    };
    const struct {
        Target kind;
        const char* message;
    } targets[] = {
        {Target::fifo, "the name is not a plain file (a folder, a pipe, a device or a socket)"},
        {Target::folder, "the name is not a plain file (a folder, a pipe, a device or a socket)"},
        {Target::symbolic_link, "the name is a symbolic link"},
    };
    for (const auto& writer : writers) {
        for (const auto& target : targets) {
            // A fresh folder for each pair of writer and target keeps the count of two entries
            // below valid: the outside file and the target.
            ScratchFolder folder;
            const std::string outside = folder.file("outside.txt");
            test::write_file(outside, "kept\r\n");
            const std::string path = folder.file("target.txt");
            make_target(target.kind, path, outside);
            const mode_t before = kind_of(path);
            try {
                writer.write(path);
                ADD_FAILURE() << writer.name << " replaced " << target.message;
            } catch (const InputError& e) {
                // rfind with start position 0 can match only at the beginning, so a result of 0
                // means the message starts with the path and the reason; further text may follow.
                EXPECT_EQ(std::string(e.what()).rfind(path + ": " + target.message, 0), 0u)
                    << writer.name << ": " << e.what();
            }
            EXPECT_EQ(kind_of(path), before) << writer.name << ": " << target.message;
            // A writer that followed the link would have changed this file, even though the link
            // itself would still look the same.
            EXPECT_EQ(test::read_file(outside), "kept\r\n") << writer.name;
            // No temporary file is left beside the target.
            EXPECT_EQ(std::system(("test $(ls -A '" + folder.path() + "' | wc -l) -eq 2").c_str()),
                      0)
                << writer.name;
        }
    }
}

TEST(ReplacedFile, TheCheckersVerdictFileIsNotWrittenOverAPipe) {
    ScratchFolder folder;
    const std::string path = folder.file("st.inf");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // This writer reports the refusal through its return value, where those above throw
    // InputError.
    EXPECT_FALSE(write_status_file(path, ForcingCheckReport{}));
    EXPECT_EQ(kind_of(path), static_cast<mode_t>(S_IFIFO));
}

TEST(ReplacedFile, APlainFileIsReplaced) {
    ScratchFolder folder;
    const std::string path = folder.file("target.txt");
    test::write_file(path, "old");
    replace_file(path, "new");
    EXPECT_EQ(test::read_file(path), "new");
}

}  // namespace
}  // namespace quarn
