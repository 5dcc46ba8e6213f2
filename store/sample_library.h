// The DataBase samples as the list shows them, read lazily: the start-up reads DataList.csv and
// one listing of the folder; a sample file is read when its row is shown, selected, exported or
// compared, and a bounded cache keeps the recently used records and list labels. The store
// reports what it did to observers; it calls no view.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "spectral/sample_record.h"
#include "store/database_index.h"

namespace orvane {

// What the store did, for whoever shows the library (the window's list, the command-line tool).
class SampleLibraryObserver {
 public:
  virtual ~SampleLibraryObserver() = default;
  // A sample was stored into folderName; row is its new (last) DataBase row, -1 for BackUp.
  virtual void SampleStored(std::string_view folderName, int row) = 0;
  virtual void SampleRenamed(int row) = 0;
  // Checked rows were removed; the others keep their order, no row is checked.
  virtual void SamplesDeleted() = 0;
  // Sample files that were on disk were added as the count rows from firstRow on (the last).
  virtual void SamplesAdded(int firstRow, int count) = 0;
};

// What a list row shows of a sample without reading the whole file.
struct SampleLabel {
  std::string name;
  std::string dateTime;
};

// The most recently used values by file name, at most capacity of them.
template <typename Value>
class RecentCache {
 public:
  explicit RecentCache(size_t capacity) : capacity_(capacity) {}
  const Value* Find(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->second;
  }
  const Value& Put(const std::string& key, Value value) {
    Erase(key);
    order_.emplace_front(key, std::move(value));
    index_[key] = order_.begin();
    if (order_.size() > capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }
  void Erase(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    order_.erase(found->second);
    index_.erase(found);
  }

 private:
  using Entry = std::pair<std::string, Value>;
  size_t capacity_;
  std::list<Entry> order_;
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

// Records kept: the shown, compared and stored ones and a screenful around them.
constexpr size_t kCachedRecords = 64;
// Labels kept: several screens of rows.
constexpr size_t kCachedLabels = 4096;

// The sample numbers the files of one folder block, kept between stores and rescanned only when
// the folder's modification time shows a change this program did not make.
struct FolderNumbers {
  std::vector<uint16_t> blocking;  // files per number; index 0 is never a number
  int64_t folderTimeNs = -1;       // the folder's modification time when last known
};

// The DataBase rows (file name and check mark, in list order), the BackUp file names and what
// is remembered of the folders. Invariant: dataBaseFiles and checked have one length and one
// order; every operation that adds or removes a DataBase sample changes both and tells the
// observers.
struct SampleLists {
  std::filesystem::path programFolder;
  std::vector<std::string> dataBaseFiles;
  std::vector<bool> checked;
  std::vector<std::string> backUpFiles;
  // Names of DataBase entries ending in ".csv" that DataList.csv did not name when it was loaded
  // (FindUnlistedSamples tells which are samples).
  std::vector<std::string> unlistedDataBaseNames;
  FolderNumbers dataBaseNumbers;
  FolderNumbers backUpNumbers;
  IndexFileState dataBaseIndex;
  IndexFileState backUpIndex;
  RecentCache<std::shared_ptr<const SampleRecord>> records{kCachedRecords};
  RecentCache<SampleLabel> labels{kCachedLabels};
  std::vector<SampleLibraryObserver*> observers;
};

// The record of a DataBase row, read from its file when not cached. A vanished, unreadable or
// oversized file gives an empty record (its entry and file stay).
std::shared_ptr<const SampleRecord> SampleAt(SampleLists& lists, size_t row);
// The name and date-time of a row; reads the head of the file only.
const SampleLabel& LabelAt(SampleLists& lists, size_t row);
// The name and date-time lines of a sample file, as ReadSampleFile would give them (empty for a
// file it would not read).
SampleLabel ReadSampleLabel(const std::filesystem::path& path);
// Puts a record just written under fileName into the caches.
void RememberSample(SampleLists& lists, const std::string& fileName, SampleRecord record);
void ForgetSample(SampleLists& lists, const std::string& fileName);

// The checked rows' records in list order (read as needed).
std::vector<std::shared_ptr<const SampleRecord>> CheckedSamples(SampleLists& lists);
bool AnyChecked(const SampleLists& lists);
// Select all / deselect all: checks every row when at least one is unchecked, otherwise unchecks
// every row.
void ToggleAllChecked(SampleLists& lists);

// The smallest n >= 1 that no entry of folder blocks; scans the folder only when it changed
// behind the program's back (or was never scanned).
int NextSampleNumber(const std::filesystem::path& folder, FolderNumbers& numbers);
// The folder's modification time as FolderNumbers keeps it; -1 when it cannot be read.
int64_t FolderTimeNs(const std::filesystem::path& folder);
// Counts the numbers the count names block (while a listing of the folder is read).
void CountBlockedNumbers(FolderNumbers& numbers, const std::string_view* fileNames, size_t count);
// This program added or removed a file of the folder (and so changed its modification time).
void NoteFileAdded(const std::filesystem::path& folder, FolderNumbers& numbers, std::string_view fileName);
void NoteFileRemoved(const std::filesystem::path& folder, FolderNumbers& numbers, std::string_view fileName);

}  // namespace orvane
