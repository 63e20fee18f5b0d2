// Forcing preview model.
#include "frontend/core/ForcingPreviewModel.h"

#include <charconv>
#include <climits>

namespace quarn {

// Shows the flat float buffer as a grid, formatting a cell only when the view asks for it. A
// cell's place in the buffer follows from columns_, which therefore has to match the record length
// used for loading. The grid's row count is set separately from the buffer, and cells past the
// loaded values come out blank. Changes to the buffer, rows or columns made through the methods
// here are wrapped in a model reset, so views drop what they held.
QString preview_number_text(float value, int column) {
    const int decimals = column == 0 ? 0 : 1;
    const int width = column == 0 ? 10 : 8;
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, double(value),
                                      std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(digits, int(result.ptr - digits));
    return text.rightJustified(width, QLatin1Char(' '));
}

ForcingPreviewModel::ForcingPreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

int ForcingPreviewModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // grid_rows_ counts the header row; set_grid_rows() keeps it at 1 or more, so the difference
    // does not go below 0.
    return int(std::min<long long>(grid_rows_ - 1, INT_MAX));
}

int ForcingPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QString ForcingPreviewModel::cell_text(long long grid_row, int column) const {
    // Row 0 is the header; without this check the unsigned subtraction below would wrap around.
    if (grid_row < 1) return {};
    // With 7 columns, grid row 3 and column 2 give 2 * 7 + 2 = 16.
    const auto index = std::size_t(grid_row - 1) * std::size_t(columns_) + std::size_t(column);
    const std::optional<float> value = buffer_.at(index);
    if (!value) return {};
    return preview_number_text(*value, column);
}

QVariant ForcingPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cell_text(index.row() + 1LL, index.column());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignTop);
        default:
            return {};
    }
}

QVariant ForcingPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole)
        return header_set_ ? QStringLiteral("      (%1)").arg(section + 1) : QString();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void ForcingPreviewModel::release_buffer() {
    beginResetModel();
    buffer_.release();
    endResetModel();
}

void ForcingPreviewModel::set_grid_rows(long long grid_rows) {
    beginResetModel();
    grid_rows_ = std::max<long long>(grid_rows, 1);
    endResetModel();
}

void ForcingPreviewModel::set_columns(int columns) {
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void ForcingPreviewModel::set_header_cells() {
    // Set before the signal, because views answer it by asking headerData() again.
    header_set_ = true;
    emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

}  // namespace quarn
