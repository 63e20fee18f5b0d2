// Free-form number reader: tokens, line ends, Ctrl-Z, deferred failures, block reading.
#include "frontend/core/TextNumberReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <vector>

using namespace quarn;

namespace {

// QUARN_TEST_DATA_DIR has to expand to a string literal, because the compiler joins it to the
// folder name inside QStringLiteral. Only the file name is added at run time.
QString fixture(const char* name) {
    return QStringLiteral(QUARN_TEST_DATA_DIR "/number_reader/") + QString::fromLatin1(name);
}

// Reads rows of `count` numbers until AtEnd; a row whose SkipLine fails is recorded as empty.
std::vector<std::vector<double>> read_rows(TextNumberReader& reader, int count,
                                           std::vector<QString>* failures = nullptr) {
    // AtEnd is asked only between rows. A row that has begun is always read to its full count, and
    // reads past the end of the data give 0: "1 2\n3" with count 2 yields {1, 2} and {3, 0}.
    std::vector<std::vector<double>> rows;
    while (!reader.AtEnd()) {
        std::vector<double> row;
        for (int i = 0; i < count; ++i) row.push_back(reader.ReadNumber());
        try {
            // A bad token makes ReadNumber return 0 and the failure comes out here, so the row is
            // stored only after SkipLine has returned normally.
            reader.SkipLine();
            rows.push_back(row);
        } catch (const TextReadError& e) {
            if (failures) failures->push_back(e.message());
            // The empty row holds the place of the failed one, so later rows keep their index in
            // the expected table. The loop then goes on, which relies on SkipLine having moved to
            // the next line even though it threw.
            rows.push_back({});
        }
    }
    return rows;
}

using Rows = std::vector<std::vector<double>>;

}  // namespace

TEST(TextNumberReader, RowsFromText) {
    struct Case {
        const char* name;
        QByteArray text;
        int count;
        Rows expected;
    };
    // ReadNumber crosses line ends to find a number, while SkipLine drops what is left of the
    // current line. In "1\n2 9\n3 4\n" the first row takes 1, then 2 from the second line, and
    // SkipLine discards the 9. A lone CR only separates numbers, so in "1 2\r3 4\r\n5 6\n"
    // SkipLine runs on to the LF and 3 4 is lost. The Ctrl-Z literal is split before "3 4" because
    // a hex escape takes in every hex digit that follows it.
    const Case cases[] = {
        {"plain", "1 2\n3 4\n", 2, {{1, 2}, {3, 4}}},
        {"last line lacks a number: 0 without failure", "1 2\n3", 2, {{1, 2}, {3, 0}}},
        {"short line borrows from the next", "1\n2 9\n3 4\n", 2, {{1, 2}, {3, 4}}},
        {"extra numbers are passed over", "1 2 3\n4 5 6\n", 2, {{1, 2}, {4, 5}}},
        {"empty lines are skipped", "1 2\n\n\n3 4\n", 2, {{1, 2}, {3, 4}}},
        {"a further empty line gives a row of zeros", "1 2\n\n", 2, {{1, 2}, {0, 0}}},
        {"tabs and other controls separate", "1\t2\x01\n", 2, {{1, 2}}},
        {"exponents and signs", "-1.5e2 +2E-1 .5\n", 3, {{-150, 0.2, 0.5}}},
        {"lone CR ends no line", "1 2\r3 4\r\n5 6\n", 2, {{1, 2}, {5, 6}}},
        {"Ctrl-Z ends the file",
         "1 2\n\x1a"
         "3 4\n",
         2,
         {{1, 2}}},
        {"Ctrl-Z inside a row", "1\x1a 2\n", 2, {{1, 0}}},
        {"empty file", "", 2, {}},
    };
    for (const auto& c : cases) {
        TextNumberReader reader = TextNumberReader::from_bytes(c.text);
        // No failure list is passed, so an unexpected reading failure shows up as an empty row in
        // the comparison.
        EXPECT_EQ(read_rows(reader, c.count), c.expected) << c.name;
    }
}

TEST(TextNumberReader, BadTokenFailsAtSkipLineAfterTheRowsOtherReads) {
    // The second argument is the name that the failure message puts before the line number; bytes
    // in memory have no path of their own.
    TextNumberReader reader = TextNumberReader::from_bytes("1 x 3\n4 5 6\n", "data.txt");
    EXPECT_EQ(reader.ReadNumber(), 1);
    EXPECT_EQ(reader.ReadNumber(), 0);  // "x": no failure yet
    EXPECT_EQ(reader.ReadNumber(), 3);  // the row's remaining read still takes place
    try {
        reader.SkipLine();
        // FAIL() ends the test here. Without it, a SkipLine that throws nothing would pass
        // unnoticed, because the checks in the catch block would simply not run.
        FAIL() << "no failure raised";
    } catch (const TextReadError& e) {
        EXPECT_EQ(e.kind(), TextReadError::Kind::NotANumber);
        // Line numbers count from 1 and name the line of the bad token, not the one the reader has
        // moved on to.
        EXPECT_EQ(e.line(), 1);
        EXPECT_EQ(e.found(), QStringLiteral("x"));
        EXPECT_EQ(e.message(), QStringLiteral("data.txt:1: expected a number, found \"x\""));
    }
    // The failure was raised once; the next row reads normally.
    EXPECT_EQ(reader.ReadNumber(), 4);
    EXPECT_EQ(reader.ReadNumber(), 5);
    EXPECT_NO_THROW(reader.SkipLine());
}

// A NUL byte is no blank: a run of NULs is a token that is not a number, so a binary file
// (or /dev/zero) gives a reading error instead of being skipped as one endless separator.
TEST(TextNumberReader, NulByteIsAReadingFailureNotABlank) {
    // The length 13 is given because a QByteArray built from a plain C string would stop at the
    // first NUL. It counts 4 bytes for the first line, 5 for the second with its two NULs, and 4
    // for the third.
    TextNumberReader reader =
        TextNumberReader::from_bytes(QByteArray("1 2\n3 \0\0\n5 6\n", 13), "bin.dat");
    EXPECT_EQ(reader.ReadNumber(), 1);
    EXPECT_EQ(reader.ReadNumber(), 2);
    EXPECT_NO_THROW(reader.SkipLine());
    EXPECT_EQ(reader.ReadNumber(), 3);
    EXPECT_EQ(reader.ReadNumber(), 0);
    try {
        reader.SkipLine();
        FAIL() << "no failure raised";
    } catch (const TextReadError& e) {
        EXPECT_EQ(e.kind(), TextReadError::Kind::NotANumber);
        EXPECT_EQ(e.message(), QStringLiteral("bin.dat:2: expected a number, found "
                                              "\"\\x00\\x00\" (a NUL byte: this is no text file)"));
    }
    EXPECT_EQ(reader.ReadNumber(), 5);
}

// Out-of-range values read as infinities, not as reading failures (NumberText.h).
TEST(TextNumberReader, ValueBeyondTheDoubleRangeReadsAsInfinity) {
    TextNumberReader reader = TextNumberReader::from_bytes("1e400 -1e999 1e-400\n");
    EXPECT_EQ(reader.ReadNumber(), std::numeric_limits<double>::infinity());
    // This check stands between two reads because it asks for the token of the read just made.
    EXPECT_EQ(reader.last_token(), "1e400");
    EXPECT_EQ(reader.ReadNumber(), -std::numeric_limits<double>::infinity());
    // The other end of the range: 1e-400 is too small for a double and reads as 0, again without a
    // failure at SkipLine.
    EXPECT_EQ(reader.ReadNumber(), 0.0);
    EXPECT_NO_THROW(reader.SkipLine());
}

TEST(TextNumberReader, LongTokenIsCutAt64Characters) {
    // Of the 70 digits, 64 form the first token and the remaining 6 form the second, hence 111111
    // below.
    const QByteArray digits(70, '1');
    TextNumberReader reader = TextNumberReader::from_bytes(digits + "\n");
    EXPECT_DOUBLE_EQ(reader.ReadNumber(), std::stod(std::string(64, '1')));
    EXPECT_EQ(reader.ReadNumber(), 111111);  // the rest of the run is the next token
}

TEST(TextNumberReader, FixtureFiles) {
    struct Case {
        const char* file;
        int count;
        Rows expected;
        int failures;
    };
    // In cr_only.txt no CR ends a line, so the whole file is a single line and gives one row of
    // two numbers. The comma file loses only its first row: the failure is recorded once and {4,
    // 5} still reads.
    const Case cases[] = {
        {"crlf_line_endings.txt", 5, {{1, 5, -2.3, -4.1, 3.5}, {2, 7, -1.3, -3.1, 4.5}}, 0},
        {"no_final_newline.txt", 3, {{1, 2, 3}, {4, 5, 0}}, 0},
        {"ctrl_z_end.txt", 2, {{1, 2}, {3, 4}}, 0},
        {"cr_only.txt", 2, {{1, 2}}, 0},
        {"comma_separated.txt", 2, {{}, {4, 5}}, 1},  // "1,5.2" is one token, not a number
    };
    for (const auto& c : cases) {
        TextNumberReader reader(fixture(c.file));
        std::vector<QString> failures;
        // This call fills the failure list, so it has to come before the check of the list's size.
        EXPECT_EQ(read_rows(reader, c.count, &failures), c.expected) << c.file;
        EXPECT_EQ(static_cast<int>(failures.size()), c.failures) << c.file;
    }
}

TEST(TextNumberReader, MissingFileCannotBeOpened) {
    // The constructor itself opens the file and throws, so no reader exists that could be asked
    // for numbers.
    try {
        TextNumberReader reader(fixture("no_such_file.txt"));
        FAIL() << "opened a missing file";
    } catch (const TextReadError& e) {
        EXPECT_EQ(e.kind(), TextReadError::Kind::CannotOpen);
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_file.txt")));
    }
    EXPECT_THROW(count_text_lines(fixture("no_such_file.txt")), TextReadError);
}

TEST(TextNumberReader, RowsAndLinesAcrossBlockBoundaries) {
    // Far more than one read block, with CR LF pairs falling on every offset.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QByteArray text;
    const int rows = 200000;
    // Each line holds its own number, 10 fixed characters and CR LF. The file comes to about 3.5
    // MB, more than three blocks of 1 MiB, and the growing numbers shift the line ends against the
    // block ends.
    for (int i = 1; i <= rows; ++i) text += QByteArray::number(i) + " 0.25 -1e1\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing writes out what QFile still buffers; the readers below open the file by its path and
    // would otherwise miss the tail.
    file.close();

    EXPECT_EQ(count_text_lines(path), rows);
    TextNumberReader reader(path);
    int read = 0;
    bool in_order = true;
    while (!reader.AtEnd()) {
        // The reads are separate statements because their order matters, and C++ does not fix the
        // order of calls within one expression.
        const double step = reader.ReadNumber();
        const double a = reader.ReadNumber();
        const double b = reader.ReadNumber();
        reader.SkipLine();
        // Counting before the comparison makes `read` the 1-based row number, which is what the
        // first number of the line must equal.
        ++read;
        // One flag gathers the result of all rows, so a fault gives one failed check instead of up
        // to 200000.
        in_order = in_order && step == read && a == 0.25 && b == -10;
    }
    EXPECT_EQ(read, rows);
    EXPECT_TRUE(in_order);
    // The number starts at 1 and each SkipLine adds one, so after the last row it stands one past
    // the last line.
    EXPECT_EQ(reader.line_number(), rows + 1);
}

TEST(TextNumberReader, TokenAcrossTheReadBlockBoundaryIsWhole) {
    // The read block is 1 MiB: put one token on every offset around its end.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int shift = 0; shift < 8; ++shift) {
        const QString path = dir.filePath(QStringLiteral("edge%1.txt").arg(shift));
        // The token "-12.5e1" starts at offset 2^20 - 4 + shift. With shift 0 the block ends after
        // "-12." and "5e1" comes from the next block; with shift 4 the token starts exactly on the
        // new block, and up to shift 7 it starts a little beyond.
        QByteArray text((1 << 20) - 4 + shift, ' ');
        text += "-12.5e1 7\r\n";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        TextNumberReader reader(path);
        EXPECT_EQ(reader.ReadNumber(), -125.0) << shift;
        EXPECT_EQ(reader.ReadNumber(), 7.0) << shift;
        EXPECT_NO_THROW(reader.SkipLine());
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(TextNumberReader, LineCount) {
    // Here a lone CR does end a line, unlike in ReadNumber and SkipLine: "a\rb" has 2 lines, and
    // "a\n\rb" has 3 because LF CR is two ends with an empty line between. Text after the last
    // line end counts as a line, but a final line end starts no new one. Ctrl-Z cuts the text, so
    // "a\nb\x1a\nc\n" has 2 lines.
    const std::pair<QByteArray, long long> cases[] = {
        {"", 0},
        {"a", 1},
        {"a\n", 1},
        {"a\r\n", 1},
        {"a\r", 1},
        {"a\rb", 2},
        {"a\n\nb", 3},
        {"\n", 1},
        {"a\r\n\r\n", 2},
        {"a\nb\x1a\nc\n", 2},
        {"\x1a"
         "abc",
         0},
        {"a\n\rb", 3},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(count_text_lines_in(text), lines) << text.toStdString();
    }
    EXPECT_EQ(count_text_lines(fixture("no_final_newline.txt")), 2);
    // The same file gives only one row in FixtureFiles, since the two functions treat a lone CR
    // differently.
    EXPECT_EQ(count_text_lines(fixture("cr_only.txt")), 3);
}
