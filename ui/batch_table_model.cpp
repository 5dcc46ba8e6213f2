/*
 * Feeds a table view from the quality database without loading all rows. Show and Reload read
 * nothing but the row count; when the view asks for a cell, the record comes from a small page
 * cache that reads from the database on a miss. Column meaning is worked out from the number of
 * conditions, and columnCount, Cell and headerData must all use the same layout. The database
 * pointer is kept and used by later reads, so it must stay valid until another Show replaces it.
 */
#include "ui/batch_table_model.h"

#include <QColor>

#include "foundation/text_io.h"

namespace orvane {

namespace {

constexpr int kLeadingColumns = 2;     // name, date-time
constexpr int kPerCondition = 6;       // ΔL*, Δa*, Δb*, ΔC*ab, ΔH*ab, ΔE
// The order must match the values array in Cell, since both are indexed by the same remainder.
constexpr const char* kComponentNames[kPerCondition] = {"ΔL*", "Δa*", "Δb*", "ΔC*ab", "ΔH*ab", "ΔE"};

QString Number(double value) { return QString::number(value, 'f', 4); }

}  // namespace

QColor VerdictBackground(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return QColor(198, 239, 206);
    case Verdict::Warn: return QColor(255, 221, 130);
    case Verdict::Fail: return QColor(255, 160, 160);
  }
  return {};
}

// The standard's name and conditions are copied, so the standard itself may go away afterwards.
// Without a standard the database is dropped too, which makes the table empty. The change sits
// between the reset calls because columns as well as rows may differ.
void BatchTableModel::Show(QcDatabase* database, const Standard* standard, const DateRange& range) {
  beginResetModel();
  database_ = standard ? database : nullptr;
  standardName_ = standard ? standard->name : std::string();
  conditions_ = standard ? standard->tolerance.conditions : std::vector<ColourCondition>{};
  range_ = range;
  pages_.clear();
  order_.clear();
  count_ = 0;
  // A failed count is put back to 0, so the view shows an empty table.
  if (database_ && !database_->CountEvaluations(standardName_, range_, count_).ok()) count_ = 0;
  endResetModel();
}

void BatchTableModel::Reload() {
  beginResetModel();
  pages_.clear();
  order_.clear();
  count_ = 0;
  // Cached pages are dropped before counting, as added or changed evaluations may shift rows
  // between pages.
  if (database_ && !database_->CountEvaluations(standardName_, range_, count_).ok()) count_ = 0;
  endResetModel();
}

int BatchTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(count_);
}

int BatchTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  const int further = std::max(0, conditionCount() - 1);
  // With two conditions this gives 2 + 12 + 1 + 2 = 17 columns: 2 to 13 hold differences, 14 the
  // metamerism index, 15 the spread and 16 the verdict. With no conditions 4 remain.
  return kLeadingColumns + kPerCondition * conditionCount() + further + 2;  // + spread, verdict
}

// The pointer leads into the page cache, so it must not be kept: a later call may evict its page,
// and Show or Reload clears them all.
const EvaluationRecord* BatchTableModel::Row(int row) const {
  if (!database_ || row < 0 || row >= count_) return nullptr;
  // Rounds down to the start of the page: row 700 gives 512, and the record is then at 188 within
  // the page.
  const long long first = row / kBatchPageRows * static_cast<long long>(kBatchPageRows);
  auto page = pages_.find(first);
  if (page == pages_.end()) {
    std::vector<EvaluationRecord> records;
    // A failed read leaves the cache as it was, so the next request for the row tries again.
    if (!database_->EvaluationsPage(standardName_, range_, first, kBatchPageRows, records).ok()) return nullptr;
    // Room is made before inserting, so at most 8 pages, or 2048 rows, are held. pages_ and order_
    // must keep the same keys, or the wrong page would be evicted.
    if (pages_.size() >= kBatchPagesKept) {
      pages_.erase(order_.back());
      order_.pop_back();
    }
    page = pages_.emplace(first, std::move(records)).first;
  } else {
    order_.remove(first);
  }
  order_.push_front(first);
  const size_t at = static_cast<size_t>(row - first);
  // A page can hold fewer records than the count promised, so the position is checked.
  return at < page->second.size() ? &page->second[at] : nullptr;
}

QVariant BatchTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Other roles are turned away, and alignment is answered, before Row is called, so they never
  // cause a database read.
  if (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::TextAlignmentRole) return {};
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) {
    return column < kLeadingColumns ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  const EvaluationRecord* record = Row(index.row());
  if (!record) return {};
  if (role == Qt::BackgroundRole) return column == verdictColumn() ? QVariant(VerdictBackground(record->result.verdict)) : QVariant();
  return Cell(*record, column);
}

QVariant BatchTableModel::Cell(const EvaluationRecord& record, int column) const {
  if (column == 0) {
    const QString name = QString::fromStdString(record.sampleName);
    return record.sampleDeleted ? name + QString::fromUtf8("（削除済み）") : name;
  }
  if (column == 1) return QString::fromStdString(record.time);
  // With two conditions, column 9 gives c = 7: condition 1 (7 / 6) and value 1 (7 % 6), which is
  // Δa* of the second condition.
  int c = column - kLeadingColumns;
  if (c < kPerCondition * conditionCount()) {
    const size_t condition = static_cast<size_t>(c / kPerCondition);
    // A record may hold fewer conditions than the standard has now; its missing cells stay blank.
    if (condition >= record.result.conditions.size()) return {};
    const ConditionResult& r = record.result.conditions[condition];
    const double values[kPerCondition] = {r.components.dL, r.components.da, r.components.db,
                                          r.components.dC, r.components.dH, r.deltaE};
    return Number(values[c % kPerCondition]);
  }
  c -= kPerCondition * conditionCount();
  const int further = std::max(0, conditionCount() - 1);
  if (c < further) {
    return static_cast<size_t>(c) < record.result.metamerism.size() ? QVariant(Number(record.result.metamerism[c].index))
                                                                    : QVariant();
  }
  if (c == further) return record.spread ? QVariant(Number(*record.spread)) : QVariant();
  return QString::fromUtf8(VerdictText(record.result.verdict).data(), static_cast<qsizetype>(VerdictText(record.result.verdict).size()));
}

QVariant BatchTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section == 0) return QString::fromUtf8("試料名");
  if (section == 1) return QString::fromUtf8("日時");
  int c = section - kLeadingColumns;
  if (c < kPerCondition * conditionCount()) {
    const std::string condition = ConditionName(conditions_[static_cast<size_t>(c / kPerCondition)]);
    return QString::fromUtf8(kComponentNames[c % kPerCondition]) + " " + QString::fromStdString(condition);
  }
  c -= kPerCondition * conditionCount();
  const int further = std::max(0, conditionCount() - 1);
  // Index c belongs to condition c + 1, because the first condition has no metamerism column.
  if (c < further) return "MI " + QString::fromStdString(ConditionName(conditions_[static_cast<size_t>(c + 1)]));
  if (c == further) return QString::fromUtf8("ばらつき");
  return QString::fromUtf8("判定");
}

}  // namespace orvane
