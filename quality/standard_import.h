// Standards read from other programs' files: CGATS text (.ti3 and print data sets among them)
// and CxF3. Files are outside input: anything wrong refuses the whole file with a message that
// names it and what is wrong, the readers' time and memory are bounded by the file's size,
// and nothing is returned then.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "quality/standard.h"

namespace orvane {

// A larger file is refused before it is read (a thousand standards take about 1 MB).
constexpr size_t kMaxStandardsFileBytes = size_t{32} << 20;
constexpr size_t kMaxImportedStandards = 100000;

struct ImportedStandards {
  std::vector<Standard> standards;  // each with the default tolerance set unless the file gave one
  std::vector<std::string> remarks;  // what the reader took differently from the file ("TL84 taken as F11")
  std::string error;                 // "" when the file was read; else "FILE: what is wrong"
};

// The illuminant of a file's name for it; TL84 is taken as F11 with a remark. nullopt for
// one the colour engine does not have.
std::optional<Illuminant> ImportedIlluminant(std::string_view name, std::vector<std::string>& remarks);

// Contents of a CGATS file; fileName only names it in messages. createdAt is given to every
// standard (CGATS carries no creation time per set).
ImportedStandards ReadCgatsStandards(std::string_view bytes, std::string_view fileName, const std::string& createdAt);
// Contents of a CxF3 file (XML without a DTD; no network, no entities).
ImportedStandards ReadCxf3Standards(std::string_view bytes, std::string_view fileName, const std::string& createdAt);
// Reads the file and takes CxF3 when it starts with "<" (after a byte-order mark and white
// space), CGATS otherwise.
ImportedStandards ReadStandardsFile(const std::filesystem::path& path, const std::string& createdAt);

}  // namespace orvane
