// Loading the converter's input, the finer and coarser conversions, and the output file.
#include "frontend/core/ConverterConversion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "frontend/core/ConverterResultStep.h"
#include "frontend/core/TextNumberReader.h"

using namespace quarn;

namespace {

QString fixture(const char* name) {
    return QStringLiteral(QUARN_TEST_DATA_DIR "/converter/") + QString::fromLatin1(name);
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so a comparison with
// expected text fails instead of stopping the run.
QByteArray read_all(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// One conversion as the tab runs it: result step, then CONVERT, then the file when asked.
struct ConversionRun {
    InitialTable initial;
    LoadResult load;
    ResultTable result;
    ConvertOutcome outcome;
    // The raw bytes of the output file, so that the tests see the line ends as written.
    QByteArray file;
    // Tells "no file was asked for" from "the file is empty", which the bytes alone cannot.
    bool written = false;
};

// Takes one input through load, result step and conversion, leaving each stage's outcome in run
// for the test to look at. With the default s0 of 1800 s, finer steps with k = 2 give a result
// step of 900 s. A load error is thrown on to the test.
void convert_file(ConversionRun& run, const QString& input, int columns, bool finer, int k,
                  const QString& s0 = QStringLiteral("1800")) {
    run.load = load_initial_table(input, columns, run.initial);
    const auto step = compute_result_step({s0, k, finer, QStringLiteral("---")});
    ConvertRequest request;
    request.loaded = true;
    request.finer = finer;
    request.ratio = k;
    request.columns = columns;
    request.initial_step_text = s0;
    // The step goes on as text, as it would from an edit box, so the conversion works with the
    // rounded digits and not with the exact quotient.
    request.result_step_text = step.seconds_text;
    request.output_name = QStringLiteral("out.txt");
    // The count is the number of lines, empty ones included, so it can be larger than the number
    // of rows that hold data.
    request.count_text = QString::number(run.load.line_count);
    run.result.reset();
    run.outcome = convert_tables(request, run.initial, run.result);
    // Decided by write_output alone and not by the box: a conversion can end in a warning and
    // still ask for its file.
    if (run.outcome.write_output) {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        write_result_file(out, run.result);
        // Read back inside this block, because the temporary folder is deleted with its contents
        // when dir goes out of scope.
        run.file = read_all(out);
        run.written = true;
    }
}

// Starts at column 0, the step number. Row 0 of a table is its header, so the data begins at row
// 1.
QStringList row_cells(const ResultTable& table, long long row) {
    QStringList cells;
    for (int j = 0; j < table.columns(); ++j) cells << table.cell_text(row, j);
    return cells;
}

// Ten spaces between cells is the layout of a line in the output file, so one helper serves for
// table rows and for file contents.
QByteArray joined(const QStringList& cells) {
    return cells.join(QString(10, QLatin1Char(' '))).toLatin1();
}

}  // namespace

// Four lines, one of them empty: the three data lines fill rows 1 to 3, and row 4 is the one left
// blank at the end.
TEST(ConverterLoad, CellsShowFormattedTextAndEmptyRowsStayEmpty) {
    InitialTable table;
    const LoadResult load = load_initial_table(fixture("empty_line_inside.txt"), 5, table);
    EXPECT_EQ(load.line_count, 4);  // the empty line counts
    EXPECT_EQ(table.rows(), 4);
    EXPECT_EQ(table.cell_text(0, 0), QStringLiteral("1"));  // header
    EXPECT_EQ(table.cell_text(0, 4), QStringLiteral("5"));
    EXPECT_EQ(table.cell_text(2, 0), QStringLiteral("2"));  // rows after it move up
    EXPECT_EQ(table.cell_text(2, 2), QStringLiteral("-1.300"));
    EXPECT_EQ(table.cell_text(4, 0), QString());
    EXPECT_FALSE(table.has_value(4, 1));
}

// A line that cannot be read does not stop the load: it is counted, the first one is kept with its
// place, and its row stays blank.
TEST(ConverterLoad, CommaSeparatedValuesAreReadingErrors) {
    InitialTable table;
    const LoadResult load = load_initial_table(fixture("comma_separated.txt"), 5, table);
    EXPECT_EQ(load.bad_rows, 3);
    EXPECT_TRUE(load.first_bad_row.contains(QStringLiteral("1,5.2")));
    EXPECT_FALSE(table.has_value(1, 0));  // a bad row's cells stay empty
    EXPECT_EQ(table.cell_text(1, 1), QString());
    // One warning: the fixed text, where the first bad row is, and how many there were.
    const QString warning = load_warning_text(load);
    EXPECT_TRUE(warning.startsWith(QStringLiteral(" FILE READING ERROR ! \n")))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("comma_separated.txt:1:")))
        << warning.toStdString();
    EXPECT_TRUE(
        warning.endsWith(QStringLiteral("\n3 rows could not be read; their cells stay empty.")))
        << warning.toStdString();
}

// The closing line with the number of bad rows belongs to more than one; a single bad row gives
// just the fixed text and its place.
TEST(ConverterLoad, WarningTextForOneOrNoBadRow) {
    LoadResult load;
    EXPECT_EQ(load_warning_text(load), QString());  // every row read: no warning
    load.bad_rows = 1;
    load.first_bad_row = QStringLiteral("d.txt:7: expected a number, found \"x\"");
    EXPECT_EQ(load_warning_text(load),
              QStringLiteral(" FILE READING ERROR ! \nd.txt:7: expected a number, found \"x\""));
}

// blank() and the constructor differ in row 0 only as far as the header goes: the constructor
// writes column numbers from 1, so column index 4 shows "5".
TEST(ConverterLoad, ClearedTableHasNoHeader) {
    // After a new input is chosen both tables show empty cells, header row included.
    const InitialTable cleared = InitialTable::blank(5, 1);
    EXPECT_EQ(cleared.columns(), 5);
    EXPECT_EQ(cleared.rows(), 1);
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(cleared.cell_text(0, j), QString()) << j;
        EXPECT_EQ(cleared.cell_text(1, j), QString()) << j;
    }
    EXPECT_EQ(InitialTable(5, 1).cell_text(0, 4), QStringLiteral("5"));  // a loaded table has one
}

// A missing file is thrown as an error, while unreadable rows are only counted in LoadResult;
// callers have to deal with both.
TEST(ConverterLoad, MissingInputFileIsReported) {
    InitialTable table;
    EXPECT_THROW(load_initial_table(fixture("missing.txt"), 5, table), TextReadError);
}

// N input rows give (N - 1) * k + 1 result rows, here (2 - 1) * 2 + 1 = 3. The table's row_count()
// is one more, as it includes the header.
TEST(ConverterConvert, FinerStepsInterpolateBetweenRows) {
    ConversionRun run;
    convert_file(run, fixture("type_a_two_rows.txt"), 5, true, 2);
    EXPECT_EQ(run.outcome.box, ConvertOutcome::Box::None);
    EXPECT_EQ(run.outcome.result_count_text, QStringLiteral("3"));
    ASSERT_EQ(run.result.row_count(), 4);
    // Row 2 is the inserted one, half-way between the inputs: (5 + 7) / 2 = 6 and (-2.3 - 1.3) / 2
    // = -1.8.
    EXPECT_EQ(joined(row_cells(run.result, 2)),
              joined({"2", "6.000", "-1.800", "-3.600", "4.000"}));
    const QByteArray expected = joined({"1", "5.000", "-2.300", "-4.100", "3.500"}) + "\r\n" +
                                joined({"2", "6.000", "-1.800", "-3.600", "4.000"}) + "\r\n" +
                                joined({"3", "7.000", "-1.300", "-3.100", "4.500"});
    EXPECT_EQ(run.file, expected);  // no line end after the last row
    EXPECT_EQ(run.outcome.column_gauge_max, 22);
}

TEST(ConverterConvert, FinerStepsWithSevenParts) {
    // s1 = 257.142857143 s: the interpolation uses s1 as the text holds it.
    ConversionRun run;
    convert_file(run, fixture("type_a_two_rows.txt"), 5, true, 7);
    // (2 - 1) * 7 + 1 = 8. Result row 1 + u lies u parts after the first input row, so row 4
    // stands for u = 3 and row 8 for u = 7, the second input row.
    EXPECT_EQ(run.outcome.result_count_text, QStringLiteral("8"));
    ASSERT_EQ(run.result.row_count(), 9);
    EXPECT_EQ(run.result.cell_text(8, 0), QStringLiteral("8"));
    EXPECT_EQ(run.result.cell_text(8, 1), QStringLiteral("7.000"));  // the second input row
    EXPECT_EQ(run.result.cell_text(4, 1), QStringLiteral("5.857"));  // 5 + 2 * 3/7
    EXPECT_EQ(run.result.cell_text(2, 4), QStringLiteral("3.643"));  // 3.5 + 1/7
}

// A block holds k + 1 rows and its last row is also the first of the next. With k = 2, rows 1 to 3
// average (1 + 2 + 3) / 3 = 2 and rows 3 to 5 average (3 + 4 + 5) / 3 = 4.
TEST(ConverterConvert, CoarserStepsAverageBlocksSharingTheirEndRows) {
    ConversionRun run;
    convert_file(run, fixture("five_rows_ramp.txt"), 5, false, 2);
    EXPECT_EQ(run.outcome.box, ConvertOutcome::Box::None);
    EXPECT_EQ(run.outcome.result_count_text, QStringLiteral("2"));
    ASSERT_EQ(run.result.row_count(), 3);
    EXPECT_EQ(joined(row_cells(run.result, 1)), joined({"1", "0.000", "2.000", "0.000", "0.000"}));
    EXPECT_EQ(joined(row_cells(run.result, 2)), joined({"2", "0.000", "4.000", "0.000", "0.000"}));
    EXPECT_EQ(run.file,
              joined(row_cells(run.result, 1)) + "\r\n" + joined(row_cells(run.result, 2)));
    EXPECT_EQ(run.outcome.column_gauge_max, 8);
}

TEST(ConverterConvert, CoarserOnFourRowsDropsTheBlockThatRunsPastTheData) {
    // k = 2, N = 4: the block of rows 3 to 5 lacks row 5, so one row remains (rows 1 to 3),
    // and the count shows 1 (N / k = 2 is not below 2).
    ConversionRun run;
    convert_file(run, fixture("four_rows.txt"), 5, false, 2);
    EXPECT_EQ(run.outcome.box, ConvertOutcome::Box::None);
    EXPECT_EQ(run.outcome.result_count_text, QStringLiteral("1"));
    ASSERT_EQ(run.result.row_count(), 2);
    const QByteArray row = joined({"1", "20.000", "2.000", "-2.000", "1.500"});
    EXPECT_EQ(joined(row_cells(run.result, 1)), row);
    EXPECT_EQ(run.file, row);
}

TEST(ConverterConvert, FinerInterpolationKeepsItsOrderOfOperations) {
    // y0 + (y1 - y0) / s0 * s1 * u, in this order: with y0 = 1.002, y1 = 1.009 the exact
    // middle is 1.0055, and the double this order gives lies below it, so the text is 1.005
    // (an order such as y0 + (y1 - y0) * u / k gives 1.006). Column 2 (1.003 to 1.016) lands
    // on 1.0095 and shows 1.010 here, where y0 + (y1 - y0) * s1 / s0 * u gives 1.009.
    ConversionRun run;
    // With s0 = 1800 and k = 2, s1 is 900 and u is 1. Both inserted cells fall on a half
    // thousandth, where the last bits of the double decide the third decimal.
    convert_file(run, fixture("half_thousandth_rows.txt"), 5, true, 2);
    EXPECT_EQ(run.outcome.box, ConvertOutcome::Box::None);
    ASSERT_EQ(run.result.row_count(), 4);
    EXPECT_EQ(joined(row_cells(run.result, 2)), joined({"2", "1.005", "1.010", "0.000", "0.000"}));
}

TEST(ConverterConvert, CoarserCountShowsTwoWhenFewerThanTwoBlocks) {
    // k < N < 2k: one row, while the count shows "2".
    ConversionRun run;
    convert_file(run, fixture("five_rows_ramp.txt"), 5, false, 3);
    EXPECT_EQ(run.outcome.result_count_text, QStringLiteral("2"));
    // The header and one data row: a block needs k + 1 = 4 rows, and the five rows hold one such
    // block.
    ASSERT_EQ(run.result.row_count(), 2);
    EXPECT_EQ(run.result.cell_text(1, 2), QStringLiteral("2.500"));  // (1+2+3+4) / 4
    EXPECT_EQ(run.file, joined({"1", "0.000", "2.500", "0.000", "0.000"}));
}

// The smallest block needs k + 1 rows, so five rows are too few from k = 5 on. This is no error:
// there is no box and no file, the count is left unset, and the result keeps its reset shape of a
// header and one blank row.
TEST(ConverterConvert, CoarserWithNoMoreRowsThanTheRatioDoesNothing) {
    for (int k : {5, 6}) {
        ConversionRun run;
        convert_file(run, fixture("five_rows_ramp.txt"), 5, false, k);
        EXPECT_EQ(run.outcome.box, ConvertOutcome::Box::None) << k;
        EXPECT_FALSE(run.written) << k;
        EXPECT_FALSE(run.outcome.result_count_text.has_value()) << k;
        EXPECT_EQ(run.result.row_count(), 2) << k;
        EXPECT_EQ(run.result.cell_text(1, 0), QString()) << k;
    }
}

// One row has no neighbour to interpolate towards: (1 - 1) * 4 + 1 = 1, so the row comes out as it
// went in, whatever the ratio.
TEST(ConverterConvert, FinerOnOneRowGivesThatRow) {
    ConversionRun run;
    convert_file(run, fixture("one_row.txt"), 5, true, 4);
    EXPECT_EQ(run.outcome.result_count_text, QStringLiteral("1"));
    EXPECT_EQ(run.file, joined({"1", "5.000", "-2.300", "-4.100", "3.500"}));
}

// Surplus columns in the input are no reading error. Row 1 of the finer result is the first input
// row itself, while the coarser one holds the mean of rows 1 to 3, hence the two expected values.
TEST(ConverterConvert, SevenColumnRowsLoadedAsFiveDropTheLastColumns) {
    for (bool finer : {true, false}) {
        ConversionRun run;
        convert_file(run, fixture("type_b_three_rows.txt"), 5, finer, 2);
        EXPECT_EQ(run.outcome.box, ConvertOutcome::Box::None);
        EXPECT_EQ(run.result.columns(), 5);
        EXPECT_EQ(run.result.cell_text(1, 4),
                  finer ? QStringLiteral("-2.000") : QStringLiteral("-3.000"));
    }
}

TEST(ConverterConvert, UnreadableCellsGiveTheConvertError) {
    // Finer steps write nothing; coarser steps still write the table as it stands.
    struct Case {
        const char* file;
        int columns;
    };
    const Case cases[] = {
        {"empty_line_inside.txt", 5},  // the last table row stays empty
        {"five_rows_ramp.txt", 7},     // 5-column rows loaded as 7 columns
        {"comma_separated.txt", 5},    // rows left empty by reading errors
    };
    for (const auto& c : cases) {
        for (bool finer : {true, false}) {
            ConversionRun run;
            convert_file(run, fixture(c.file), c.columns, finer, 2);
            EXPECT_EQ(run.outcome.box, ConvertOutcome::Box::Warning) << c.file << finer;
            EXPECT_EQ(
                run.outcome.box_text,
                QStringLiteral(" CONVERT ERROR , SET CORRECT NUMBER OF COLUMN AND RELOAD FILE! "));
            // The warning is the same in both directions; only the coarser one goes on to ask for
            // the file.
            EXPECT_EQ(run.written, !finer) << c.file;
        }
    }
}

TEST(ConverterConvert, FinerErrorLeavesTheMarkersOfCellsNotComputed) {
    ConversionRun run;
    convert_file(run, fixture("empty_line_inside.txt"), 5, true, 2);
    // The count is 4 lines, so there are (4 - 1) * 2 + 1 = 7 rows and the header. Input row i
    // lands on result row 2i - 1, which puts the blank fourth row at 7. Rows 2, 4 and 6 are
    // interpolated one column after another, and the first failure, at row 6 of column 1, ends the
    // work.
    ASSERT_EQ(run.result.row_count(), 8);
    EXPECT_EQ(run.result.cell_text(2, 1), QStringLiteral("6.000"));   // rows 1 and 2 were read
    EXPECT_EQ(run.result.cell_text(6, 1), QStringLiteral("000000"));  // row 4 is empty
    EXPECT_EQ(run.result.cell_text(2, 2), QStringLiteral("000000"));  // later column: not reached
    EXPECT_EQ(run.result.cell_text(3, 2), QStringLiteral("-1.300"));  // copied input rows stay
    EXPECT_EQ(run.result.cell_text(7, 1), QString());                 // the empty row, copied
    EXPECT_EQ(run.result.cell_text(7, 0), QStringLiteral("7"));
}

TEST(ConverterConvert, FinerWithAnUnreadableFirstStepComputesNothing) {
    ConversionRun run;
    convert_file(run, fixture("comma_separated.txt"), 5, true, 2);
    EXPECT_EQ(run.outcome.box, ConvertOutcome::Box::Warning);
    // Row 1 would hold a copied input row and its step number. The marker there shows that the
    // conversion stopped before either was filled in, unlike in the test above.
    EXPECT_EQ(run.result.cell_text(1, 0), QStringLiteral("000000"));
    EXPECT_EQ(run.result.cell_text(4, 3), QStringLiteral("000000"));
}

TEST(ConverterConvert, CoarserErrorWritesWhatWasComputed) {
    ConversionRun run;
    convert_file(run, fixture("empty_line_inside.txt"), 5, false, 2);
    // Checked first, since without a file the bytes are empty and the next check would fail for a
    // less clear reason.
    ASSERT_TRUE(run.written);
    // Row 1 of column 1 is the mean of rows 1..3 = (5 + 7 + 9) / 3; the rest never came.
    EXPECT_TRUE(run.file.startsWith("1          7.000          "));
}

// Each case spoils one field of an otherwise complete request, so the box can be traced to that
// field. Missing or unreadable entries give a Message; a step of 0 is a readable number but cannot
// be divided by, and gives a Warning.
TEST(ConverterConvert, ChecksBeforeConverting) {
    struct Case {
        bool loaded;
        const char* s0;
        const char* output;
        const char* count;
        ConvertOutcome::Box box;
        const char* text;
    };
    const Case cases[] = {
        {false, "1800", "o.txt", "5", ConvertOutcome::Box::Message,
         " press   \"LOAD DATA\"   key! "},
        {true, "", "o.txt", "5", ConvertOutcome::Box::Message, " enter INITIAL TIME STEP "},
        {true, "1800", "", "5", ConvertOutcome::Box::Message, " enter output file name "},
        {true, "1800", "o.txt", "---", ConvertOutcome::Box::Message,
         "  press   \"load data file\"   key!  "},
        {true, "18x", "o.txt", "5", ConvertOutcome::Box::Message,
         "INITIAL TIME STEP [sec]: '18x' is not a valid floating point value"},
        {true, "0", "o.txt", "5", ConvertOutcome::Box::Warning,
         " CONVERT ERROR , THE INITIAL TIME STEP MUST NOT BE 0 ! "},
    };
    // A readable table is loaded for every case, so that a refusal comes from the request and not
    // from the cells.
    InitialTable initial;
    load_initial_table(fixture("five_rows_ramp.txt"), 5, initial);
    for (const auto& c : cases) {
        ConvertRequest request;
        request.loaded = c.loaded;
        request.finer = true;
        request.ratio = 2;
        request.initial_step_text = QString::fromLatin1(c.s0);
        request.result_step_text = QStringLiteral("900");
        request.output_name = QString::fromLatin1(c.output);
        request.count_text = QString::fromLatin1(c.count);
        ResultTable result;
        const auto outcome = convert_tables(request, initial, result);
        EXPECT_EQ(outcome.box, c.box) << c.text;
        EXPECT_EQ(outcome.box_text, QString::fromLatin1(c.text));
        EXPECT_FALSE(outcome.write_output) << c.text;
    }
}

TEST(ConverterConvert, TooLargeFinerResultIsRefusedBeforeAnyWork) {
    InitialTable initial;
    load_initial_table(fixture("type_b_three_rows.txt"), 7, initial);
    ConvertRequest request;
    request.loaded = true;
    request.finer = true;
    request.ratio = 1000000;
    request.columns = 7;
    request.initial_step_text = QStringLiteral("1800");
    request.result_step_text = QStringLiteral("0.0018");
    request.output_name = QStringLiteral("o.txt");
    // The size is worked out from this text and not from the rows loaded: (21 - 1) * 1000000 + 1 =
    // 20000001. That is what lets a small input file test the limit.
    request.count_text = QStringLiteral("21");  // 20,000,001 rows
    ResultTable result;
    auto outcome = convert_tables(request, initial, result);
    EXPECT_EQ(outcome.box, ConvertOutcome::Box::Warning);
    EXPECT_TRUE(outcome.box_text.contains(QStringLiteral("20000001")));
    EXPECT_FALSE(outcome.write_output);
    EXPECT_EQ(result.row_count(), 2);  // untouched

    request.count_text = QStringLiteral("20");  // 19,000,001 rows: allowed (the cells fail)
    outcome = convert_tables(request, initial, result);
    // (20 - 1) * 1000000 + 1 = 19000001, and the table has the header besides. The count and the
    // full-size table are there even though the cells cannot be computed.
    EXPECT_EQ(outcome.result_count_text, QStringLiteral("19000001"));
    EXPECT_EQ(result.row_count(), 19000002);
}

// 365 days of 48 half hours are 17520 rows; with k = 30 they give 17519 * 30 + 1 = 525571 minutes.
// The last row is the last input row, 0.5 * 17520 = 8760.
TEST(ConverterConvert, AYearOfHalfHoursToMinutes) {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("year.txt"));
    {
        // The inner block closes the file, so that all its rows are on disk before convert_file
        // reads it.
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 17520; ++i) {
            file.write(QByteArray::number(i) + " " + QByteArray::number(i % 11) + " " +
                       QByteArray::number(0.5 * i) + " -1.25 4\r\n");
        }
    }
    ConversionRun run;
    convert_file(run, input, 5, true, 30);
    EXPECT_EQ(run.outcome.result_count_text, QStringLiteral("525571"));
    ASSERT_EQ(run.result.row_count(), 525572);
    EXPECT_EQ(run.result.cell_text(525571, 0), QStringLiteral("525571"));
    EXPECT_EQ(run.result.cell_text(525571, 2), QStringLiteral("8760.000"));
    EXPECT_EQ(run.result.cell_text(16, 2), QStringLiteral("0.750"));  // half-way, rows 1..2
    // Line ends stand between rows only, so there is one fewer than there are rows.
    EXPECT_EQ(run.file.count(QByteArrayLiteral("\r\n")), 525570);
    EXPECT_FALSE(run.file.endsWith('\n'));
}

// The folder does not exist and is not created on the way; the failure reaches the caller as an
// exception, not as a return value.
TEST(ConverterWrite, UncreatableOutputIsReported) {
    ResultTable result;
    EXPECT_THROW(write_result_file(QStringLiteral("/nonexistent-folder/out.txt"), result),
                 FileWriteError);
}
