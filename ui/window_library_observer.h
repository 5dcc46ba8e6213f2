// How the main window follows what the store did: the list learns of new, renamed and removed
// rows, a stored sample is selected and shown, every store ends with the short sound.
#pragma once

#include "store/sample_library.h"

namespace orvane {

class CORVANEDlg;

class WindowLibraryObserver : public SampleLibraryObserver {
 public:
  explicit WindowLibraryObserver(CORVANEDlg& window) : window_(window) {}

  void SampleStored(std::string_view folderName, int row) override;
  void SampleRenamed(int row) override;
  void SamplesDeleted() override;
  void SamplesAdded(int firstRow, int count) override;

 private:
  CORVANEDlg& window_;
};

}  // namespace orvane
