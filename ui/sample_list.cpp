#include "ui/sample_list.h"

#include <QHeaderView>
#include <QMetaProperty>
#include <QStyle>
#include <QStyledItemDelegate>

namespace orvane {

namespace {

constexpr int kNameColumn = 0;
constexpr int kDateColumn = 1;
// The date column is as wide as a date-time text needs in the list's font; the name column
// takes the rest of the list's width (fixed widths of 80 and 120 pixels, made for a narrower
// font, cut every name from "Sample10" on to "Sampl…").
constexpr const char* kWidestDateTime = "0000/00/00 00:00:00";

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
  const int cellPadding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(kDateColumn, QHeaderView::Fixed);
  setColumnWidth(kDateColumn,
                 fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestDateTime)) + cellPadding + 2);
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
  nameItem->setToolTip(ToQ(name));  // the whole name, also when the column cuts it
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
    cell->setToolTip(ToQ(name));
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
