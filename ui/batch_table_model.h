// The batch table of one standard's recorded evaluations, newest last, as a model over the
// database's paged reads: only the count is read when it opens, and the rows a view shows are
// read a page at a time (a few pages kept), so that 100,000 evaluations open and scroll
// smoothly. Columns: sample name, date-time, for each condition of the standard's tolerance
// set ΔL*, Δa*, Δb*, ΔC*ab, ΔH*ab and ΔE, the metamerism indices, the spread and the verdict
// (its cell coloured green, amber or red).
#pragma once

#include <QAbstractTableModel>
#include <list>
#include <map>
#include <vector>

#include "quality/qc_database.h"

namespace orvane {

constexpr int kBatchPageRows = 256;
constexpr size_t kBatchPagesKept = 8;
// The verdict cell's background: green, amber, red.
QColor VerdictBackground(Verdict verdict);

class BatchTableModel : public QAbstractTableModel {
 public:
  explicit BatchTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Shows the evaluations of standard in range (none for a null database or standard).
  void Show(QcDatabase* database, const Standard* standard, const DateRange& range);
  // The evaluations were added to or changed: counted and read again.
  void Reload();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  int verdictColumn() const { return columnCount() - 1; }
  // The record of a row (read as needed); nullptr outside the table or when it cannot be read.
  const EvaluationRecord* Row(int row) const;

 private:
  int conditionCount() const { return static_cast<int>(conditions_.size()); }
  QVariant Cell(const EvaluationRecord& record, int column) const;

  QcDatabase* database_ = nullptr;
  std::string standardName_;
  std::vector<ColourCondition> conditions_;
  DateRange range_;
  long long count_ = 0;
  // Pages by their first row, the most recently used first in order_.
  mutable std::map<long long, std::vector<EvaluationRecord>> pages_;
  mutable std::list<long long> order_;
};

}  // namespace orvane
