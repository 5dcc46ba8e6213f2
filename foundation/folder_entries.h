// The entries of a folder read many to a system call: a folder of a million files is listed in
// a few hundred reads instead of tens of thousands, and by several readers at once where the file
// system's positions allow it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// Entries as one reader got them.
class FolderEntryBatch {
 public:
  void Add(std::string_view name, unsigned char type) {
    bytes_.append(name).push_back('\0');
    bytes_.push_back(static_cast<char>(type));
  }
  bool empty() const { return bytes_.empty(); }
  // Empties the batch but keeps its memory (unless it was moved from).
  void Clear() { bytes_.clear(); }
  void Reserve(size_t bytes) { bytes_.reserve(bytes); }
  size_t bytes() const { return bytes_.size(); }
  // Calls onEntry(name, type) for each entry in the order read.
  template <typename OnEntry>
  void ForEach(OnEntry onEntry) const {
    for (size_t at = 0; at < bytes_.size();) {
      const std::string_view name(bytes_.c_str() + at);
      const auto type = static_cast<unsigned char>(bytes_[at + name.size() + 1]);
      at += name.size() + 2;
      onEntry(name, type);
    }
  }

 private:
  std::string bytes_;  // each entry's name, a NUL and its type byte
};

using FolderEntryCallback = std::function<void(std::string_view name, unsigned char type)>;
// reader is in [0, readers); batch may be kept (moved from).
using FolderBatchCallback = std::function<void(unsigned reader, FolderEntryBatch& batch)>;

// How many readers ReadFolderEntriesAtOnce uses for folder: several for a large ext4 folder,
// else 1.
unsigned FolderReadersFor(const std::filesystem::path& folder);

// Reads every entry but "." and ".." with `readers` readers at once, each handing what it read
// to onBatch on its own thread as it goes: calls for one reader come one after another, calls
// for different readers run at the same time. Types are DT_ values of <dirent.h> (DT_UNKNOWN
// where the file system does not tell). Should the positions turn out not to be ordered,
// onRestart() is called once no reader runs and every entry is then handed over again by
// reader 0 alone. False when the folder cannot be opened or read to its end.
bool ReadFolderEntriesAtOnce(const std::filesystem::path& folder, unsigned readers,
                             const FolderBatchCallback& onBatch, const std::function<void()>& onRestart);

// Calls onEntry(name, type) for every entry but "." and "..", on the calling thread, in the
// order one reader gets them from the file system; `readers` as above (FolderReadersFor when
// not given). False when the folder cannot be opened or read to its end.
bool ForEachFolderEntryReadBy(const std::filesystem::path& folder, unsigned readers,
                              const FolderEntryCallback& onEntry);
bool ForEachFolderEntry(const std::filesystem::path& folder, const FolderEntryCallback& onEntry);

}  // namespace orvane
