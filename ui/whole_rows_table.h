// A table view that shows whole rows: its rows area is cut to a whole number of rows (the rest
// stays empty below the last one). Scrolled to its end, a table aligns its last row with the
// bottom; without the cut the top row then lies half under the header.
#pragma once

#include <QTableView>

namespace orvane {

class WholeRowsTableView : public QTableView {
  Q_OBJECT
 public:
  explicit WholeRowsTableView(QWidget* parent = nullptr);

 protected:
  void updateGeometries() override;
};

}  // namespace orvane
