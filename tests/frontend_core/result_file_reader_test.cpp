// Reading result files by the text-number reader rules.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "frontend/core/ResultFileReader.h"
#include "frontend/core/TextNumberReader.h"

using namespace quarn;

namespace {

// For texts without NUL bytes only: a QByteArray made from a bare pointer ends at the first NUL.
// Tests that need one pass the length themselves.
ResultRows parse(const char* text, int n) { return parse_result_text(QByteArray(text), n); }

// Every number of the rows read, row by row.
std::vector<double> all_values(const ResultRows& rows) {
    // Covers just the complete rows; numbers of a row that failed are not part of row_count. Going
    // through value() also tests the decoding of the stored codes.
    std::vector<double> out;
    for (int i = 0; i < rows.row_count; ++i)
        for (int c = 0; c < rows.numbers_per_row; ++c) out.push_back(rows.value(i, c));
    return out;
}

}  // namespace

// The header is passed over as a line, whatever it holds. 1E-5 is the awkward number here: it is
// not a whole count of thousandths, so it can't be held as a compact code and has to be kept
// aside.
TEST(ResultFileReader, ReadsRowsAfterTheHeader) {
    const ResultRows rows = parse(
        "           step    Surfmod\r\n"
        "              1      4.50     -0.25\r\n"
        "              2      4.75      1E-5\r\n",
        3);
    ASSERT_EQ(rows.row_count, 2);
    EXPECT_FALSE(rows.has_failure());
    EXPECT_DOUBLE_EQ(rows.value(0, 1), 4.5);
    EXPECT_DOUBLE_EQ(rows.value(0, 2), -0.25);
    EXPECT_DOUBLE_EQ(rows.value(1, 0), 2.0);
    EXPECT_DOUBLE_EQ(rows.value(1, 2), 1e-5);
    // Beyond the rows read every number is 0.
    EXPECT_EQ(rows.value(5, 1), 0.0);
}

// The rule behind the cases: a row takes three numbers, crossing line ends if it must, and then
// drops the rest of the line it has reached. So "1 2" followed by "3" is one row, and the 4 in "1
// 2 3 4" is lost.
TEST(ResultFileReader, RowLayoutRules) {
    struct Case {
        const char* name;
        const char* text;
        int rows;
        std::vector<double> values;
    };
    // In the lone CR case "4 5 6" belongs to the same line as "1 2 3" and is dropped as extra. The
    // blank last line still makes a row, because the end of the text has not been reached when
    // that row starts.
    const Case cases[] = {
        {"header only", "step a b\r\n", 0, {}},
        {"empty file", "", 0, {}},
        {"short line takes numbers from the next", "h\r\n1 2\r\n3\r\n", 1, {1, 2, 3}},
        {"extra numbers on a line are passed over",
         "h\r\n1 2 3 4\r\n5 6 7\r\n",
         2,
         {1, 2, 3, 5, 6, 7}},
        {"numbers missing at the end read as 0", "h\r\n1 2\r\n", 1, {1, 2, 0}},
        {"lone CR does not end a line", "h\r\n1 2 3\r4 5 6\r\n7 8 9\r\n", 2, {1, 2, 3, 7, 8, 9}},
        {"LF alone ends a line", "h\n1 2 3\n4 5 6\n", 2, {1, 2, 3, 4, 5, 6}},
        {"tabs and control characters separate",
         "h\r\n1\t2\x01"
         "3\r\n",
         1,
         {1, 2, 3}},
        {"code 26 ends the text",
         "h\r\n1 2 3\r\n\x1a"
         "4 5 6\r\n",
         1,
         {1, 2, 3}},
        {"no final line end", "h\r\n1 2 3", 1, {1, 2, 3}},
        {"trailing blank line is a row of zeros", "h\r\n1 2 3\r\n \r\n", 2, {1, 2, 3, 0, 0, 0}},
        {"signs, exponents, points",
         "h\r\n+1 -2.5e+1 .5\r\n7. 1E3 -0\r\n",
         2,
         {1, -25, 0.5, 7, 1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultRows rows = parse(c.text, 3);
        EXPECT_FALSE(rows.has_failure());
        ASSERT_EQ(rows.row_count, c.rows);
        // Vector equality treats -0 and 0 as equal, so the last case does not check the sign of
        // its zero.
        ASSERT_EQ(all_values(rows), c.values);
    }
}

TEST(ResultFileReader, BadTokenStopsAtItsRowWithLineAndText) {
    struct Case {
        const char* name;
        const char* text;
        int good_rows;
        int line;
        const char* token;
    };
    const Case cases[] = {
        {"comma is not a decimal point", "h\r\n1 2 3\r\n2 1,5 3\r\n3 4 5\r\n", 1, 3, "1,5"},
        {"asterisks of an overflowing field", "h\r\n1 ********** 3\r\n", 0, 2, "**********"},
        {"text after a number", "h\r\n1 2 3\r\n2 3 4\r\n3 5.6tz 1\r\n", 2, 4, "5.6tz"},
        {"exponent without digits", "h\r\n1 2E 3\r\n", 0, 2, "2E"},
        {"first bad token of the row is reported", "h\r\n1 x y\r\n", 0, 2, "x"},
        {"bad token on the continuation line", "h\r\n1 2\r\nq\r\n", 0, 3, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultRows rows = parse(c.text, 3);
        ASSERT_TRUE(rows.has_failure());
        EXPECT_EQ(rows.row_count, c.good_rows);
        // As rows count from 0, the number of good rows is also the index of the row that failed.
        EXPECT_EQ(rows.failure.row, c.good_rows);
        EXPECT_EQ(rows.rows_started(), c.good_rows + 1);
        EXPECT_EQ(rows.failure.line, c.line);
        EXPECT_EQ(rows.failure.token, std::string(c.token));
        // Nothing of the failed row may stay behind, not even the numbers before the bad token.
        // Codes lie three to a row, so leftovers would break that count.
        EXPECT_EQ(rows.codes.size(), static_cast<size_t>(c.good_rows) * 3);
    }
}

TEST(ResultFileReader, TokensLongerThan64CharactersAreSplit) {
    // 64 digits, then "5": two numbers.
    const std::string digits(64, '1');
    // The 65 digits have no separator between them. The cut after 64 makes the last digit the
    // row's second number, which moves 7 to the third place.
    const std::string text = "h\r\n" + digits + "5 7\r\n";
    const ResultRows rows = parse_result_text(QByteArray::fromStdString(text), 3);
    ASSERT_EQ(rows.row_count, 1);
    EXPECT_DOUBLE_EQ(rows.value(0, 1), 5.0);
    EXPECT_DOUBLE_EQ(rows.value(0, 2), 7.0);
}

// Overflow is not a bad token: the row is kept, with an infinity of the right sign, and only the
// first such number is noted. Underflow gives 0 and is not noted at all.
TEST(ResultFileReader, ValuesBeyondDoubleRangeBecomeInfinityOrZero) {
    const ResultRows rows = parse("h\r\n1e400 -1e400 1e-400\r\n", 3);
    ASSERT_EQ(rows.row_count, 1);
    EXPECT_TRUE(std::isinf(rows.value(0, 0)) && rows.value(0, 0) > 0);
    EXPECT_TRUE(std::isinf(rows.value(0, 1)) && rows.value(0, 1) < 0);
    EXPECT_EQ(rows.value(0, 2), 0.0);
    // The first of them is kept with its row, line and text; the rows read on.
    EXPECT_EQ(rows.out_of_range.row, 0);
    EXPECT_EQ(rows.out_of_range.line, 2);
    EXPECT_EQ(rows.out_of_range.token, "1e400");
    const ResultRows later = parse("h\r\n1 2\r\n3 4\r\n5 -1E999\r\n7 8\r\n", 2);
    EXPECT_EQ(later.row_count, 4);
    EXPECT_EQ(later.out_of_range.row, 2);
    EXPECT_EQ(later.out_of_range.line, 4);
    // -1 is the row given when no number was out of range; 1e-400 merely becomes 0.
    EXPECT_EQ(parse("h\r\n1 1e-400\r\n", 2).out_of_range.row, -1);
}

// The result reader and the converter's loader share one tokenizer and one parser: the same
// text gives the same numbers and the same first bad token through both.
TEST(ResultFileReader, ReadsAsTheTextNumberReaderDoes) {
    const QByteArray texts[] = {
        "h\r\n1 2.5 -3e2\r\n4\t5\x01+6.\r\n", "h\r\n1 1e400 -1e-400\r\n",
        "h\r\n1 2 3\r\n4 5,5 6\r\n7 8 9\r\n", QByteArray("h\r\n1 2 3\r\n\0 5 6\r\n", 20),
        "h\r\n1 2\r3 4 5\n6 7 8\x1a 9\n",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const ResultRows rows = parse_result_text(text, 3);
        TextNumberReader reader = TextNumberReader::from_bytes(text);
        // parse_result_text passes over the header itself, but this reader has to be told to.
        reader.SkipLine();
        std::vector<double> values;
        QString bad;
        while (!reader.AtEnd() && bad.isEmpty()) {
            std::vector<double> row;
            // ReadNumber is called outside the try on purpose of the comparison: a bad token must
            // not throw here, but be held back until SkipLine.
            for (int k = 0; k < 3; ++k) row.push_back(reader.ReadNumber());
            try {
                // The row is added only once SkipLine has returned, so a row with a bad token adds
                // nothing, just as in ResultRows. For "4 5,5 6" the values stay 1, 2, 3 and the
                // token is "5,5".
                reader.SkipLine();
                values.insert(values.end(), row.begin(), row.end());
            } catch (const TextReadError& e) {
                bad = e.found();
            }
        }
        EXPECT_EQ(all_values(rows), values);
        // With no failure both texts are empty, so this also checks that neither reader fails
        // alone.
        EXPECT_EQ(QString::fromStdString(rows.failure.token), bad);
    }
}

TEST(ResultFileReader, NulByteIsAReadingFailureOfItsRow) {
    // The length is given because a QByteArray built from the pointer alone would end at the NUL,
    // and the failure would not be seen.
    const ResultRows rows = parse_result_text(QByteArray("h\r\n1 2 3\r\n4 \0 6\r\n", 18), 3);
    EXPECT_EQ(rows.row_count, 1);
    EXPECT_EQ(rows.failure.row, 1);
    EXPECT_EQ(rows.failure.line, 3);
    // The token is four printable characters, a backslash and x00, so that a message can show a
    // byte which has no visible form.
    EXPECT_EQ(rows.failure.token, "\\x00");
}

// A file that can't be opened gives false and a message, not an empty result that could pass for a
// file without rows.
TEST(ResultFileReader, MissingFileIsReportedWithItsName) {
    ResultRows rows;
    QString error;
    EXPECT_FALSE(read_result_file(QStringLiteral("/nonexistent/Flux.txt"), 6, rows, error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/Flux.txt")));
}

TEST(ResultFileReader, ReadsAFixtureWrittenLikeTheModel) {
    ResultRows rows;
    QString error;
    // Seven is the count of numbers in each row of this fixture. A wrong count would not fail by
    // itself: rows would borrow from the next line or drop numbers.
    ASSERT_TRUE(read_result_file(QStringLiteral(QUARN_TEST_DATA_DIR "/results/Temperature.txt"), 7,
                                 rows, error))
        << error.toStdString();
    ASSERT_EQ(rows.row_count, 3);
    EXPECT_DOUBLE_EQ(rows.value(0, 1), 4.5);
    EXPECT_DOUBLE_EQ(rows.value(0, 4), 4.98);
    EXPECT_DOUBLE_EQ(rows.value(2, 0), 3.0);
}

// A file of more than one read block gives the numbers the same text gives from memory, the
// fields across the block ends included; files read together give what each gives alone.
TEST(ResultFileReader, FilesReadInBlocksAndTogetherGiveTheSameRows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray text = "           step    Surfmod   Meanmod\r\n";
    char line[96];
    constexpr int rows = 60000;
    // Widths run from 8 to 12 and decimals from 0 to 3, so a line is 36 to 40 bytes with its CRLF.
    // That both shifts the fields against any fixed block size and makes the text about 2.28
    // million bytes.
    for (int i = 1; i <= rows; ++i) {
        // Fields of varying width, so that the block ends fall inside fields of every kind.
        std::snprintf(line, sizeof line, "%15d%*.*f%11.3f\r\n", i, 8 + i % 5, i % 4,
                      -50 + 0.37 * (i % 300), 1e-3 * (i % 7919) - 2);
        text += line;
    }
    text += "          60001        1,5       2.0\r\n";  // the bad row at the end
    const QString good = dir.filePath(QStringLiteral("Temperature.txt"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing flushes the buffered bytes; without it the reader could find a shorter file.
    file.close();
    // Guards the test itself: if the text shrank below 2 MiB, the comparison might pass without a
    // block end being crossed.
    ASSERT_GT(text.size(), 2 << 20);

    const ResultRows from_memory = parse_result_text(text, 3);
    std::vector<ResultFileRead> files(2);
    // The missing file comes first, so the test also shows that its failure doesn't keep the next
    // one from being read.
    files[0].path = dir.filePath(QStringLiteral("Depth.txt"));  // missing
    files[0].numbers_per_row = 3;
    files[1].path = good;
    files[1].numbers_per_row = 3;
    // Path and numbers_per_row must be set before this call; ok, error and rows are filled in the
    // same entries, so the order of the files is kept.
    read_result_files(files);
    EXPECT_FALSE(files[0].ok);
    EXPECT_TRUE(files[0].error.contains(QStringLiteral("Depth.txt")));
    ASSERT_TRUE(files[1].ok) << files[1].error.toStdString();
    const ResultRows& from_file = files[1].rows;
    ASSERT_EQ(from_file.row_count, rows);
    // The numbers are compared exactly, since a field cut wrongly at a block end could differ by a
    // single digit.
    EXPECT_EQ(all_values(from_file), all_values(from_memory));
    EXPECT_EQ(from_file.failure.row, rows);
    EXPECT_EQ(from_file.failure.line, rows + 2);
    EXPECT_EQ(from_file.failure.token, "1,5");
}
