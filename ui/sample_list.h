// The sample list: a view over the session's sample library with one row per DataBase sample
// (name and date-time), a check box per row, single selection always shown, and in-place
// editing of the name. Rows are read from the library only when shown. The list never takes an
// edited name over itself: an edit ends in renameRequested and the session decides (the store
// renames the file first).
#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <string>
#include <utility>

#include "core/session.h"
#include "ui/whole_rows_table.h"

namespace orvane {

// The library as a table: column 0 the name with the check box, column 1 the date-time.
class SampleListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  SampleListModel(Session& session, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Takes check marks only; names change through the store.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // What the session reported. The worker appends to the library while the list shows it, so
  // the model counts the rows it has announced and takes new ones over in Sync.
  void Sync();
  void RowChanged(int row);
  void ChecksChanged();
  void Reload();

 private:
  Session& session_;
  int rows_ = 0;
};

class SampleList : public WholeRowsTableView {
  Q_OBJECT
 public:
  SampleList(Session& session, QWidget* parent = nullptr);

  SampleListModel* listModel() const { return model_; }
  int rowCount() const { return model_->rowCount(); }
  std::string RowName(int row) const;
  bool IsRowChecked(int row) const;
  void SetRowChecked(int row, bool checked);
  // Select all / deselect all (ToggleAllChecked of the session).
  void ToggleAllChecked();
  // Makes the row the selected and current row and scrolls it into view.
  void SelectRow(int row);
  // The selected row, or -1.
  int SelectedRow() const;
  // Starts the in-place edit of a row's name (as a click on the selected row's name does).
  void EditRowName(int row);
  // Opens the row's editor again with text, the cursor at its end (a refused name).
  void ResumeNameEdit(int row, const QString& text);
  // The text a resumed edit starts with, taken once by the editor of that row.
  std::optional<QString> TakeResumedText(int row);
  // Scrolls to the last row; a list not shown yet does so when it is first shown (its scroll
  // range is known only then).
  void ScrollToEnd();

 signals:
  // A row became selected, or the check box of the selected row was toggled.
  void rowShown(int row);
  // An in-place edit of a row's name ended with this text (not emitted when it was cancelled).
  void renameRequested(int row, const QString& text);
  // A name editor opened; one was closed without a name (Escape).
  void nameEditStarted();
  void nameEditCancelled();

 protected:
  void showEvent(QShowEvent* event) override;
  using WholeRowsTableView::edit;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void OnSelectionChanged();

  Session& session_;
  SampleListModel* model_;
  bool scrollToEndWhenShown_ = false;
  std::optional<std::pair<int, QString>> resumed_;  // the row and text of a resumed edit
};

}  // namespace orvane
