// The sample list (control 1036): one row per DataBase sample with its name and date-time,
// a check box per row, single selection always shown, and in-place editing of the name.
// The list never takes an edited name over itself: an edit ends in renameRequested and the
// window decides (the store renames the file first).
#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

#include "spectral/sample_record.h"

namespace orvane {

class SampleList : public QTableWidget {
  Q_OBJECT
 public:
  explicit SampleList(QWidget* parent = nullptr);

  // Appends an unchecked row.
  void AppendRow(const std::string& name, const std::string& dateTime);
  // Replaces every row by one unchecked row per sample; no row is selected.
  void ReplaceRows(const std::vector<SampleRecord>& samples);
  void SetRowName(int row, const std::string& name);
  std::string RowName(int row) const;
  bool IsRowChecked(int row) const;
  void SetRowChecked(int row, bool checked);
  // Select all / deselect all: checks every row when at least one is unchecked, otherwise
  // unchecks every row (also when the list is empty).
  void ToggleAllChecked();
  // Makes the row the selected and current row and scrolls it into view.
  void SelectRow(int row);
  // The selected row, or -1.
  int SelectedRow() const;
  // Starts the in-place edit of a row's name (as a click on the selected row's name does).
  void EditRowName(int row);
  void RemoveAllRows();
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
  void SetRowItems(int row, const std::string& name, const std::string& dateTime);
  void OnItemChanged(QTableWidgetItem* item);
  void OnSelectionChanged();

  bool filling_ = false;
  bool scrollToEndWhenShown_ = false;
};

}  // namespace orvane
