// LOAD DATA's reading of forcing files and the preview cells drawn from the buffer.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "frontend/core/ForcingLoader.h"
#include "frontend/core/ForcingPreviewModel.h"

using namespace quarn;

namespace {

// Gives the path of a file in the loader's own test data folder.
QString fixture(const char* name) {
    return QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/") + QString::fromLatin1(name);
}

// Copies the whole buffer into a vector, so that a test can compare it with an expected list in
// one step. at() gives a pointer, and the index stays below size().
std::vector<float> values(const ForcingBuffer& b) {
    std::vector<float> v;
    for (std::size_t i = 0; i < b.size(); ++i) v.push_back(*b.at(i));
    return v;
}

// Runs the loader on bytes in memory. The count in bad_records is added to and not reset, so the
// caller has to start it at 0; with a null pointer, bad records go uncounted.
long long load_bytes(const QByteArray& bytes, int columns, ForcingBuffer& buffer,
                     int* bad_records = nullptr) {
    ForcingRecordReader reader = ForcingRecordReader::from_bytes(bytes);
    ForcingLoadCallbacks callbacks;
    callbacks.bad_record = [&](const TextReadError&) {
        if (bad_records) ++*bad_records;
    };
    return load_forcing_records(reader, columns, buffer, callbacks);
}

}  // namespace

TEST(ForcingLoader, CountsRecordsOfBothLayoutsAndMisreadLayouts) {
    struct Case {
        const char* file;
        int columns;
        long long records;
    };
    // With seven columns, a file of four lines of five values gives 2 records: each takes a full
    // line and two values of the next, and the other three are skipped. The opposite misreading
    // keeps the count at 3, because each line has more values than the record needs.
    const Case cases[] = {
        {"type_b_three_records.txt", kTypeBColumns, 3},
        // The model skips the trailing empty line: no record of zeros.
        {"type_b_trailing_empty_line.txt", kTypeBColumns, 3},
        {"type_a_four_records.txt", kTypeAColumns, 4},
        // Type A read as B: a record takes one line and two numbers of the next.
        {"type_a_four_records.txt", kTypeBColumns, 2},
        // Type B read as A: the last two numbers of every line are skipped.
        {"type_b_three_records.txt", kTypeAColumns, 3},
        // "1,5" is two values, as the model reads it; the record's last value is ignored.
        {"type_a_comma_in_record_2.txt", kTypeAColumns, 3},
    };
    for (const Case& c : cases) {
        ForcingBuffer buffer;
        EXPECT_EQ(load_forcing_file(fixture(c.file), c.columns, buffer), c.records) << c.file;
        // Every counted record fills all its columns, so the buffer holds exactly records times
        // columns: 3 x 7 = 21 for the first case.
        EXPECT_EQ(buffer.size(), std::size_t(c.records * c.columns)) << c.file;
    }
}

TEST(ForcingLoader, ValuesInFileOrderAsFloats) {
    ForcingBuffer buffer;
    load_forcing_file(fixture("type_b_trailing_empty_line.txt"), kTypeBColumns, buffer);
    const std::vector<float> v = values(buffer);
    ASSERT_EQ(v.size(), 21u);
    EXPECT_EQ(v[0], 1.0f);
    // Index 17 is 2 x 7 + 3, the fourth value of the third record. Comparing with a float literal
    // is exact because the buffer holds floats too.
    EXPECT_EQ(v[17], 12.35f);
    EXPECT_EQ(v[20], 3.5f);

    // The buffer still holds 21 values from the first load. Expecting just 15 afterwards shows
    // that loading replaces the content and does not append to it.
    load_forcing_file(fixture("type_b_three_records.txt"), kTypeAColumns, buffer);
    EXPECT_EQ(values(buffer), (std::vector<float>{1, 0, 0, 10.5f, 9, 2, 100, 50, 11, 9.5f, 3, 200,
                                                  100, 12.35f, 10}));
}

// Records are cut as the model program cuts them, so the count is the model's count.
TEST(ForcingLoader, RecordsAsTheModelReadsThem) {
    struct Case {
        const char* what;
        QByteArray bytes;
        long long records;
        std::vector<float> values;  // the whole buffer
        int bad_records;
    };
    // Values come from as many lines as the record needs, and the rest of its last line is dropped
    // unread, so the words after "4 5" are no failure. Two commas in a row count as one separator:
    // "8,,9" gives 8 and 9 with no empty value between. After 1 2 3 4 5, the line "6 7 /" gives 6
    // 7 3 4 5. The NUL case needs an explicit length, as the text would otherwise end at the NUL;
    // the token with the NUL becomes 0 and 4 and 5 still read.
    const Case cases[] = {
        {"record across lines, blank line skipped, extra values ignored",
         "1 2\r\n3\r\n\r\n4 5 extra ignored\r\n6 7 8 9 10\r\n",
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         0},
        {"CR-only line ends",
         "1 2 3 4 5\r6 7 8 9 10\r11 12 13 14 15\r",
         3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         0},
        {"mixed CR, LF and CR LF",
         "1 2 3 4 5\r6 7 8 9 10\n11 12 13 14 15\r\n16 17 18 19 20",
         4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         0},
        {"LF CR is two line ends, the empty line between is skipped",
         "1 2 3 4 5\n\r6 7 8 9 10\n",
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         0},
        {"commas separate",
         "1,2,3,4,5\r\n6, 7 ,8,,9\t10\r\n",
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         0},
        {"a slash keeps the previous record's values",
         "1 2 3 4 5\n6 7 /\n8 9 10 11 12\n",
         3,
         {1, 2, 3, 4, 5, 6, 7, 3, 4, 5, 8, 9, 10, 11, 12},
         0},
        {"a line starting with Ctrl-Z ends the file",
         QByteArray("1 2 3 4 5\r\n\x1a"
                    "6 7 8 9 10\r\n"),
         1,
         {1, 2, 3, 4, 5},
         0},
        {"byte-order mark before the first line",
         "\xEF\xBB\xBF"
         "1 2 3 4 5\n",
         1,
         {1, 2, 3, 4, 5},
         0},
        {"trailing empty and blank lines add no record",
         "1 2 3 4 5\r\n\r\n  \t\r\n",
         1,
         {1, 2, 3, 4, 5},
         0},
        {"only blanks and line breaks: no record", "  \r\n\n\r", 0, {}, 0},
        {"file ends inside a record: reported, counted, missing values 0",
         "1 2 3",
         1,
         {1, 2, 3, 0, 0},
         1},
        {"tabs and exponents", "1\t-2.5e1\t+3.\t.5\t1E-2\n", 1, {1, -25, 3, 0.5f, 0.01f}, 0},
        {"a NUL byte is no blank: the record is bad",
         QByteArray("1 2 3\0 4 5\n6 7 8 9 10\n", 21),
         2,
         {1, 2, 0, 4, 5, 6, 7, 8, 9, 10},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForcingBuffer buffer;
        // load_bytes only adds to this count, so it starts at 0 for each case.
        int bad = 0;
        EXPECT_EQ(load_bytes(c.bytes, kTypeAColumns, buffer, &bad), c.records);
        EXPECT_EQ(values(buffer), c.values);
        EXPECT_EQ(bad, c.bad_records);
    }
}

TEST(ForcingLoader, MixedLineEndsAcrossManyReadBlocks) {
    // Several read blocks of records whose line ends cycle through CR, LF, CR LF and an empty
    // line, so that every kind of line end meets a block's end somewhere.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mixed.txt"));
    // Two of the endings leave an empty line, CR LF twice and LF CR; neither may add a record.
    const char* const ends[] = {"\r", "\n", "\r\n", "\r\n\r\n", "\n\r"};
    const int records = 400000;
    QByteArray text;
    // The length of a line varies with the number of digits and with up to 12 extra blanks, so
    // line ends keep moving against the block ends. The whole text is about 10 MB.
    for (int i = 1; i <= records; ++i)
        text += QByteArray::number(i) + " " + QByteArray::number(i % 97) + " 2.5 -1 " +
                QByteArray(i % 13, ' ') + "7" + ends[i % 5];
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    ForcingBuffer buffer;
    // An ASSERT, because the loop below indexes the buffer for every record and needs all of them
    // to be there.
    ASSERT_EQ(load_forcing_file(path, kTypeAColumns, buffer), records);
    bool in_order = true;
    for (int i = 1; i <= records && in_order; ++i) {
        // Record i counts from 1, so it starts at (i - 1) x 5; record 3 starts at index 10.
        const std::size_t at = std::size_t(i - 1) * kTypeAColumns;
        // The numbers stay at or below 400000, which a float holds exactly, so == is reliable. The
        // fifth value is the one behind the run of extra blanks.
        in_order = *buffer.at(at) == float(i) && *buffer.at(at + 1) == float(i % 97) &&
                   *buffer.at(at + 4) == 7.0f;
    }
    EXPECT_TRUE(in_order);
}

TEST(ForcingLoader, EmptyFilesHoldNoRecord) {
    // The second text has a whole record, but Ctrl-Z is its first byte and ends the file before
    // it.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\x1a"
                                                             "1 2 3 4 5\n")}) {
        ForcingBuffer buffer;
        EXPECT_EQ(load_bytes(bytes, kTypeAColumns, buffer), 0);
        EXPECT_TRUE(buffer.empty());
    }
}

TEST(ForcingLoader, BadRecordIsReportedAndCountedInStep) {
    ForcingBuffer buffer;
    int bad = 0;
    // The reader is built from the path here, and the message names the file without its folder.
    ForcingRecordReader reader(fixture("type_a_bad_token_in_record_2.txt"));
    ForcingLoadCallbacks callbacks;
    QString message;
    callbacks.bad_record = [&](const TextReadError& e) {
        ++bad;
        // The text is kept in a variable outside the callback, since the failure is only passed in
        // by reference and the checks come after the load.
        message = e.message();
    };
    EXPECT_EQ(load_forcing_records(reader, kTypeAColumns, buffer, callbacks), 3);
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(message, QStringLiteral("type_a_bad_token_in_record_2.txt:2: expected a number, "
                                      "found \"1;5\""));
    // 3 records x 5 columns: the bad record still takes up its five places, which keeps the
    // records after it in step.
    EXPECT_EQ(buffer.size(), 15u);
    EXPECT_EQ(*buffer.at(10), 3.0f);  // the third record stands where it belongs
}

TEST(ForcingLoader, MissingFileThrows) {
    ForcingBuffer buffer;
    // A file that cannot be opened ends the load with an exception, whereas a bad record goes to
    // the callback and reading continues.
    EXPECT_THROW(load_forcing_file(fixture("no_such_file.txt"), 5, buffer), TextReadError);
}

TEST(ForcingLoader, ProgressReportsRecordsSoFar) {
    QByteArray bytes;
    for (int i = 0; i < 10; ++i) bytes += "1 2 3 4 5\n";
    ForcingRecordReader reader = ForcingRecordReader::from_bytes(bytes);
    ForcingBuffer buffer;
    std::vector<long long> seen;
    ForcingLoadCallbacks callbacks;
    // With an interval of 4 and 10 records, reports come after 4 and 8, and once more at the end
    // with the full count of 10.
    callbacks.progress_interval = 4;
    callbacks.progress = [&](long long records) { seen.push_back(records); };
    load_forcing_records(reader, 5, buffer, callbacks);
    EXPECT_EQ(seen, (std::vector<long long>{4, 8, 10}));
}

TEST(ForcingPreview, CellTexts) {
    // The second argument is the number of decimals. With one decimal the text is padded to 8
    // characters, with none to 10. 12.35f is stored slightly above 12.35 and so rounds up to 12.4.
    EXPECT_EQ(preview_number_text(12.35f, 1), QStringLiteral("    12.4"));
    EXPECT_EQ(preview_number_text(1.5f, 0), QStringLiteral("         2"));
    EXPECT_EQ(preview_number_text(2.5f, 0), QStringLiteral("         2"));  // exact tie: even
    EXPECT_EQ(preview_number_text(0.0f, 1), QStringLiteral("     0.0"));
    // -3.25 is exact in binary, so this is a true tie and goes to the even digit, -3.2.
    EXPECT_EQ(preview_number_text(-3.25f, 1), QStringLiteral("    -3.2"));
    EXPECT_EQ(preview_number_text(123456.7f, 1), QStringLiteral("123456.7"));
    EXPECT_EQ(preview_number_text(17520.0f, 0), QStringLiteral("     17520"));
}

TEST(ForcingPreview, CellsComeFromTheBufferByRecordWidth) {
    ForcingPreviewModel model;
    model.set_columns(kTypeAColumns);
    // The buffer is one flat list of values; with five columns these ten make two records, the
    // second starting at 2.
    for (float v : {1.f, 5.f, 10.f, 8.f, 2.f, 2.f, 6.f, 11.25f, 8.5f, 2.5f})
        model.buffer().append(v);
    model.set_grid_rows(3);
    // The grid's row count includes the header row, so three grid rows leave two rows of data.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 5);
    // cell_text counts rows with the header as row 0, so row 2 is the second record. The model
    // index two lines below counts from the first record, so its row 1 is that same record.
    EXPECT_EQ(model.cell_text(2, 0), QStringLiteral("         2"));
    EXPECT_EQ(model.cell_text(2, 2), QStringLiteral("    11.2"));
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QStringLiteral("     8.5"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QString());
    model.set_header_cells();
    // Header cells stay empty until set_header_cells() is called.
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("      (5)"));
    // Seven columns over a five-value buffer: cells past the buffer's end stay empty.
    model.set_columns(kTypeBColumns);
    // The same ten values are now cut by seven, so the second record starts at index 7 with 11.25,
    // shown without decimals as 11. Its column 3 would be index 10, just past the last value.
    EXPECT_EQ(model.cell_text(2, 0), QStringLiteral("        11"));
    EXPECT_EQ(model.cell_text(2, 3), QString());
    EXPECT_EQ(model.cell_text(1, 6), QStringLiteral("     6.0"));
    model.release_buffer();
    EXPECT_EQ(model.cell_text(1, 0), QString());
    // Releasing gives the memory back as well as emptying the cells: the capacity must be 0, not
    // just the size.
    EXPECT_EQ(model.buffer().capacity_bytes(), 0u);
}
