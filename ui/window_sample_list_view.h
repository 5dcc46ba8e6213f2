// The store's view of the sample list and the result fields, served by the main window.
#pragma once

#include "store/sample_list_view.h"

namespace orvane {

class CORVANEDlg;

class WindowSampleListView : public SampleListView {
 public:
  explicit WindowSampleListView(CORVANEDlg& window) : window_(window) {}

  int RowCount() const override;
  bool IsRowChecked(int row) const override;
  void AppendSelectedRow(const std::string& name, const std::string& dateTime) override;
  void SelectRow(int row) override;
  void SetRowName(int row, const std::string& name) override;
  void ReplaceRows(const std::vector<SampleRecord>& samples) override;
  void ShowStoredSample(int row) override;
  void ClearResultDisplay() override;
  void Beep() override;

 private:
  CORVANEDlg& window_;
};

}  // namespace orvane
