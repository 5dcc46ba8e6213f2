#include "ui/sample_list.h"
#include "ui/program_translation.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "foundation/text_io.h"

namespace orvane {

namespace {

constexpr int kNameColumn = 0;
constexpr int kDateColumn = 1;
constexpr int kColumns = 2;
// The date column is as wide as a date-time text needs in the list's font; the name column
// takes the rest of the list's width (fixed widths of 80 and 120 pixels, made for a narrower
// font, cut every name from "Sample10" on to "Sampl…").
constexpr const char* kWidestDateTime = "0000/00/00 00:00:00";

// Hands the edited name to the list's renameRequested instead of writing it into the model.
class RenameDelegate : public QStyledItemDelegate {
 public:
  RenameDelegate(SampleList* list) : QStyledItemDelegate(list), list_(list) {}

  // Characters code page 932 cannot keep but holds a look-alike of become it as they are typed,
  // so the name the editor shows is the name stored.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      connect(line, &QLineEdit::textEdited, line, [line](const QString& typed) {
        const QString converted = QString::fromStdString(ReplaceCp932LookAlikes(typed.toStdString()));
        if (converted == typed) return;
        const int cursor = line->cursorPosition();
        line->setText(converted);
        line->setCursorPosition(std::min<int>(cursor, converted.size()));
      });
    }
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const std::optional<QString> resumed = list_->TakeResumedText(index.row());
    if (!line || !resumed) return QStyledItemDelegate::setEditorData(editor, index);
    line->setText(*resumed);
  }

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

SampleListModel::SampleListModel(Session& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session) {}

int SampleListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SampleListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant SampleListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const size_t row = static_cast<size_t>(index.row());
  if (index.column() == kNameColumn && role == Qt::CheckStateRole)
    return session_.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
  if (role == Qt::ToolTipRole && index.column() != kNameColumn) return {};
  const SampleLabel label = session_.LabelOf(row);
  // The tool tip is the whole name, also when the column cuts it.
  return ToQ(index.column() == kNameColumn ? label.name : label.dateTime);
}

QVariant SampleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == kNameColumn ? Translated("試料名") : Translated("日付");
}

Qt::ItemFlags SampleListModel::flags(const QModelIndex& index) const {
  if (index.column() == kNameColumn)
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool SampleListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != kNameColumn || index.row() >= rowCount()) return false;
  session_.SetChecked(static_cast<size_t>(index.row()), value.toInt() == Qt::Checked);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

// The library has changed already; the view only learns of it.
void SampleListModel::Sync() {
  const int count = static_cast<int>(session_.sampleCount());
  if (count < rows_) {
    Reload();
  } else if (count > rows_) {
    beginInsertRows(QModelIndex(), rows_, count - 1);
    rows_ = count;
    endInsertRows();
  }
}

void SampleListModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, kColumns - 1)); }

void SampleListModel::ChecksChanged() {
  if (rowCount() > 0) emit dataChanged(index(0, kNameColumn), index(rowCount() - 1, kNameColumn), {Qt::CheckStateRole});
}

void SampleListModel::Reload() {
  beginResetModel();
  rows_ = static_cast<int>(session_.sampleCount());
  endResetModel();
}

SampleList::SampleList(Session& session, QWidget* parent)
    : WholeRowsTableView(parent), session_(session), model_(new SampleListModel(session, this)) {
  setModel(model_);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setHighlightSections(false);
  const int cellPadding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(kDateColumn, QHeaderView::Fixed);
  setColumnWidth(kDateColumn,
                 fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestDateTime)) + cellPadding + 2);
  verticalHeader()->hide();
  // One height for every row: the view never asks a million rows for their size.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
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

  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &SampleList::OnSelectionChanged);
  connect(model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            // Only the check box of the selected row shows it again.
            const int row = SelectedRow();
            if (roles == QList<int>{Qt::CheckStateRole} && from == to && from.row() == row) emit rowShown(row);
          });
}

std::string SampleList::RowName(int row) const {
  return model_->data(model_->index(row, kNameColumn), Qt::DisplayRole).toString().toStdString();
}

bool SampleList::IsRowChecked(int row) const {
  return row >= 0 && row < rowCount() && session_.IsChecked(static_cast<size_t>(row));
}

void SampleList::SetRowChecked(int row, bool checked) {
  model_->setData(model_->index(row, kNameColumn), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void SampleList::ToggleAllChecked() {
  session_.ToggleAllChecked();
  model_->ChecksChanged();
}

void SampleList::SelectRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  const QModelIndex cell = model_->index(row, kNameColumn);
  selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(cell);
}

int SampleList::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void SampleList::EditRowName(int row) { edit(model_->index(row, kNameColumn)); }

void SampleList::ResumeNameEdit(int row, const QString& text) {
  if (row < 0 || row >= rowCount()) return;
  resumed_ = std::make_pair(row, text);
  setFocus(Qt::OtherFocusReason);
  EditRowName(row);
  resumed_.reset();
  for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>()) {
    if (editor->isHidden()) continue;  // a closed editor waiting to be deleted
    editor->deselect();
    editor->setCursorPosition(static_cast<int>(editor->text().size()));
  }
}

std::optional<QString> SampleList::TakeResumedText(int row) {
  if (!resumed_ || resumed_->first != row) return std::nullopt;
  return std::exchange(resumed_, std::nullopt)->second;
}

bool SampleList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool wasEditing = state() == EditingState;
  const bool opened = WholeRowsTableView::edit(index, trigger, event);
  if (opened && !wasEditing && state() == EditingState) emit nameEditStarted();
  return opened;
}

void SampleList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  WholeRowsTableView::closeEditor(editor, hint);
  // Any other end hands the name on (renameRequested), which ends the edit.
  if (hint == QAbstractItemDelegate::RevertModelCache) emit nameEditCancelled();
}

void SampleList::ScrollToEnd() {
  if (isVisible()) {
    scrollToBottom();
  } else {
    scrollToEndWhenShown_ = true;
  }
}

void SampleList::showEvent(QShowEvent* event) {
  WholeRowsTableView::showEvent(event);
  if (scrollToEndWhenShown_) {
    scrollToEndWhenShown_ = false;
    updateGeometries();
    scrollToBottom();
  }
}

void SampleList::OnSelectionChanged() {
  const int row = SelectedRow();
  if (row >= 0) emit rowShown(row);
}

}  // namespace orvane
