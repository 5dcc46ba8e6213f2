// The DataList.csv of DataBase and of BackUp kept in step with their lists. While a file is
// known to hold exactly its list's lines (and where each ends), a store appends its line; in
// DataBase a rename or a delete copies the unchanged lines from the old file into the new one
// inside the kernel. The bytes are always those a whole rewrite would write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

// What is known of a DataList.csv whose bytes are exactly FormatDataList of its list.
struct IndexFileState {
  bool matchesList = false;
  int64_t size = 0;
  int64_t timeNs = 0;
  uint64_t inode = 0;
  std::vector<uint64_t> lineEnds;  // where each entry's line ends (after its CR LF), in list order
};

// One folder's index: the folder, its list of file names and what is known of its file.
struct FolderIndex {
  std::filesystem::path folder;
  const std::vector<std::string>& files;
  IndexFileState& known;
  std::filesystem::path file() const;
};

// A store appends its index line instead of rewriting the file from this many entries on.
constexpr size_t kAppendIndexFromEntries = 1000;

// Every write returns 0, kErrorNotCp932 or an errno value.
// After a store added the last entry of the list: one appended line when the file is known to
// hold exactly the list before it (and is large enough to be worth it), else a whole rewrite
// that creates the folder when missing. A failed append cuts the file back.
int WriteIndexAfterStore(const FolderIndex& index);
// The same after the last `added` entries were added at once (appended in one write).
int WriteIndexAfterAdding(const FolderIndex& index, size_t added);
// After files[row] was given a new name (creates the folder when missing).
int WriteIndexAfterRename(const FolderIndex& index, size_t row);
// The index without the rows doomed marks (none when empty), before the caller removes them from
// the list; a missing folder is an error. Each is atomic: a failure leaves the old file.
int WriteIndexWithout(const FolderIndex& index, const std::vector<bool>& doomed);
// Remembers the index file as exactly the list, its entries' lines ending at lineEnds.
void NoteIndexMatchesList(const FolderIndex& index, std::vector<uint64_t> lineEnds);

}  // namespace orvane
