// The converter's "Initial" and "Result" tables as views: cells are formatted only when shown.
// Grid row 0 (the column numbers) is the model's horizontal header; grid row r >= 1 is model
// row r - 1; grid column 0 (the step numbers) is model column 0.
#pragma once

#include <QAbstractTableModel>

#include "frontend/core/ConverterTables.h"

namespace quarn {

class ConverterGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Shows `table`, which is not owned and must outlive the model.
    ConverterGridModel(const InitialTable* table, QObject* parent = nullptr);
    ConverterGridModel(const ResultTable* table, QObject* parent = nullptr);

    // The table changed: the view reads its size and cells again.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Text of grid cell (grid row, column), header row included.
    QString grid_text(long long grid_row, int column) const;

private:
    const InitialTable* initial_ = nullptr;
    const ResultTable* result_ = nullptr;
};

// The converter's data, owned by the main window through the QObject tree.
class ConverterWorkspace : public QObject {
    Q_OBJECT
public:
    explicit ConverterWorkspace(QObject* parent = nullptr);

    InitialTable initial;
    ResultTable result;
    ConverterGridModel* initial_model;  // children of this object
    ConverterGridModel* result_model;
};

}  // namespace quarn
