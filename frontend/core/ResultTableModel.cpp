// Result table cells formatted on demand.
#include "frontend/core/ResultTableModel.h"

#include <algorithm>

#include "frontend/core/NumberText.h"

namespace quarn {

// Serves result rows to a Qt view, holding numbers as the codes of ResultRows and making text only
// when a cell is asked for. write_rows copies codes into a store whose rows lie capacity_ cells
// apart, whatever number of columns is shown, and marks those rows as filled; data goes through
// cell_text, which leaves unmarked rows blank. set_grid_size limits what the view sees and not
// what is stored, so rows may be written beyond the visible grid.
double ResultTableModel::value(size_t cell) const {
    const std::int32_t k = codes_[cell];
    if (k == ResultRows::kOtherCode) {
        const auto it = others_.find(cell);
        return it == others_.end() ? 0.0 : it->second;
    }
    // The remainder gives back the column, which decides between whole steps and thousandths.
    return ResultRows::code_value(k, static_cast<int>(cell % capacity_));
}

ResultTableModel::ResultTableModel(int capacity_columns, int exponent_digits, QObject* parent)
    : QAbstractTableModel(parent),
      capacity_(capacity_columns),
      exponent_digits_(exponent_digits),
      columns_(capacity_columns) {}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    // One grid row holds no data, so a grid of 101 rows gives 100. A valid parent is a cell, and
    // cells have no children.
    return parent.isValid() ? 0 : std::max(grid_rows_ - 1, 0);
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QString ResultTableModel::cell_text(int data_row, int column) const {
    if (data_row < 0 || column < 0 || column >= capacity_) return QString();
    if (data_row >= static_cast<int>(filled_.size()) || !filled_[data_row]) return QString();
    const double v = value(static_cast<size_t>(data_row) * capacity_ + column);
    // The step column as a whole count, the others with 7 significant digits.
    return column == 0 ? GeneralText(v, 12, 0) : GeneralText(v, 7, exponent_digits_);
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
    return cell_text(index.row(), index.column());
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    return section < headers_.size() ? headers_[section] : QString();
}

void ResultTableModel::set_grid_size(int columns, int grid_rows) {
    beginResetModel();
    // No more than capacity_ columns can be shown, because the store has no cells for them.
    columns_ = std::clamp(columns, 0, capacity_);
    grid_rows_ = std::max(grid_rows, 1);
    // Room for the rows at once, so that writing them does not grow the store step by step.
    const size_t rows = static_cast<size_t>(grid_rows_ - 1);
    // The store never shrinks here, so rows hidden by a smaller grid show again when it grows.
    if (rows > filled_.size()) {
        filled_.reserve(rows);
        codes_.reserve(rows * capacity_);
    }
    endResetModel();
}

void ResultTableModel::set_headers(const QStringList& headers) {
    headers_ = headers;
    if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void ResultTableModel::write_rows(const ResultRows& rows, int from, int to) {
    if (to <= from) return;
    // When a file has fewer columns than capacity_, the remaining cells of a row keep what they
    // held, 0 at first.
    const int n = std::min(rows.numbers_per_row, capacity_);
    if (static_cast<int>(filled_.size()) < to) {
        filled_.resize(static_cast<size_t>(to), 0);
        codes_.resize(static_cast<size_t>(to) * capacity_, 0);
    }
    for (int i = from; i < to; ++i) {
        const size_t first = static_cast<size_t>(i) * capacity_;
        for (int c = 0; c < n; ++c) {
            // Rows past the end of the file are stored as zeros and marked as filled, so they show
            // 0 and not blanks.
            const std::int32_t k = i < rows.row_count ? rows.code(i, c) : 0;
            codes_[first + c] = k;
            // A cell that now has a plain code gives up its old entry in others_; the test for an
            // empty map saves a lookup per cell in the usual case.
            if (k == ResultRows::kOtherCode)
                others_[first + c] = rows.value(i, c);
            else if (!others_.empty())
                others_.erase(first + c);
        }
        filled_[i] = 1;
    }
    // Rows outside the grid have no valid index and are not announced: writing 0 to 50 with 20
    // visible rows gives last = 19.
    const int last = std::min(to, rowCount()) - 1;
    if (from <= last && columns_ > 0)
        emit dataChanged(index(from, 0), index(last, columns_ - 1), {Qt::DisplayRole});
}

void ResultTableModel::empty_row(int data_row) {
    if (data_row < 0 || data_row >= static_cast<int>(filled_.size())) return;
    // The codes stay in place; clearing the mark is enough for cell_text to return an empty text
    // until write_rows fills the row again.
    filled_[data_row] = 0;
    if (data_row < rowCount() && columns_ > 0)
        emit dataChanged(index(data_row, 0), index(data_row, columns_ - 1), {Qt::DisplayRole});
}

}  // namespace quarn
