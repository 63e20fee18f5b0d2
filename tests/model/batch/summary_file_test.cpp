// Summary files: rows flushed as written, resuming after a cut-off write, table order,
// merging the files of shards.
#include "model/batch/summary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/input_error.h"
#include "tests/text_files.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;
using test::read_text;
using test::write_text;

// Resuming compares this with the first line of the file, so the texts written by the tests below
// must start with the same three names.
const Fields header{"name", "line", "status"};

// Emptied first because resuming and gathering both depend on what already lies in the folder;
// files from an earlier test run would change the results.
fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::path(QUARN_TEST_OUTPUT_DIR) / "summary_file" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The last argument false starts a new file with its header line. Reading before close() is the
// point: the row has to be visible without the writer's help.
TEST(SummaryFile, EachRowIsOnDiskAsSoonAsItIsWritten) {
    const fs::path path = fresh_folder("flush") / "summary.csv";
    SummaryWriter writer(path.string(), header, false);
    writer.write({"lake, north", "2", "ok"});
    // Another reader sees the row while the writer is still open.
    EXPECT_EQ(read_text(path), "name,line,status\r\n\"lake, north\",2,ok\r\n");
    writer.close();
}

TEST(SummaryFile, ResumingCutsAnIncompleteLastLineAndAppends) {
    const fs::path path = fresh_folder("resume") / "summary.csv";
    // The cut-off row already has three fields, so counting fields would not reveal it. The
    // missing line end is what marks it as incomplete, both for read_summary and for the resuming
    // writer.
    write_text(path, "name,line,status\r\na,2,ok\r\nb,3,fa");  // a crash in mid-row
    const SummaryContents before = read_summary(path.string());
    ASSERT_EQ(before.rows.size(), 1u);
    EXPECT_EQ(before.rows[0].fields, (Fields{"a", "2", "ok"}));
    {
        // Opening with true removes the partial row and adds no second header. The run "b" is then
        // written again in full.
        SummaryWriter writer(path.string(), header, true);
        writer.write({"b", "3", "failed"});
        writer.close();
    }
    EXPECT_EQ(read_text(path), "name,line,status\r\na,2,ok\r\nb,3,failed\r\n");
}

// The check is made in the constructor, before anything is cut or appended, so a refused file
// keeps its contents.
TEST(SummaryFile, ResumingWithOtherColumnsIsRefused) {
    const fs::path path = fresh_folder("other_header") / "summary.csv";
    write_text(path, "name,line,status,rmse\r\na,2,ok,1\r\n");
    try {
        SummaryWriter writer(path.string(), header, true);
        FAIL();
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("summary.csv:1: the header: expected "
                                             "\"name,line,status\", found "
                                             "\"name,line,status,rmse\""),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(read_text(path), "name,line,status,rmse\r\na,2,ok,1\r\n");  // left as it was
}

// The order comes from the line column compared as a number: as text, "10" would come before "2"
// and "9".
TEST(SummaryFile, SortingPutsRowsInTableOrder) {
    const fs::path path = fresh_folder("sort") / "summary.csv";
    write_text(path, "name,line,status\r\nc,10,ok\r\na,2,ok\r\nb,9,failed\r\n");
    sort_summary_file(path.string());
    EXPECT_EQ(read_text(path), "name,line,status\r\na,2,ok\r\nb,9,failed\r\nc,10,ok\r\n");
}

// Rows of the two shards interleave by their table line: 2 and 4 from the first, 3 and 5 from the
// second. The return value is the number of rows merged. summary-x.csv has no shard number and is
// passed over; otherwise its other header would stop the merge.
TEST(SummaryFile, GatherMergesShardsInTableOrder) {
    const fs::path folder = fresh_folder("gather");
    write_text(folder / "summary-0.csv", "name,line,status\r\nc,4,ok\r\na,2,ok\r\n");
    write_text(folder / "summary-1.csv", "name,line,status\r\nb,3,failed\r\nd,5,ok\r\n");
    write_text(folder / "summary-x.csv", "not,a,shard\r\n");
    EXPECT_EQ(gather_summaries(folder.string()), 4);
    EXPECT_EQ(read_text(folder / "summary.csv"),
              "name,line,status\r\na,2,ok\r\nb,3,failed\r\nc,4,ok\r\nd,5,ok\r\n");
}

// Rows can be merged only if all shards have the same columns and each run occurs once. A refusal
// leaves no summary.csv, so a partial result cannot be taken for a finished one.
TEST(SummaryFile, GatherRefusesMismatchesAndDuplicates) {
    struct Case {
        const char* second;
        const char* message;
    };
    const Case cases[] = {
        {"name,line,status,rmse\r\nb,3,ok,1\r\n", "summary-1.csv:1: the header"},
        {"name,line,status\r\na,2,ok\r\n", "summary-1.csv:2: run \"a\" is also in"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the check for summary.csv below cannot see a file from the
        // case before.
        const fs::path folder = fresh_folder("gather_bad");
        write_text(folder / "summary-0.csv", "name,line,status\r\na,2,ok\r\n");
        write_text(folder / "summary-1.csv", c.second);
        try {
            gather_summaries(folder.string());
            ADD_FAILURE() << c.message;
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(folder / "summary.csv"));
    }
    // A shard between others that has not written its summary: its runs would be missing.
    const fs::path gap = fresh_folder("gather_gap");
    write_text(gap / "summary-0.csv", "name,line,status\r\na,2,ok\r\n");
    // Shard 2 without shard 1 shows the gap: the numbers have to run on from one shard to the
    // next.
    write_text(gap / "summary-2.csv", "name,line,status\r\nc,4,ok\r\n");
    try {
        gather_summaries(gap.string());
        ADD_FAILURE() << "a missing shard gathered";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("no summary-1.csv, though summary-2.csv is there"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(gap / "summary.csv"));
    const fs::path empty = fresh_folder("gather_none");
    // A folder with no shard files is an error and does not give an empty summary.
    EXPECT_THROW(gather_summaries(empty.string()), InputError);
}

}  // namespace
}  // namespace quarn
