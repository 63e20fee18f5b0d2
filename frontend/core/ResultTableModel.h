// A result table as a view over numbers: cells are formatted only when shown, never held as
// texts or items. The first row of the grid (the headers) is the model's horizontal header;
// grid row r (r >= 1) is model row r - 1.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frontend/core/ResultFileReader.h"

namespace quarn {

class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // capacity_columns: the most columns this table ever shows (the numbers per file row);
    // exponent_digits: the minimum exponent digits of the value cells (2, or 3 for fluxes).
    ResultTableModel(int capacity_columns, int exponent_digits, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Grid size with the header row counted, as the table's row count is given.
    void set_grid_size(int columns, int grid_rows);
    int grid_rows() const { return grid_rows_; }
    void set_headers(const QStringList& headers);
    QStringList headers() const { return headers_; }

    // Writes file rows [from, to) into grid rows from + 1 ... to. Rows past the end of the
    // file read as zeros. Cells of other rows keep what they held.
    void write_rows(const ResultRows& rows, int from, int to);
    // Empties the cells of one data row (0-based).
    void empty_row(int data_row);

    // Text of a cell as the table shows it (data row 0-based); empty for a cell never written.
    QString cell_text(int data_row, int column) const;
    // The number of a cell written (data row 0-based), exactly as it was read.
    double number(int data_row, int column) const {
        return value(static_cast<size_t>(data_row) * capacity_ + column);
    }

private:
    int capacity_;
    int exponent_digits_;
    int columns_;
    int grid_rows_ = 1;
    QStringList headers_;
    // The numbers as the codes of ResultRows, taken over as they are: a cell coded
    // ResultRows::kOtherCode has its number in `others_` under its cell index.
    double value(size_t cell) const;
    std::vector<std::int32_t> codes_;  // data rows * capacity_, row-major
    std::unordered_map<size_t, double> others_;
    std::vector<unsigned char> filled_;  // per data row: 1 when it holds numbers
};

}  // namespace quarn
