// The one fake SampleLibraryObserver: keeps what the store reported.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "store/sample_library.h"

namespace orvane::testing {

class RecordingLibraryObserver : public SampleLibraryObserver {
 public:
  explicit RecordingLibraryObserver(SampleLists& lists) { lists.observers.push_back(this); }
  void SampleStored(std::string_view, int row) override {
    ++stores;
    storedRow = row;
  }
  void SampleRenamed(int row) override { renamedRows.push_back(row); }
  void SamplesDeleted() override { ++deletions; }
  void SamplesAdded(int firstRow, int count) override { added.push_back({firstRow, count}); }

  int stores = 0;       // every store, also into BackUp (the window beeps for each)
  int storedRow = -1;   // the last stored sample's DataBase row, -1 for BackUp
  std::vector<int> renamedRows;
  int deletions = 0;
  std::vector<std::pair<int, int>> added;  // first row and count of each addition
};

}  // namespace orvane::testing
