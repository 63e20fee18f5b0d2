// The converter's tables and the loading of the input file.
#include "frontend/core/ConverterTables.h"

#include <cmath>
#include <limits>

#include "frontend/core/ConverterResultStep.h"
#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/TextNumberReader.h"

namespace quarn {
namespace {

// Keeps the loaded file as row-major doubles, NaN marking an empty cell, and serves the result
// table from it. Loading counts the lines, sizes the table by them and fills it through set(),
// leaving rows with a bad token empty. A finer result stores no cells and computes each one on
// request; a coarser result stores its means and takes only the step column from the initial
// table. Either way the initial table must stay in place while the result refers to it.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

QString to_qstring(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

void append_header(std::string& out, int column, int columns) {
    if (column >= 0 && column < columns) out += std::to_string(column + 1);
}

// A number as the "Initial" table shows it: the step whole in 12 places, values in 7 with 3
// decimals.
void append_initial_number(std::string& out, double value, int column) {
    if (column == 0) {
        append_fixed_text(out, value, 12, 0);
    } else {
        append_fixed_text(out, value, 7, 3);
    }
}

}  // namespace

// ---- InitialTable ----

InitialTable::InitialTable(int columns, long long rows)
    : columns_(columns),
      rows_(rows < 0 ? 0 : rows),
      values_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kEmpty) {}

InitialTable InitialTable::blank(int columns, long long rows) {
    InitialTable table(columns, rows);
    table.header_ = false;
    return table;
}

void InitialTable::set(long long row, int column, double value) {
    if (column < 0 || column >= columns_ || row < 1 || row > rows_) return;
    // The round trip through text drops the digits the user cannot see: 1.23456 in a value column
    // is kept as 1.235, and interpolation later starts from that. Text that does not parse back
    // leaves the cell empty.
    std::string text;
    append_initial_number(text, value, column);
    const auto shown = parse_number_token(text);
    // Rows are 1-based here but 0-based in the vector: row 3, column 2 of a 5-column table sits at
    // 2 * 5 + 2 = 12.
    values_[static_cast<std::size_t>(row - 1) * columns_ + column] = shown ? *shown : kEmpty;
}

bool InitialTable::has_value(long long row, int column) const {
    if (column < 0 || column >= columns_ || row < 1 || row > rows_) return false;
    return !std::isnan(values_[static_cast<std::size_t>(row - 1) * columns_ + column]);
}

double InitialTable::value(long long row, int column) const {
    return values_[static_cast<std::size_t>(row - 1) * columns_ + column];
}

void InitialTable::append_cell_text(std::string& out, long long row, int column) const {
    if (row == 0) {
        // A table made by blank() has header_ off, so its header row stays empty as well.
        if (header_) append_header(out, column, columns_);
    } else if (has_value(row, column)) {
        append_initial_number(out, value(row, column), column);
    }
}

QString InitialTable::cell_text(long long row, int column) const {
    std::string out;
    append_cell_text(out, row, column);
    return to_qstring(out);
}

LoadResult load_initial_table(const QString& path, int columns, InitialTable& table,
                              const std::function<void(long long)>& progress,
                              const std::function<void(long long)>& counted) {
    LoadResult result;
    // Opened first: a missing file, a device or an oversized file fails before anything.
    TextNumberReader reader(path, kMaxConverterFileBytes);
    // N has to be known before the first row is read, because the table is allocated at its full
    // size below.
    result.line_count = count_text_lines(path, kMaxConverterInputLines);
    if (result.line_count > kMaxConverterInputLines) {
        throw TextReadError(TextReadError::Kind::TooLarge, path, 0, QString(),
                            QStringLiteral("%1: more than %2 lines; the converter holds at most "
                                           "%2 input rows")
                                .arg(path)
                                .arg(kMaxConverterInputLines));
    }
    if (counted) counted(result.line_count);
    table = InitialTable(columns, result.line_count);
    std::vector<double> row_values(static_cast<std::size_t>(columns));
    long long row = 1;
    while (!reader.AtEnd()) {
        // Numbers go into a scratch row first. They reach the table only after SkipLine() has
        // passed without throwing, so one bad token leaves the whole row empty rather than half
        // filled.
        for (int j = 0; j < columns; ++j) row_values[j] = reader.ReadNumber();
        try {
            reader.SkipLine();
            for (int j = 0; j < columns; ++j) table.set(row, j, row_values[j]);
        } catch (const TextReadError& e) {
            // Only a bad token is tolerated; any other kind of read error ends the load.
            if (e.kind() != TextReadError::Kind::NotANumber) throw;
            // The row stays empty, so a conversion cannot use made-up values.
            if (result.bad_rows == 0) result.first_bad_row = e.message();
            ++result.bad_rows;
        }
        ++result.rows_read;
        ++row;
        // The mask reports each time row reaches a multiple of 16384.
        if (progress && (row & 0x3fff) == 0) progress(row);
    }
    // row is already one past the last row read here: after 3 rows it is 4.
    if (progress) progress(row);
    return result;
}

QString load_warning_text(const LoadResult& load) {
    if (load.bad_rows == 0) return {};
    QString text = converter_text::kFileReadingError + QLatin1Char('\n') + load.first_bad_row;
    // The first bad row is already named above, so a count is added only from two on.
    if (load.bad_rows > 1) {
        text += QStringLiteral("\n%1 rows could not be read; their cells stay empty.")
                    .arg(load.bad_rows);
    }
    return text;
}

// ---- ResultTable ----

void ResultTable::reset(int columns) {
    mode_ = Mode::Empty;
    columns_ = columns;
    stopped_column_ = -1;
    stopped_block_ = 0;
    row_count_ = 2;
    initial_ = nullptr;
    means_.clear();
    step_rows_ = 0;
}

void ResultTable::set_finer(const InitialTable* initial, int columns, long long rows, int ratio,
                            double s0, double s1, std::int64_t first_step) {
    // The reset also clears any stop mark, so set_finer_stopped_at() takes effect only when called
    // after this method.
    reset();
    mode_ = Mode::Finer;
    initial_ = initial;
    columns_ = columns;
    rows_ = rows < 0 ? 0 : rows;
    // One more than the data rows, for the header.
    row_count_ = rows_ + 1;
    ratio_ = ratio;
    s0_ = s0;
    s1_ = s1;
    first_step_ = first_step;
}

void ResultTable::set_finer_stopped_at(long long block, int column) {
    stopped_column_ = column;
    stopped_block_ = block;
}

void ResultTable::set_coarser(const InitialTable* initial, int columns, long long row_count) {
    reset();
    mode_ = Mode::Coarser;
    initial_ = initial;
    columns_ = columns;
    set_row_count(row_count);
    // One list per column; the one for column 0 stays empty, since step cells come from the
    // initial table.
    means_.assign(static_cast<std::size_t>(columns), {});
}

void ResultTable::set_coarser_cell(long long row, int column, double mean) {
    if (mode_ != Mode::Coarser || column < 1 || column >= columns_) return;
    auto& means = means_[static_cast<std::size_t>(column)];
    // Only the next row in sequence is stored: with two means held, row 3 is appended, while rows
    // 2 and 4 are ignored.
    if (row == static_cast<long long>(means.size()) + 1) means.push_back(mean);
    if (row > step_rows_) step_rows_ = row;
}

void ResultTable::append_cell_text(std::string& out, long long row, int column) const {
    // Lowering the count with set_row_count() hides stored means beyond it without erasing them.
    if (column < 0 || column >= columns_ || row < 0 || row >= row_count_) return;
    if (mode_ == Mode::Empty) return;
    if (row == 0) {
        append_header(out, column, columns_);
        return;
    }
    if (mode_ == Mode::Coarser) {
        if (column == 0) {
            // Step cells appear only up to the furthest row that set_coarser_cell() was given.
            if (row <= step_rows_) initial_->append_cell_text(out, row, 0);
            return;
        }
        const auto& means = means_[static_cast<std::size_t>(column)];
        if (row <= static_cast<long long>(means.size())) {
            append_fixed_text(out, means[static_cast<std::size_t>(row - 1)], 7, 3);
        }
        return;
    }
    // Finer view.
    static const char kMarker[] = "000000";
    if (stopped_column_ == 0) {
        out += kMarker;
        return;
    }
    if (column == 0) {
        out += std::to_string(first_step_ + row - 1);
        return;
    }
    // Splits the row into a block and a position in it. With k = 4, row 7 has offset 6, so source
    // is 2 and u is 2: two result steps past initial row 2.
    const long long offset = row - 1;
    const long long source = offset / ratio_ + 1;
    const long long u = offset % ratio_;
    // Rows that fall on an initial row copy its text, even in a column where the conversion
    // stopped.
    if (u == 0) {
        initial_->append_cell_text(out, source, column);
        return;
    }
    // Columns count as finished from left to right. Stopped at column 2, block 5: column 1 is
    // complete, column 2 is computed through block 4, and column 3 shows markers between the
    // copied rows.
    const bool computed = stopped_column_ < 0 || column < stopped_column_ ||
                          (column == stopped_column_ && source < stopped_block_);
    // Interpolation needs both ends of the block, so an empty cell, or a source row that is the
    // last one, gives the marker.
    if (!computed || !initial_->has_value(source, column) ||
        !initial_->has_value(source + 1, column)) {
        out += kMarker;
        return;
    }
    const double y0 = initial_->value(source, column);
    const double y1 = initial_->value(source + 1, column);
    // With y0 = 10, y1 = 14, s0 = 3600, s1 = 900 and u = 2 this is 10 + 4 / 3600 * 900 * 2 = 12.
    append_fixed_text(out, y0 + (y1 - y0) / s0_ * s1_ * static_cast<double>(u), 7, 3);
}

QString ResultTable::cell_text(long long row, int column) const {
    std::string out;
    append_cell_text(out, row, column);
    return to_qstring(out);
}

}  // namespace quarn
