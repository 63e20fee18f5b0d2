// Summary files: rows flushed as written, resuming after a cut-off write, table order,
// merging the files of shards.
#include "model/batch/summary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "model/support/input_error.h"
#include "tests/text_files.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;
using test::read_text;
using test::write_text;

// The columns that nearly all the tests here share. "line" is the run's line in the runs table and
// decides the order of a sorted file, so the rows in these tests carry name, line and status in
// exactly this order.
const Fields header{"name", "line", "status"};

// Starts from nothing each time: whatever an earlier test run left under this name is deleted
// first. Each caller therefore needs a name of its own, unless it wants the wipe, as the loops
// over damaged files do when they pass the same name for every case.
fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::path(QUARN_TEST_OUTPUT_DIR) / "summary_file" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(SummaryFile, EachRowIsOnDiskAsSoonAsItIsWritten) {
    const fs::path path = fresh_folder("flush") / "summary.csv";
    // The last argument false starts a new file with its header; true, used further down, resumes
    // an existing one.
    SummaryWriter writer(path.string(), header, false);
    // The comma inside the name forces quotes around that field, which the expected text below
    // shows. Lines end in CR LF.
    writer.write({"lake, north", "2", "ok"});
    // Another reader sees the row while the writer is still open.
    EXPECT_EQ(read_text(path), "name,line,status\r\n\"lake, north\",2,ok\r\n");
    writer.close();
}

TEST(SummaryFile, ResumingCutsAnIncompleteLastLineAndAppends) {
    const fs::path path = fresh_folder("resume") / "summary.csv";
    // "b,3,fa" already has three fields, so counting fields would not expose it. What marks it as
    // cut off is the missing line end.
    write_text(path, "name,line,status\r\na,2,ok\r\nb,3,fa");  // a crash in mid-row
    // Reading comes before any writer opens the file, so this shows that the reader itself leaves
    // the partial line out, not that the writer has already removed it.
    const SummaryContents before = read_summary(path.string());
    ASSERT_EQ(before.rows.size(), 1u);
    EXPECT_EQ(before.rows[0].fields, (Fields{"a", "2", "ok"}));
    {
        // Opening with true drops the partial line before anything is appended. Without that, the
        // new row would run on from the old text and give "b,3,fab,3,failed".
        SummaryWriter writer(path.string(), header, true);
        writer.write({"b", "3", "failed"});
        writer.close();
    }
    EXPECT_EQ(read_text(path), "name,line,status\r\na,2,ok\r\nb,3,failed\r\n");
}

TEST(SummaryFile, ResumingWithOtherColumnsIsRefused) {
    const fs::path path = fresh_folder("other_header") / "summary.csv";
    write_text(path, "name,line,status,rmse\r\na,2,ok,1\r\n");
    try {
        // The constructor itself has to refuse, before a row is written. Appending three fields
        // under a header of four would leave a table whose rows do not fit its columns.
        SummaryWriter writer(path.string(), header, true);
        FAIL();
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("summary.csv:1: the header: expected "
                                             "\"name,line,status\", found "
                                             "\"name,line,status,rmse\""),
                  std::string::npos)
            << e.what();
    }
    // Comparing the whole text shows that the header is checked before the file is cut or written
    // to.
    EXPECT_EQ(read_text(path), "name,line,status,rmse\r\na,2,ok,1\r\n");  // left as it was
}

TEST(SummaryFile, SortingPutsRowsInTableOrder) {
    const fs::path path = fresh_folder("sort") / "summary.csv";
    write_text(path, "name,line,status\r\nc,10,ok\r\na,2,ok\r\nb,9,failed\r\n");
    sort_summary_file(path.string());
    EXPECT_EQ(read_text(path), "name,line,status\r\na,2,ok\r\nb,9,failed\r\nc,10,ok\r\n");
}

// Shard K of a batch of `shard_count` over a table of `table_runs` runs, written as the batch
// writes it: first line, header, the rows as they finish, and the end line when sorted.
ShardIdentity shard_of(int k, int shard_count = 2, long table_runs = 4,
                       const std::string& table = "00000000000000aa") {
    // The defaults describe the batch that two_shards writes, so a test case spells out only what
    // differs from it. Shards count from 0.
    return {table, table_runs, k, shard_count};
}

// Goes through the real writer and sorter, so the identity line, the end line and the check sum
// are those of the library and not copies kept in the test. With `finished` false the sort is left
// out and the file has no end line, like the file of a shard that is still running.
void write_shard(const fs::path& folder, const ShardIdentity& id, const std::vector<Fields>& rows,
                 bool finished = true) {
    const std::string path = (folder / shard_summary_name(id.shard)).string();
    // Starting a new file here also replaces one of the same name, which lets the cases below
    // overwrite a good shard with a bad one.
    SummaryWriter writer(path, header, false, &id);
    for (const Fields& row : rows) writer.write(row);
    // The rows must be complete on disk before the sort reads the file back.
    writer.close();
    if (finished) sort_summary_file(path, &id);
}

// The two shards of a table of four runs, a (line 2) to d (line 5).
fs::path two_shards(const std::string& name) {
    const fs::path folder = fresh_folder(name);
    // Shard 0 gets its rows in the order they finished, c before a, so the sort has something to
    // do. The table lines alternate between the shards, 2 and 4 here, 3 and 5 in the other, so
    // placing one file after the other would not give table order.
    write_shard(folder, shard_of(0), {{"c", "4", "ok"}, {"a", "2", "ok"}});
    write_shard(folder, shard_of(1), {{"b", "3", "failed"}, {"d", "5", "no_steps"}});
    return folder;
}

TEST(SummaryFile, GatherMergesShardsInTableOrder) {
    const fs::path folder = two_shards("gather");
    // Neither this name nor the next is one that a shard gets: "x" is no number, and "01" has a
    // leading zero. Their text would be refused if it were read, so a successful gather shows that
    // both were passed over.
    write_text(folder / "summary-x.csv", "not,a,shard\r\n");
    write_text(folder / "summary-01.csv", "not,a,shard\r\n");
    // The return value is the number of rows merged, two from each shard.
    EXPECT_EQ(gather_summaries(folder.string()), 4);
    EXPECT_EQ(read_text(folder / "summary.csv"),
              "name,line,status\r\na,2,ok\r\nb,3,failed\r\nc,4,ok\r\nd,5,no_steps\r\n");
}

TEST(SummaryFile, AShardSaysWhatItIsAndWhenItIsFinished) {
    const fs::path folder = two_shards("identity");
    // The text is cut just after the first line feed, so the comparison covers the CR LF as well.
    const std::string text = read_text(folder / "summary-0.csv");
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "# quarn-batch shard 0/2 of runs table 00000000000000aa with 4 runs\r\n");
    // Row a now stands before c, though it was written after it. The search ends just ahead of the
    // check sum, so its value is not pinned here.
    EXPECT_NE(text.find("\r\na,2,ok\r\nc,4,ok\r\n# end of shard 0/2 with 2 runs and row check "
                        "sum "),
              std::string::npos)
        << text;
    // The header is on the second line of a shard file. The identity line and the end line are
    // taken neither for the header nor for rows, so two rows remain.
    EXPECT_EQ(read_summary((folder / "summary-0.csv").string()).header, header);
    EXPECT_EQ(read_summary((folder / "summary-0.csv").string()).rows.size(), 2u);
}

// Replaces the first `old` in the file by `by`.
void edit(const fs::path& path, const std::string& old, const std::string& by) {
    std::string text = read_text(path);
    const std::size_t at = text.find(old);
    // A failed ASSERT returns from this function only, not from the test that called it. The file
    // is then left unchanged.
    ASSERT_NE(at, std::string::npos) << old;
    text.replace(at, old.size(), by);
    write_text(path, text);
}

TEST(SummaryFile, GatherRefusesShardsThatAreMissingUnfinishedForeignOrDamaged) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* message;
    };
    const fs::path one = "summary-1.csv";
    // Line numbers in the messages follow from the layout of summary-1.csv: identity on 1, header
    // on 2, b on 3, d on 4, end line on 5. Taking b out moves the end line to 4, adding a row
    // moves it to 6. Changing only b's status to another allowed value keeps the count and the
    // fields valid, so the check sum alone gives it away.
    const Case cases[] = {
        {"missing", [&](const fs::path& f) { fs::remove(f / one); },
         "no summary-1.csv of shard 1/2, though "},
        {"missing last of three",
         [&](const fs::path& f) {
             // Four runs over three shards: a and d go to shard 0, b to shard 1, and c would be in
             // shard 2. As the last file is the one missing, there is no gap in the numbers, and
             // only the count of 3 in the identity lines tells.
             write_shard(f, shard_of(0, 3), {{"a", "2", "ok"}, {"d", "5", "ok"}});
             write_shard(f, shard_of(1, 3), {{"b", "3", "ok"}});
         },
         "no summary-2.csv of shard 2/3"},
        {"empty", [&](const fs::path& f) { write_text(f / one, ""); },
         "summary-1.csv: the file is empty"},
        {"binary",
         [&](const fs::path& f) { write_text(f / one, std::string("PK\x03\x04\0\0", 6)); },
         "summary-1.csv:1: binary data"},
        {"cut in a row",
         [&](const fs::path& f) {
             // Keeps "d," of the last row, so the file ends inside a row and without a line end.
             const std::string t = read_text(f / one);
             write_text(f / one, t.substr(0, t.find("d,5") + 2));
         },
         "summary-1.csv: unfinished: no end line"},
        {"cut after a row",
         [&](const fs::path& f) {
             // Both rows are whole here and their number is right. Only the missing end line shows
             // that the file was cut.
             const std::string t = read_text(f / one);
             write_text(f / one, t.substr(0, t.find("# end")));
         },
         "summary-1.csv: unfinished: no end line"},
        {"still running",
         [&](const fs::path& f) {
             write_shard(f, shard_of(1), {{"b", "3", "ok"}}, false);
         },
         "summary-1.csv: unfinished"},
        {"another table",
         [&](const fs::path& f) {
             // Shard number, shard count and number of runs all agree with shard 0; the identity
             // of the table is what differs.
             write_shard(f, shard_of(1, 2, 4, "00000000000000bb"),
                         {{"b", "3", "failed"}, {"d", "5", "ok"}});
         },
         "summary-1.csv:1: the shard is of another batch than"},
        {"another shard count",
         [&](const fs::path& f) {
             // One run is the right number for shard 1 of 3 over four runs, so the file is sound
             // in itself and fails only against its neighbour.
             write_shard(f, shard_of(1, 3), {{"b", "3", "ok"}});
         },
         "summary-1.csv:1: the shard is of another batch than"},
        {"left from a batch of more shards",
         [&](const fs::path& f) {
             // Shards 0 and 1 are complete and would merge, yet the extra file is not skipped: it
             // makes the whole gather fail.
             write_shard(f, shard_of(2, 3), {{"e", "4", "ok"}});
         },
         "summary-2.csv:1: the shard is of another batch than"},
        {"copied under another number",
         [&](const fs::path& f) {
             // The copy is intact, check sum included, so only the number in its name contradicts
             // what it says. Without overwrite_existing the copy would fail, as the file is
             // already there.
             fs::copy_file(f / "summary-0.csv", f / one, fs::copy_options::overwrite_existing);
         },
         "summary-1.csv:1: the file says it is shard 0/2, not shard 1"},
        {"a plain summary",
         [&](const fs::path& f) { write_text(f / one, "name,line,status\r\nb,3,ok\r\n"); },
         "summary-1.csv:1: not a shard summary of quarn-batch"},
        {"a value changed", [&](const fs::path& f) { edit(f / one, "b,3,failed", "b,3,ok"); },
         "summary-1.csv:5: the rows do not match the check sum of the end line"},
        {"a row lost", [&](const fs::path& f) { edit(f / one, "b,3,failed\r\n", ""); },
         "summary-1.csv:4: the end line does not count the 1 rows"},
        {"a row added",
         [&](const fs::path& f) { edit(f / one, "b,3,failed\r\n", "b,3,failed\r\nx,9,ok\r\n"); },
         "summary-1.csv:6: the end line does not count the 3 rows"},
        {"a garbled row", [&](const fs::path& f) { edit(f / one, "b,3,failed", "b,3"); },
         "summary-1.csv:3: the row: expected 3 fields, found 2"},
        {"a spliced row", [&](const fs::path& f) { edit(f / one, "b,3,failed", "b,3,fad"); },
         "summary-1.csv:3: status: expected ok, failed or no_steps"},
        {"too few runs for the table",
         [&](const fs::path& f) {
             write_shard(f, shard_of(1), {{"b", "3", "ok"}});
         },
         "summary-1.csv:4: shard 1/2 of a table of 4 runs has 2 runs, the file 1"},
        {"a run twice",
         [&](const fs::path& f) {
             // Run a belongs to shard 0. The count of two still fits, so the clash appears only
             // when the two files are compared.
             write_shard(f, shard_of(1), {{"a", "2", "ok"}, {"d", "5", "ok"}});
         },
         "summary-1.csv:3: run \"a\" is also in"},
        {"other columns",
         [&](const fs::path& f) {
             // Written out by hand because write_shard uses the common three columns. The file
             // agrees with itself, and its header differs only from that of shard 0.
             const ShardIdentity id = shard_of(1);
             const std::string path = (f / one).string();
             SummaryWriter writer(path, {"name", "line", "status", "rmse"}, false, &id);
             writer.write({"b", "3", "ok", "1"});
             writer.write({"d", "5", "ok", "1"});
             writer.close();
             sort_summary_file(path, &id);
         },
         "summary-1.csv:2: the header"},
    };
    for (const Case& c : cases) {
        // Builds a good pair again for each case, which also clears the damage of the case before.
        const fs::path folder = two_shards("gather_bad");
        c.damage(folder);
        try {
            gather_summaries(folder.string());
            // Records the failure and goes on, so one bad case does not hide the rest.
            ADD_FAILURE() << c.what << ": gathered";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
        // A refused gather must leave no merged file, not even a partial one that could pass for a
        // result.
        EXPECT_FALSE(fs::exists(folder / "summary.csv")) << c.what;
    }
    const fs::path empty = fresh_folder("gather_none");
    EXPECT_THROW(gather_summaries(empty.string()), InputError);
}

// The merged summary is not written through a link in its place.
TEST(SummaryFile, GatherDoesNotWriteThroughALink) {
    const fs::path folder = two_shards("gather_link");
    const fs::path victim = fresh_folder("gather_link_victim") / "par.inf";
    write_text(victim, "another folder's file\n");
    // Opening summary.csv for writing in the ordinary way would follow this link and overwrite the
    // text in the other folder.
    fs::create_symlink(victim, folder / "summary.csv");
    try {
        gather_summaries(folder.string());
        FAIL();
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("summary.csv: the summary file is a symbolic link"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(read_text(victim), "another folder's file\n");
    // The link is neither followed nor replaced by a regular file: the gather stops and leaves it
    // in place.
    EXPECT_TRUE(fs::is_symlink(folder / "summary.csv"));
}

// A file that is not a shard summary is described by a short excerpt of its first line, not
// copied into the message.
TEST(SummaryFile, AForeignFileIsQuotedShortly) {
    const fs::path folder = two_shards("gather_foreign");
    const std::string secret =
        "root:$6$abcdefghijklmnopqrstuvwxyz0123456789abcdefghijkl:19000:0:99999";
    write_text(folder / "summary-1.csv", secret + "\nnext line\n");
    try {
        gather_summaries(folder.string());
        FAIL();
    } catch (const InputError& e) {
        const std::string message = e.what();
        // The first 12 characters have to be quoted. The run of digits ends at character 44 of the
        // line, so the next check holds only if the excerpt stops before that.
        EXPECT_NE(message.find("its first line is \"root:$6$abcd"), std::string::npos) << message;
        EXPECT_EQ(message.find("0123456789"), std::string::npos) << message;
    }
}

TEST(SummaryFile, ResumeTrustsOnlyWholeRowsOfTheBatch) {
    const std::map<std::string, long> lines{{"a", 2}, {"b", 3}};
    struct Case {
        const char* text;
        const char* message;  // "" : accepted
    };
    const Case cases[] = {
        {"name,line,status\r\na,2,ok\r\nb,3,fai", ""},  // a cut last line is no row
        {"name,line,status\r\na,2\r\n", "summary.csv:2: the row: expected 3 fields"},
        {"name,line,status\r\na,2,ok\r\nx,3,ok\r\n",
         "summary.csv:3: name: expected a run of this batch, found \"x\""},
        {"name,line,status\r\nb,7,ok\r\n", "summary.csv:2: line: expected 3, the run's line"},
        {"name,line,status\r\na,2,okb\r\n", "summary.csv:2: status: expected ok, failed or"},
        {"name,line,status\r\na,2,ok\r\na,2,ok\r\n",
         "summary.csv:3: name: expected each run once, found \"a\", also on line 2"},
        {"name,line,status,rmse\r\na,2,ok,1\r\n", "summary.csv:1: the header"},
    };
    for (const Case& c : cases) {
        const fs::path path = fresh_folder("resume_rows") / "summary.csv";
        write_text(path, c.text);
        try {
            // In the one accepted case b's line has no end, so only a counts as finished and b
            // would be run again.
            const std::set<std::string> done = finished_runs(path.string(), header, lines);
            EXPECT_STREQ(c.message, "") << c.text;
            EXPECT_EQ(done, std::set<std::string>{"a"});
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.text << ": " << e.what();
            // The search above finds an empty message in any text, so an accepted case that throws
            // would slip past it. This line catches that.
            EXPECT_STRNE(c.message, "") << e.what();
        }
    }
    // A shard's summary of another table or shard is refused whole.
    const fs::path folder = fresh_folder("resume_shard");
    write_shard(folder, shard_of(0), {{"a", "2", "ok"}});
    // Differs from the file's identity in the table alone; the row itself would be accepted.
    const ShardIdentity other = shard_of(0, 2, 4, "00000000000000bb");
    EXPECT_THROW(finished_runs((folder / "summary-0.csv").string(), header, lines, &other),
                 InputError);
    const ShardIdentity same = shard_of(0);
    // The file was sorted and so has an end line, which must not be counted as a run.
    EXPECT_EQ(finished_runs((folder / "summary-0.csv").string(), header, lines, &same).size(), 1u);
}

}  // namespace
}  // namespace quarn
