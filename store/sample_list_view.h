// What the store needs of the sample list control and the result fields. The window
// implements it with its list widget; MemorySampleListView serves the command-line tool and
// tests.
#pragma once

#include <string>
#include <vector>

#include "spectral/sample_record.h"

namespace orvane {

class SampleListView {
 public:
  virtual ~SampleListView() = default;

  virtual int RowCount() const = 0;
  virtual bool IsRowChecked(int row) const = 0;
  // Appends a row (name in column 0, date-time in column 1) with its check box cleared,
  // makes it the selected and focused row (running the list's selection rule) and scrolls
  // the list to its end.
  virtual void AppendSelectedRow(const std::string& name, const std::string& dateTime) = 0;
  // Makes row the selected and focused row (running the selection rule).
  virtual void SelectRow(int row) = 0;
  virtual void SetRowName(int row, const std::string& name) = 0;
  // Replaces every row by one per sample, check boxes cleared, no row selected.
  virtual void ReplaceRows(const std::vector<SampleRecord>& samples) = 0;
  // Shows sample row in the result fields with its own (stored) white and dark.
  virtual void ShowStoredSample(int row) = 0;
  // Empties the result fields and repaints.
  virtual void ClearResultDisplay() = 0;
  // The short sound that ends a store.
  virtual void Beep() {}
};

// A list kept in memory: rows, check marks, the selected row and the last shown row.
class MemorySampleListView : public SampleListView {
 public:
  struct Row {
    std::string name;
    std::string dateTime;
    bool checked = false;
  };

  int RowCount() const override { return static_cast<int>(rows.size()); }
  bool IsRowChecked(int row) const override { return rows.at(static_cast<size_t>(row)).checked; }
  void AppendSelectedRow(const std::string& name, const std::string& dateTime) override {
    rows.push_back({name, dateTime, false});
    selectedRow = RowCount() - 1;
  }
  void SelectRow(int row) override { selectedRow = row; }
  void SetRowName(int row, const std::string& name) override { rows.at(static_cast<size_t>(row)).name = name; }
  void ReplaceRows(const std::vector<SampleRecord>& samples) override {
    rows.clear();
    for (const SampleRecord& s : samples) rows.push_back({s.name, s.dateTime, false});
    selectedRow = -1;
  }
  void ShowStoredSample(int row) override { shownRow = row; }
  void ClearResultDisplay() override {
    shownRow = -1;
    resultCleared = true;
  }
  void Beep() override { ++beeps; }

  std::vector<Row> rows;
  int selectedRow = -1;
  int shownRow = -1;
  bool resultCleared = false;
  int beeps = 0;
};

}  // namespace orvane
