// The numbering of new samples: which numbers the files of a folder block, kept between stores
// and rescanned only when the folder's modification time shows a change this program did not
// make.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace orvane {

struct FolderNumbers {
  std::vector<uint16_t> blocking;  // files per number; index 0 is never a number
  int64_t folderTimeNs = -1;       // the folder's modification time when last known
};

// The number of a file named "...Sample<n>.csv" (any case), 0 for any other name.
long SampleNumberOfFileName(std::string_view fileName);
// The smallest n >= 1 that no entry of folder blocks; scans the folder only when it changed
// behind the program's back (or was never scanned). Names of other samples (renamed) free their
// numbers; deleted files free theirs.
int NextSampleNumber(const std::filesystem::path& folder, FolderNumbers& numbers);
// The folder's modification time as FolderNumbers keeps it; -1 when it cannot be read.
int64_t FolderTimeNs(const std::filesystem::path& folder);
// Counts the numbers the count names block (while a listing of the folder is read).
void CountBlockedNumbers(FolderNumbers& numbers, const std::string_view* fileNames, size_t count);
// This program added or removed a file of the folder (and so changed its modification time).
void NoteFileAdded(const std::filesystem::path& folder, FolderNumbers& numbers, std::string_view fileName);
void NoteFileRemoved(const std::filesystem::path& folder, FolderNumbers& numbers, std::string_view fileName);

}  // namespace orvane
