// The converter's two tables, held compactly: the "Initial" table as numbers (its cell texts
// are formatted on demand) and the "Result" table as a view computed from the initial table.
//
// Both tables follow the layout the user sees: row 0 is the header ("1" .. "c"), column 0
// holds the step numbers, data rows are 1-based.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

// The loaded input file. A cell holds a number or nothing (rows past the data, rows whose
// line held a token that is not a number, columns beyond those loaded).
class InitialTable {
public:
    InitialTable() = default;
    // `rows` data rows (N) of `columns` cells, all empty.
    InitialTable(int columns, long long rows);
    // As above, with the header row empty too (the table cleared for a new input).
    static InitialTable blank(int columns, long long rows);

    int columns() const { return columns_; }
    long long rows() const { return rows_; }

    // Stores the value as its cell text shows it: column 0 FixedText(v, 12, 0), the others
    // FixedText(v, 7, 3), read back, so that reading the cell later gives what the text says.
    void set(long long row, int column, double value);
    bool has_value(long long row, int column) const;
    // Precondition: has_value(row, column).
    double value(long long row, int column) const;

    // The cell's text; "" for an empty cell or one outside the table; row 0 is the header.
    QString cell_text(long long row, int column) const;
    void append_cell_text(std::string& out, long long row, int column) const;

private:
    int columns_ = 0;
    long long rows_ = 0;
    bool header_ = true;          // row 0 shows the column numbers
    std::vector<double> values_;  // row-major, NaN = empty
};

// Outcome of reading the input file into an InitialTable.
struct LoadResult {
    long long line_count = 0;  // N, from the line ends
    long long rows_read = 0;   // rows the number reader produced
    long long bad_rows = 0;    // rows that held a token that is not a number (left empty)
    QString first_bad_row;     // where and what, e.g. "data.txt:3: expected a number, ..."
};

// The one warning after a load that met rows with a token that is not a number: the fixed
// " FILE READING ERROR ! " text, then the file and line of the first such row and, when there
// were more, their count. Empty when every row read.
QString load_warning_text(const LoadResult& load);

// Reads `path` into `table`: N := line count (CR, LF or CR LF end a line; a last line without
// a line end counts), table of N rows; then rows of `columns` numbers by the number reader
// while characters are left. `counted(N)` is called once N is known, `progress(row)` now and
// then with the row reached. Throws TextReadError when the file cannot be opened or read, is
// no regular file, or holds more than kMaxConverterFileBytes bytes or kMaxConverterInputLines
// lines (InputFileGuard.h).
LoadResult load_initial_table(const QString& path, int columns, InitialTable& table,
                              const std::function<void(long long)>& progress = {},
                              const std::function<void(long long)>& counted = {});

// The "Result" table. After a reset it is `columns` columns (10 unless told) by 2 rows of
// empty cells.
class ResultTable {
public:
    ResultTable() { reset(); }

    void reset(int columns = 10);
    int columns() const { return columns_; }
    // Rows including the header row 0 (the table's row count).
    long long row_count() const { return row_count_; }

    QString cell_text(long long row, int column) const;
    void append_cell_text(std::string& out, long long row, int column) const;

    // Finer steps: a view over `initial` (kept by pointer; it must outlive this table or the
    // next reset). Rows 1 .. rows: row r holds initial row (r - 1) / k + 1 when (r - 1) is a
    // multiple of k, otherwise y0 + (y1 - y0) / s0 * s1 * u between that row and the next.
    // Step numbers run first_step, first_step + 1, ...
    void set_finer(const InitialTable* initial, int columns, long long rows, int ratio, double s0,
                   double s1, std::int64_t first_step);
    // A finer conversion that stopped at an unreadable cell: interpolated cells of column
    // `column` from block `block` on (block i lies between input rows i and i + 1), and of
    // every later column, still show the marker "000000". With `column` 0 (the first step
    // cell could not be read) every cell shows it.
    void set_finer_stopped_at(long long block, int column);

    // Coarser steps: computed cells of a table of `columns` columns and `row_count` rows.
    void set_coarser(const InitialTable* initial, int columns, long long row_count);
    void set_row_count(long long row_count) { row_count_ = row_count < 1 ? 1 : row_count; }
    // Row m of column j (value column) holds `mean`; its step cell shows the initial step
    // cell of row m. Rows must be set in order within a column.
    void set_coarser_cell(long long row, int column, double mean);

private:
    enum class Mode { Empty, Finer, Coarser };
    Mode mode_ = Mode::Empty;
    int columns_ = 10;
    long long row_count_ = 2;
    const InitialTable* initial_ = nullptr;
    // Finer view
    long long rows_ = 0;
    int ratio_ = 2;
    double s0_ = 1;
    double s1_ = 1;
    std::int64_t first_step_ = 0;
    int stopped_column_ = -1;  // -1: complete
    long long stopped_block_ = 0;
    // Coarser store: means per value column, and the rows whose step cell was set
    std::vector<std::vector<double>> means_;
    long long step_rows_ = 0;
};

}  // namespace quarn
