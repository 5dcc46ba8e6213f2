// Which lines of a sample folder's DataList.csv name files of the folder: the index read in
// pieces, each piece matched against one listing of the folder while the listing is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/folder_numbers.h"

namespace orvane {

// What the first listing of the folder does besides: fills numbers when given, removes the
// temporary files killed runs left when asked (what it removes is not listed), and collects into
// unlisted, when given, the names ending in ".csv" (DataList.csv aside) that may be files and that
// no line of the index names, in the listing's order.
struct ListingChores {
  FolderNumbers* numbers = nullptr;
  bool removeTemporaryFiles = false;
  std::vector<std::string>* unlisted = nullptr;
};

// Appends to names the index lines that name an existing file of folder, in order, each file
// once (a second line naming the same file would make a delete or rename of one entry take the
// other's file) and each a plain name (see IndexLineName). True when the index holds exactly
// those lines, each ended with CR LF (a store may then append); lineEnds, when given, then tells
// where each line ends (else it is left empty).
bool KeepListedNames(const std::filesystem::path& folder, const ListingChores& chores, std::vector<std::string>& names,
                     std::vector<uint64_t>* lineEnds);

}  // namespace orvane
