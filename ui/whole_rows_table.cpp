#include "ui/whole_rows_table.h"

#include <QHeaderView>

namespace orvane {

WholeRowsTableView::WholeRowsTableView(QWidget* parent) : QTableView(parent) {
  // The rest below the last row is the view's own area, not the viewport's: it takes the
  // rows' background so that the list reads as one white area.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

// The base class sets the margins of its headers (the bottom one 0) and the scroll range; the
// rest of a row at the bottom is then taken off. Changing the margins resizes the rows area,
// which comes back here: the rest is reckoned from the whole height, so it settles at once.
void WholeRowsTableView::updateGeometries() {
  QTableView::updateGeometries();
  const int row = verticalHeader()->defaultSectionSize();
  const QMargins margins = viewportMargins();
  const int rest = row > 0 ? (viewport()->height() + margins.bottom()) % row : 0;
  if (rest != margins.bottom()) setViewportMargins(margins.left(), margins.top(), margins.right(), rest);
}

}  // namespace orvane
