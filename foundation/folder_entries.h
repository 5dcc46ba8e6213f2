// The entries of a folder read many to a system call: a folder of a million files is listed in
// a few hundred reads instead of tens of thousands, and by several readers at once where the file
// system's positions allow it.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace orvane {

using FolderEntryCallback = std::function<void(std::string_view name, unsigned char type)>;

// Calls onEntry(name, type) for every entry but "." and "..", in the order the file system gives;
// type is a DT_ value of <dirent.h> (DT_UNKNOWN where the file system does not tell). False when
// the folder cannot be opened or read to its end. A large ext4 folder is read in parts at once.
bool ForEachFolderEntry(const std::filesystem::path& folder, const FolderEntryCallback& onEntry);

// The same with the positions split among `readers` readers at once (1: one reader); the entries
// and their order are those one reader gives. Falls back to one reader where the positions turn
// out not to be ordered.
bool ForEachFolderEntryReadBy(const std::filesystem::path& folder, unsigned readers,
                              const FolderEntryCallback& onEntry);

}  // namespace orvane
