// The entries of a folder read many to a system call: a folder of a million files is listed in
// a few hundred reads instead of tens of thousands.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace orvane {

// Calls onEntry(name, type) for every entry but "." and "..", in the order the file system gives;
// type is a DT_ value of <dirent.h> (DT_UNKNOWN where the file system does not tell). False when
// the folder cannot be opened or read to its end.
bool ForEachFolderEntry(const std::filesystem::path& folder,
                        const std::function<void(std::string_view name, unsigned char type)>& onEntry);

}  // namespace orvane
