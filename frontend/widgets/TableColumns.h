// Column widths of the front end's tables: every column at least as wide as its header text,
// and together as wide as the view when they fit, so that no header is cut and no column
// hides past the right edge. Cell texts wider than their column are elided.
#pragma once

class QTableView;

namespace quarn {

// Sizes the columns of `view` now and again whenever its model's columns or headers change or
// the view is resized. `min_width` is the least width of a column [pixels].
void keep_columns_fitted(QTableView* view, int min_width);

// Sizes the columns once (keep_columns_fitted calls it).
void fit_columns(QTableView* view, int min_width);

}  // namespace quarn
