// The sample library of one program folder: the DataBase rows as the list shows them (file name
// and check mark), the BackUp file names, both folders' indexes and numbering. Read lazily: the
// start-up reads DataList.csv and one listing of each folder; a sample file is read when its row
// is shown, selected, exported or compared, and bounded caches keep the recently used records
// and list labels. Every change keeps rows, file names, index files and numbering in step and is
// reported to the observers; the library calls no view. Not locked: one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/operator_prompt.h"
#include "spectral/sample_record.h"
#include "store/database_index.h"
#include "store/folder_numbers.h"
#include "store/recent_cache.h"
#include "store/sample_folders.h"

namespace orvane {

// What the library did, for whoever shows it (the window's list, the command-line tool).
class SampleLibraryObserver {
 public:
  virtual ~SampleLibraryObserver() = default;
  // A sample was stored into folder; row is its new (last) DataBase row, -1 for BackUp.
  virtual void SampleStored(SampleFolder folder, int row) = 0;
  virtual void SampleRenamed(int row) = 0;
  // Checked rows were removed; the others keep their order, no row is checked.
  virtual void SamplesDeleted() = 0;
  // The check mark of row changed; -1: of any number of rows.
  virtual void ChecksChanged(int row) = 0;
  // Sample files that were on disk were added as the count rows from firstRow on (the last).
  virtual void SamplesAdded(int firstRow, int count) = 0;
};

// What a list row shows of a sample without reading the whole file.
struct SampleLabel {
  std::string name;
  std::string dateTime;
};
// The name and date-time lines of a sample file, as ReadSampleFile would give them (empty for a
// file it would not read); reads the head of the file only.
SampleLabel ReadSampleLabel(const std::filesystem::path& path);

// What a store did with one sample.
struct StoredSample {
  SampleFolder folder = SampleFolder::DataBase;
  // The sample file's name in the folder; also when the store failed (a file that was written
  // stays on disk unlisted: measured data is never deleted).
  std::string file;
  int row = -1;  // its DataBase row; -1 for BackUp and when not stored
  std::shared_ptr<const SampleRecord> record;  // the sample as written
  int error = 0;  // 0 when stored, else kErrorNotCp932 or an errno value: nothing was listed

  bool stored() const { return error == 0; }
  // "DataBase/Sample3.csv"
  std::string FolderFile() const { return std::string(FolderName(folder)) + "/" + file; }
};

enum class RenameOutcome {
  Unchanged,  // empty text (edit cancelled) or no such row
  Refused,    // a name CheckSampleName refuses (the message names the character), or another sample's file name
  Failed,     // the new file or the index could not be written; everything is as before
  Renamed,
};

// Records kept: the shown, compared and stored ones and a screenful around them.
constexpr size_t kCachedRecords = 64;
// Labels kept: several screens of rows.
constexpr size_t kCachedLabels = 4096;

class SampleLibrary {
 public:
  explicit SampleLibrary(std::filesystem::path programFolder);
  SampleLibrary(const SampleLibrary&) = delete;
  SampleLibrary& operator=(const SampleLibrary&) = delete;

  const std::filesystem::path& programFolder() const { return programFolder_; }
  std::filesystem::path FolderPath(SampleFolder folder) const { return SampleFolderPath(programFolder_, folder); }

  // The observer must outlive the library.
  void AddObserver(SampleLibraryObserver& observer);

  // Start-up (replaces whatever was loaded; no observer is told). First removes the temporary
  // files that killed runs left in the program folder, DataBase, BackUp and nm; DataBase is
  // created when missing. Index lines that name no existing file, name it a second time, hold a
  // path, a NUL byte or bytes that are not code page 932, or name DataList.csv itself are
  // dropped from the lists (they stay in the file until the next rewrite); the index is read in
  // pieces. One listing of each folder answers existence and fills the numbering; no sample
  // file is read.
  void Load();

  // --- the DataBase rows, in list order ---------------------------------------------------
  // Reads fill the caches, so even the const ones are for one thread at a time.
  size_t rowCount() const { return dataBase_.files.size(); }
  // The record of a row, read from its file when not cached. A vanished, unreadable or
  // oversized file gives an empty record (its entry and file stay).
  std::shared_ptr<const SampleRecord> SampleAt(size_t row) const;
  // The name and date-time of a row; reads the head of the file only.
  const SampleLabel& LabelAt(size_t row) const;
  bool IsChecked(size_t row) const { return row < checked_.size() && checked_[row]; }
  bool AnyChecked() const;
  // The checked rows' records in list order (read as needed).
  std::vector<std::shared_ptr<const SampleRecord>> CheckedSamples() const;
  // Sets one row's check mark (no such row: nothing happens).
  void SetChecked(size_t row, bool checked);
  // Select all / deselect all: checks every row when at least one is unchecked, otherwise
  // unchecks every row.
  void ToggleAllChecked();

  // --- both folders ---------------------------------------------------------------------
  // The file names of the folder's list, in list order (DataBase: one per row).
  const std::vector<std::string>& files(SampleFolder folder) const { return Of(folder).files; }
  // What is known of the folder's DataList.csv.
  const IndexFileState& index(SampleFolder folder) const { return Of(folder).index; }
  // The number the next sample of the folder gets.
  int NextSampleNumber(SampleFolder folder);
  // The ".csv" names of DataBase's start-up listing that its index did not name and that have
  // not been added since (AddListedAtEnd), in the listing's order.
  const std::vector<std::string>& unlistedFiles() const { return unlisted_; }

  // --- changes --------------------------------------------------------------------------
  // Names sample "Sample<n>" with the folder's next free number and stores it: its file first,
  // then the index line that names it. A file whose index line could not be written is a
  // failed store too (the list would lose it at the next start): nothing is listed and no
  // observer is told then, and the file stays on disk. Every stored sample is reported
  // (SampleStored); a DataBase sample becomes the last row.
  StoredSample Add(SampleFolder folder, SampleRecord sample);
  // Renames the sample of row to editedText with its look-alikes converted (CheckSampleName: the
  // name stored and shown is the converted one). The new file and the index are written before
  // the old file is removed; a failure undoes the rename and tells the operator which file was
  // not written and why. A new file name that another file of DataBase already has is refused,
  // never overwritten.
  RenameOutcome Rename(int row, const std::string& editedText, OperatorPrompt& prompt);
  // Asks, then removes the checked rows' samples, files and index lines. The index is
  // rewritten whatever the answer (but not when no row is checked), and before any file is
  // removed: when it cannot be written nothing is removed and the operator is told why.
  // Returns the number of samples removed.
  int DeleteChecked(OperatorPrompt& prompt);
  // Lists files of DataBase that are on disk as the last rows, unchecked, in the order given, and
  // their lines at the end of its DataList.csv (appended in one write to a long index known to be
  // unchanged, else rewritten through a temporary file); observers hear SamplesAdded. Returns 0,
  // or kErrorNotCp932 or an errno value when the index could not be written: nothing changed then.
  int AddListedAtEnd(const std::vector<std::string>& files);

 private:
  struct Folder {
    std::vector<std::string> files;
    FolderNumbers numbers;
    IndexFileState index;
  };
  Folder& Of(SampleFolder folder) { return folder == SampleFolder::DataBase ? dataBase_ : backUp_; }
  const Folder& Of(SampleFolder folder) const { return folder == SampleFolder::DataBase ? dataBase_ : backUp_; }
  FolderIndex IndexOf(SampleFolder folder) { return {FolderPath(folder), Of(folder).files, Of(folder).index}; }
  void LoadFolder(SampleFolder folder);
  // Caches the record and its label; returns the cached record.
  const std::shared_ptr<const SampleRecord>& Remember(const std::string& file,
                                                      std::shared_ptr<const SampleRecord> record) const;
  void Forget(const std::string& file) const;
  template <typename Call>
  void TellObservers(Call call) const {
    for (SampleLibraryObserver* observer : observers_) call(*observer);
  }

  std::filesystem::path programFolder_;
  Folder dataBase_;
  Folder backUp_;
  // Invariant: one mark per DataBase row (dataBase_.files), in the same order.
  std::vector<bool> checked_;
  std::vector<std::string> unlisted_;
  mutable RecentCache<std::shared_ptr<const SampleRecord>> records_{kCachedRecords};
  mutable RecentCache<SampleLabel> labels_{kCachedLabels};
  std::vector<SampleLibraryObserver*> observers_;
};

}  // namespace orvane
