// Table models over the converter's tables.
#include "frontend/core/ConverterGridModel.h"

#include <algorithm>
#include <limits>

namespace quarn {
namespace {

// Lets a Qt view show either the initial or the result table without copying its cells. Each
// constructor sets one of the two table pointers, and every size or text query branches on
// initial_. Model row r stands for grid row r + 1, because grid row 0 feeds the horizontal header.
// The tables count rows as long long while Qt wants int, so counts are clamped. The models do not
// watch their tables, so refresh() has to follow a change.
int clamp_to_int(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

ConverterGridModel::ConverterGridModel(const InitialTable* table, QObject* parent)
    : QAbstractTableModel(parent), initial_(table) {}

ConverterGridModel::ConverterGridModel(const ResultTable* table, QObject* parent)
    : QAbstractTableModel(parent), result_(table) {}

void ConverterGridModel::refresh() {
    beginResetModel();
    endResetModel();
}

int ConverterGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (initial_) return clamp_to_int(initial_->rows());
    // row_count() includes the header row, so a freshly reset result table of 2 rows shows 1.
    return clamp_to_int(result_->row_count() - 1);
}

int ConverterGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return initial_ ? initial_->columns() : result_->columns();
}

QString ConverterGridModel::grid_text(long long grid_row, int column) const {
    return initial_ ? initial_->cell_text(grid_row, column) : result_->cell_text(grid_row, column);
}

QVariant ConverterGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return grid_text(index.row() + 1LL, index.column());
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    return {};
}

QVariant ConverterGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return grid_text(0, section);
    return {};
}

ConverterWorkspace::ConverterWorkspace(QObject* parent)
    : QObject(parent),
      initial_model(new ConverterGridModel(&initial, this)),
      result_model(new ConverterGridModel(&result, this)) {}

}  // namespace quarn
