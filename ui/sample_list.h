// The sample list (control 1036): a view over the sample library with one row per DataBase
// sample (name and date-time), a check box per row, single selection always shown, and in-place
// editing of the name. Rows are read from the library only when shown. The list never takes an
// edited name over itself: an edit ends in renameRequested and the window decides (the store
// renames the file first).
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <string>

#include "store/sample_library.h"

namespace orvane {

// The library as a table: column 0 the name with the check box, column 1 the date-time.
class SampleListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  SampleListModel(SampleLibrary& library, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Takes check marks only (through the library); names change through the store.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // What the library reported.
  void RowAppended(int row);
  void RowChanged(int row);
  void ChecksChanged(int row);  // -1: any rows
  void Reload();

 private:
  SampleLibrary& library_;
};

class SampleList : public QTableView {
  Q_OBJECT
 public:
  SampleList(SampleLibrary& library, QWidget* parent = nullptr);

  SampleListModel* listModel() const { return model_; }
  int rowCount() const { return model_->rowCount(); }
  std::string RowName(int row) const;
  bool IsRowChecked(int row) const;
  void SetRowChecked(int row, bool checked);
  // Select all / deselect all (ToggleAllChecked of the library).
  void ToggleAllChecked();
  // Makes the row the selected and current row and scrolls it into view.
  void SelectRow(int row);
  // The selected row, or -1.
  int SelectedRow() const;
  // Starts the in-place edit of a row's name (as a click on the selected row's name does).
  void EditRowName(int row);
  // Scrolls to the last row; a list not shown yet does so when it is first shown (its scroll
  // range is known only then).
  void ScrollToEnd();

 signals:
  // A row became selected, or the check box of the selected row was toggled.
  void rowShown(int row);
  // An in-place edit of a row's name ended with this text (not emitted when it was cancelled).
  void renameRequested(int row, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnSelectionChanged();

  SampleLibrary& library_;
  SampleListModel* model_;
  bool scrollToEndWhenShown_ = false;
};

}  // namespace orvane
