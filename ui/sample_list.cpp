#include "ui/sample_list.h"

#include <QHeaderView>
#include <QMetaProperty>
#include <QStyledItemDelegate>

namespace orvane {

namespace {

constexpr int kNameColumn = 0;
constexpr int kDateColumn = 1;
constexpr int kNameColumnWidth = 80;
constexpr int kDateColumnWidth = 120;

// Hands the edited name to the list's renameRequested instead of writing it into the model.
class RenameDelegate : public QStyledItemDelegate {
 public:
  RenameDelegate(SampleList* list) : QStyledItemDelegate(list), list_(list) {}

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const QByteArray property = editor->metaObject()->userProperty().name();
    const QString text = editor->property(property.constData()).toString();
    const int row = index.row();
    // Queued, so the editor is closed before the window may show a message box.
    QMetaObject::invokeMethod(
        list_, [list = list_, row, text] { emit list->renameRequested(row, text); },
        Qt::QueuedConnection);
  }

 private:
  SampleList* list_;
};

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SampleList::SampleList(QWidget* parent) : QTableWidget(0, 2, parent) {
  setHorizontalHeaderLabels({QStringLiteral("試料名"), QStringLiteral("日付")});
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  setColumnWidth(kNameColumn, kNameColumnWidth);
  setColumnWidth(kDateColumn, kDateColumnWidth);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A name is edited after a click on the selected row, F2, or a double click (a double click on
  // the check box only toggles it: the delegate takes that click first).
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::DoubleClicked);
  setShowGrid(false);
  setWordWrap(false);
  setItemDelegateForColumn(kNameColumn, new RenameDelegate(this));
  // The selection stays visible when the list loses the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight,
                   colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);

  connect(this, &QTableWidget::itemChanged, this, &SampleList::OnItemChanged);
  connect(this, &QTableWidget::itemSelectionChanged, this, &SampleList::OnSelectionChanged);
}

void SampleList::SetRowItems(int row, const std::string& name, const std::string& dateTime) {
  auto* nameItem = new QTableWidgetItem(ToQ(name));
  nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                     Qt::ItemIsEditable);
  nameItem->setCheckState(Qt::Unchecked);
  auto* dateItem = new QTableWidgetItem(ToQ(dateTime));
  dateItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  setItem(row, kNameColumn, nameItem);
  setItem(row, kDateColumn, dateItem);
}

void SampleList::AppendRow(const std::string& name, const std::string& dateTime) {
  filling_ = true;
  const int row = rowCount();
  insertRow(row);
  SetRowItems(row, name, dateTime);
  filling_ = false;
}

void SampleList::ReplaceRows(const std::vector<SampleRecord>& samples) {
  filling_ = true;
  setUpdatesEnabled(false);
  clearSelection();
  setRowCount(0);
  setRowCount(static_cast<int>(samples.size()));
  for (int row = 0; row < static_cast<int>(samples.size()); ++row) {
    SetRowItems(row, samples[row].name, samples[row].dateTime);
  }
  setUpdatesEnabled(true);
  filling_ = false;
}

void SampleList::SetRowName(int row, const std::string& name) {
  if (QTableWidgetItem* cell = item(row, kNameColumn)) {
    filling_ = true;
    cell->setText(ToQ(name));
    filling_ = false;
  }
}

std::string SampleList::RowName(int row) const {
  const QTableWidgetItem* cell = item(row, kNameColumn);
  return cell ? cell->text().toStdString() : std::string();
}

bool SampleList::IsRowChecked(int row) const {
  const QTableWidgetItem* cell = item(row, kNameColumn);
  return cell && cell->checkState() == Qt::Checked;
}

void SampleList::SetRowChecked(int row, bool checked) {
  if (QTableWidgetItem* cell = item(row, kNameColumn)) {
    cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

void SampleList::ToggleAllChecked() {
  bool anyUnchecked = false;
  for (int row = 0; row < rowCount() && !anyUnchecked; ++row) {
    anyUnchecked = !IsRowChecked(row);
  }
  for (int row = 0; row < rowCount(); ++row) {
    SetRowChecked(row, anyUnchecked);
  }
}

void SampleList::SelectRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  setCurrentCell(row, kNameColumn, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollToItem(item(row, kNameColumn));
}

int SampleList::SelectedRow() const {
  const QList<QTableWidgetItem*> items = selectedItems();
  return items.isEmpty() ? -1 : items.front()->row();
}

void SampleList::EditRowName(int row) {
  if (QTableWidgetItem* cell = item(row, kNameColumn)) editItem(cell);
}

void SampleList::RemoveAllRows() {
  filling_ = true;
  clearSelection();
  setRowCount(0);
  filling_ = false;
}

void SampleList::ScrollToEnd() {
  if (isVisible()) {
    scrollToBottom();
  } else {
    scrollToEndWhenShown_ = true;
  }
}

void SampleList::showEvent(QShowEvent* event) {
  QTableWidget::showEvent(event);
  if (scrollToEndWhenShown_) {
    scrollToEndWhenShown_ = false;
    updateGeometries();
    scrollToBottom();
  }
}

void SampleList::OnItemChanged(QTableWidgetItem* changed) {
  if (filling_ || changed->column() != kNameColumn) return;
  // Only the check box can change an item here (names are never written by an edit).
  if (changed->row() == SelectedRow()) emit rowShown(changed->row());
}

void SampleList::OnSelectionChanged() {
  if (filling_) return;
  const int row = SelectedRow();
  if (row >= 0) emit rowShown(row);
}

}  // namespace orvane
