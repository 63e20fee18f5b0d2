// Result tables as views over numbers.
#include <gtest/gtest.h>

#include "frontend/core/NumberText.h"
#include "frontend/core/ResultTableModel.h"

using namespace quarn;

// Checks that a result table stores numbers and makes its texts when asked. Each test sizes the
// grid, copies parsed rows in with write_rows and reads back through cell_text, number or the Qt
// model calls. The grid's row count includes the header, so a size of 3 gives two data rows. The
// models differ in their second argument, which shows in the exponent: 0.00001 reads 1E-05 with 2
// and 1E-005 with 3. Outside column 0 texts carry seven significant digits, so 1234567.8 becomes
// 1234568 and 12345678 turns to 1.234568E07.
TEST(ResultTableModel, FormatsCellsOnDemand) {
    ResultTableModel temperature(7, 2);
    ResultTableModel flux(6, 3);
    temperature.set_grid_size(7, 3);
    flux.set_grid_size(6, 3);
    const ResultRows t =
        parse_result_text("h\r\n17520 4.5 0.00001 -12.25 1234567.8 0 12345678\r\n", 7);
    const ResultRows f = parse_result_text("h\r\n3 0.00001 -60.5 2 0 1e-7\r\n", 6);
    temperature.write_rows(t, 0, 1);
    flux.write_rows(f, 0, 1);

    EXPECT_EQ(temperature.rowCount(), 2);
    EXPECT_EQ(temperature.cell_text(0, 0), QStringLiteral("17520"));
    EXPECT_EQ(temperature.cell_text(0, 1), QStringLiteral("4.5"));
    EXPECT_EQ(temperature.cell_text(0, 2), QStringLiteral("1E-05"));
    EXPECT_EQ(temperature.cell_text(0, 3), QStringLiteral("-12.25"));
    EXPECT_EQ(temperature.cell_text(0, 4), QStringLiteral("1234568"));
    EXPECT_EQ(temperature.cell_text(0, 5), QStringLiteral("0"));
    EXPECT_EQ(temperature.cell_text(0, 6), QStringLiteral("1.234568E07"));
    EXPECT_EQ(flux.cell_text(0, 1), QStringLiteral("1E-005"));
    EXPECT_EQ(flux.cell_text(0, 2), QStringLiteral("-60.5"));
    // The model answers the view with the same texts.
    EXPECT_EQ(flux.data(flux.index(0, 1)).toString(), QStringLiteral("1E-005"));
    // A row of the grid never written is empty.
    EXPECT_EQ(temperature.cell_text(1, 0), QString());
}

TEST(ResultTableModel, RowsBeyondANewRowCountKeepTheirNumbers) {
    ResultTableModel depth(5, 2);
    depth.set_grid_size(5, 4);
    depth.write_rows(parse_result_text("h\r\n1 1 0 0 5\r\n2 2 0 0 5\r\n3 3 0 0 5\r\n", 5), 0, 3);
    // A later, shorter run overwrites the first row only; the table is cut to two grid rows.
    depth.write_rows(parse_result_text("h\r\n1 9 0 0 5\r\n", 5), 0, 1);
    // Shrinking the grid hides rows without discarding them: size 2 shows one data row, and
    // growing back to 4 brings the 3 at index 2 into view again.
    depth.set_grid_size(5, 2);
    EXPECT_EQ(depth.rowCount(), 1);
    EXPECT_EQ(depth.cell_text(0, 1), QStringLiteral("9"));
    depth.set_grid_size(5, 4);
    EXPECT_EQ(depth.cell_text(2, 1), QStringLiteral("3"));
}

TEST(ResultTableModel, RowsPastTheFileReadAsZerosAndRowsCanBeEmptied) {
    ResultTableModel depth(5, 2);
    depth.set_grid_size(5, 3);
    // Two rows are written from a file of one, so the second is filled with zeros. A written zero
    // shows as 0, unlike a row never written or one emptied, which shows no text.
    depth.write_rows(parse_result_text("h\r\n1 1 0 0 5\r\n", 5), 0, 2);
    EXPECT_EQ(depth.cell_text(1, 0), QStringLiteral("0"));
    EXPECT_EQ(depth.cell_text(1, 4), QStringLiteral("0"));
    depth.empty_row(0);
    EXPECT_EQ(depth.cell_text(0, 0), QString());
}

TEST(ResultTableModel, HeadersAndColumnCount) {
    ResultTableModel flux(6, 3);
    // The column count follows the grid size, not the 6 given at construction; header texts keep
    // their padding blanks.
    flux.set_grid_size(5, 2);
    flux.set_headers({"", "", "", "", ""});
    EXPECT_EQ(flux.columnCount(), 5);
    EXPECT_EQ(flux.headerData(0, Qt::Horizontal).toString(), QString());
    flux.set_grid_size(6, 2);
    flux.set_headers({"step", "LWnet   ", "   Sensible", "    Latent", "    Total", "SWnet   "});
    EXPECT_EQ(flux.headerData(1, Qt::Horizontal).toString(), QStringLiteral("LWnet   "));
}

// The table keeps its numbers compactly; every number reads back exactly, also those with
// more decimals or digits than the result files write.
TEST(ResultTableModel, CompactStoreGivesBackEveryNumberExactly) {
    struct Case {
        const char* token;
        int column;
    };
    // The tokens sit around the limits of a compact 32-bit store. Outside column 0 codes count
    // thousandths, so 2147483.647 scales to 2147483647, the largest 32-bit value, and 0.0001234
    // has no whole code. Column 0 counts units, which 1.5 and 3000000000 do not fit.
    const Case cases[] = {
        {"4.62", 1},        {"-1234.567", 2},  {"0.001", 3},     {"2147483.647", 4},
        {"2147483.648", 4}, {"1E15", 5},       {"0.0001234", 1}, {"-0.35", 2},
        {"1752000", 0},     {"3000000000", 0}, {"1.5", 0},       {"-0", 3},
    };
    for (const Case& c : cases) {
        QByteArray row = "h\r\n";
        for (int k = 0; k < 6; ++k) row += (k == c.column ? QByteArray(c.token) : "7") + " ";
        const ResultRows rows = parse_result_text(row, 6);
        ResultTableModel flux(6, 3);
        flux.set_grid_size(6, 2);
        flux.write_rows(rows, 0, 1);
        const double v = rows.value(0, c.column);
        // Column 0 is formatted with 12 digits and the others with 7, so a long step number keeps
        // its digits.
        const QString expected = c.column == 0 ? GeneralText(v, 12, 0) : GeneralText(v, 7, 3);
        EXPECT_EQ(flux.number(0, c.column), v) << c.token;
        EXPECT_EQ(flux.cell_text(0, c.column), expected) << c.token;
    }
}
