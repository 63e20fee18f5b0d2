// The forcing preview grid as a view over ForcingBuffer: cells are formatted when shown,
// never held as texts. Grid row 0 (the header cells) is the model's horizontal header; grid
// row r >= 1 is model row r - 1.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include "frontend/core/ForcingBuffer.h"

namespace quarn {

class ForcingPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ForcingPreviewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    ForcingBuffer& buffer() { return buffer_; }
    const ForcingBuffer& buffer() const { return buffer_; }
    // Empties the buffer (a new empty one) and redraws.
    void release_buffer();

    // Grid size with the header row counted (2 before the first load, N + 1 after).
    void set_grid_rows(long long grid_rows);
    long long grid_rows() const { return grid_rows_; }
    // Columns shown, also the values per record (7 for Type B, 5 for Type A).
    void set_columns(int columns);
    // Header cells "      (1)" ... for the current column count.
    void set_header_cells();

    // Text drawn in a data cell (grid row >= 1, column from 0): "%10.0f" in column 0,
    // "%8.1f" elsewhere; empty when the buffer holds no value for the cell.
    QString cell_text(long long grid_row, int column) const;

private:
    ForcingBuffer buffer_;
    long long grid_rows_ = 2;
    int columns_ = 7;
    bool header_set_ = false;
};

// "%10.0f" / "%8.1f" with "." whatever the locale, rounded from the value's exact binary
// value (12.35f -> "    12.4").
QString preview_number_text(float value, int column);

}  // namespace quarn
