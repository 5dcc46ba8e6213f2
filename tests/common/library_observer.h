// The one fake SampleLibraryObserver: keeps what the library reported.
#pragma once

#include <utility>
#include <vector>

#include "store/sample_library.h"

namespace orvane::testing {

class RecordingLibraryObserver : public SampleLibraryObserver {
 public:
  explicit RecordingLibraryObserver(SampleLibrary& library) { library.AddObserver(*this); }
  void SampleStored(SampleFolder, int row) override {
    ++stores;
    storedRow = row;
  }
  void SampleRenamed(int row) override { renamedRows.push_back(row); }
  void SamplesDeleted() override { ++deletions; }
  void ChecksChanged(int row) override { checkedRows.push_back(row); }
  void SamplesAdded(int firstRow, int count) override { added.push_back({firstRow, count}); }

  int stores = 0;       // every store, also into BackUp (the window beeps for each)
  int storedRow = -1;   // the last stored sample's DataBase row, -1 for BackUp
  std::vector<int> renamedRows;
  int deletions = 0;
  std::vector<int> checkedRows;  // each ChecksChanged, -1 for any rows
  std::vector<std::pair<int, int>> added;  // first row and count of each addition
};

}  // namespace orvane::testing
