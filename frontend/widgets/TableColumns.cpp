// Fitting table columns to their headers and to the view.
#include "frontend/widgets/TableColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace quarn {
namespace {

// Room around a header text inside its section [pixels].
constexpr int header_padding = 12;

// Refits the columns of a view on its resize.
class FitOnResize : public QObject {
public:
    FitOnResize(QTableView* view, int min_width) : QObject(view), view_(view), min_(min_width) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            fit_columns(view_, min_);
        return false;
    }

private:
    QTableView* view_;
    int min_;
};

}  // namespace

void fit_columns(QTableView* view, int min_width) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    QHeaderView* header = view->horizontalHeader();
    const int columns = model->columnCount();
    if (columns == 0) return;
    QList<int> widths;
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        const QString text = model->headerData(c, Qt::Horizontal).toString();
        const int w =
            std::max(min_width, header->fontMetrics().horizontalAdvance(text) + header_padding);
        widths.append(w);
        total += w;
    }
    // The width the columns can take without a horizontal scroll bar.
    int room = view->width() - 2 * view->frameWidth();
    if (view->verticalHeader()->isVisible()) room -= view->verticalHeader()->width();
    // Room for the vertical scroll bar is kept whether or not it shows now: it comes with the
    // rows, and a view on a page not shown does not know yet.
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const int extra = room > total ? room - total : 0;
    for (int c = 0; c < columns; ++c) {
        // The spare width goes evenly to all columns; the last takes what rounding leaves.
        int w = widths[c] + extra / columns;
        if (c == columns - 1) w += extra % columns;
        header->resizeSection(c, w);
    }
}

void keep_columns_fitted(QTableView* view, int min_width) {
    const auto fit = [view, min_width] { fit_columns(view, min_width); };
    if (QAbstractItemModel* model = view->model()) {
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, view, fit);
        QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, view, fit);
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, view, fit);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, view, fit);
    }
    view->installEventFilter(new FitOnResize(view, min_width));
    fit();
}

}  // namespace quarn
