// LOAD DATA's reading of forcing files and the preview cells drawn from the buffer.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/core/ForcingLoader.h"
#include "frontend/core/ForcingPreviewModel.h"

using namespace quarn;

namespace {

QString fixture(const char* name) {
    return QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/") + QString::fromLatin1(name);
}

std::vector<float> values(const ForcingBuffer& b) {
    std::vector<float> v;
    for (std::size_t i = 0; i < b.size(); ++i) v.push_back(*b.at(i));
    return v;
}

long long load_bytes(const QByteArray& bytes, int columns, ForcingBuffer& buffer,
                     int* bad_records = nullptr) {
    TextNumberReader reader = TextNumberReader::from_bytes(bytes);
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
    const Case cases[] = {
        {"type_b_three_records.txt", kTypeBColumns, 3},
        // One more record of zeros after the trailing empty line.
        {"type_b_trailing_empty_line.txt", kTypeBColumns, 4},
        {"type_a_four_records.txt", kTypeAColumns, 4},
        // Type A read as B: a record takes one line and two numbers of the next.
        {"type_a_four_records.txt", kTypeBColumns, 2},
        // Type B read as A: the last two numbers of every line are skipped.
        {"type_b_three_records.txt", kTypeAColumns, 3},
    };
    for (const Case& c : cases) {
        ForcingBuffer buffer;
        EXPECT_EQ(load_forcing_file(fixture(c.file), c.columns, buffer), c.records) << c.file;
        EXPECT_EQ(buffer.size(), std::size_t(c.records * c.columns)) << c.file;
    }
}

TEST(ForcingLoader, ValuesInFileOrderAsFloats) {
    ForcingBuffer buffer;
    load_forcing_file(fixture("type_b_trailing_empty_line.txt"), kTypeBColumns, buffer);
    const std::vector<float> v = values(buffer);
    ASSERT_EQ(v.size(), 28u);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[17], 12.35f);
    for (int i = 21; i < 28; ++i) EXPECT_EQ(v[i], 0.0f) << "record of zeros, value " << i;

    load_forcing_file(fixture("type_b_three_records.txt"), kTypeAColumns, buffer);
    EXPECT_EQ(values(buffer), (std::vector<float>{1, 0, 0, 10.5f, 9, 2, 100, 50, 11, 9.5f, 3, 200,
                                                  100, 12.35f, 10}));
}

TEST(ForcingLoader, LooseRules) {
    struct Case {
        const char* what;
        QByteArray bytes;
        long long records;
        std::vector<float> first;  // leading values of the buffer
    };
    const Case cases[] = {
        {"record across lines",
         "1 2\r\n3\r\n\r\n4 5 extra ignored\r\n6 7 8 9 10\r\n",
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"Ctrl-Z ends the file",
         QByteArray("1 2 3 4 5\r\n\x1a"
                    "6 7 8 9 10\r\n"),
         1,
         {1, 2, 3, 4, 5}},
        {"file ends inside a record", "1 2 3", 1, {1, 2, 3, 0, 0}},
        {"only blanks: one record of zeros", "  \r\n", 1, {0, 0, 0, 0, 0}},
        {"tabs and exponents", "1\t-2.5e1\t+3.\t.5\t1E-2\n", 1, {1, -25, 3, 0.5f, 0.01f}},
        {"a lone CR ends no line", "1 2 3 4 5\r6 7\n", 1, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        ForcingBuffer buffer;
        EXPECT_EQ(load_bytes(c.bytes, kTypeAColumns, buffer), c.records) << c.what;
        const std::vector<float> v = values(buffer);
        ASSERT_GE(v.size(), c.first.size()) << c.what;
        EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + long(c.first.size())), c.first)
            << c.what;
    }
}

TEST(ForcingLoader, EmptyFilesHoldNoRecord) {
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
    TextNumberReader reader(fixture("type_a_comma_in_record_2.txt"));
    ForcingLoadCallbacks callbacks;
    QString message;
    callbacks.bad_record = [&](const TextReadError& e) {
        ++bad;
        message = e.message();
    };
    EXPECT_EQ(load_forcing_records(reader, kTypeAColumns, buffer, callbacks), 3);
    EXPECT_EQ(bad, 1);
    EXPECT_TRUE(message.contains(QStringLiteral("1,5"))) << message.toStdString();
    EXPECT_EQ(buffer.size(), 15u);
    EXPECT_EQ(*buffer.at(10), 3.0f);  // the third record stands where it belongs
}

TEST(ForcingLoader, MissingFileThrows) {
    ForcingBuffer buffer;
    EXPECT_THROW(load_forcing_file(fixture("no_such_file.txt"), 5, buffer), TextReadError);
}

TEST(ForcingLoader, ProgressReportsRecordsSoFar) {
    QByteArray bytes;
    for (int i = 0; i < 10; ++i) bytes += "1 2 3 4 5\n";
    TextNumberReader reader = TextNumberReader::from_bytes(bytes);
    ForcingBuffer buffer;
    std::vector<long long> seen;
    ForcingLoadCallbacks callbacks;
    callbacks.progress_interval = 4;
    callbacks.progress = [&](long long records) { seen.push_back(records); };
    load_forcing_records(reader, 5, buffer, callbacks);
    EXPECT_EQ(seen, (std::vector<long long>{4, 8, 10}));
}

TEST(ForcingPreview, CellTexts) {
    EXPECT_EQ(preview_number_text(12.35f, 1), QStringLiteral("    12.4"));
    EXPECT_EQ(preview_number_text(1.5f, 0), QStringLiteral("         2"));
    EXPECT_EQ(preview_number_text(2.5f, 0), QStringLiteral("         2"));  // exact tie: even
    EXPECT_EQ(preview_number_text(0.0f, 1), QStringLiteral("     0.0"));
    EXPECT_EQ(preview_number_text(-3.25f, 1), QStringLiteral("    -3.2"));
    EXPECT_EQ(preview_number_text(123456.7f, 1), QStringLiteral("123456.7"));
    EXPECT_EQ(preview_number_text(17520.0f, 0), QStringLiteral("     17520"));
}

TEST(ForcingPreview, CellsComeFromTheBufferByRecordWidth) {
    ForcingPreviewModel model;
    model.set_columns(kTypeAColumns);
    for (float v : {1.f, 5.f, 10.f, 8.f, 2.f, 2.f, 6.f, 11.25f, 8.5f, 2.5f})
        model.buffer().append(v);
    model.set_grid_rows(3);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.cell_text(2, 0), QStringLiteral("         2"));
    EXPECT_EQ(model.cell_text(2, 2), QStringLiteral("    11.2"));
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QStringLiteral("     8.5"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QString());
    model.set_header_cells();
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("      (5)"));
    // Seven columns over a five-value buffer: cells past the buffer's end stay empty.
    model.set_columns(kTypeBColumns);
    EXPECT_EQ(model.cell_text(2, 0), QStringLiteral("        11"));
    EXPECT_EQ(model.cell_text(2, 3), QString());
    EXPECT_EQ(model.cell_text(1, 6), QStringLiteral("     6.0"));
    model.release_buffer();
    EXPECT_EQ(model.cell_text(1, 0), QString());
    EXPECT_EQ(model.buffer().capacity_bytes(), 0u);
}
