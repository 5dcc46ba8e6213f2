// Standards as the operator makes them in the quality-control window: from a stored sample
// (its spectrum as the colour engine computes it), from typed L*, a*, b* under one condition,
// imported from a CGATS or CxF3 file (all or none), and exported as CxF3.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "quality/qc_database.h"
#include "spectral/sample_record.h"

namespace orvane {

constexpr const char* kStandardExistsText = "同じ名前の標準色があります: ";

Standard StandardFromSample(const SampleRecord& sample, const std::string& name, const std::string& createdAt);
Standard StandardFromLab(const std::string& name, LabValues lab, ColourCondition condition, const std::string& createdAt);

struct StandardsImport {
  std::string error;                 // "" when every standard was added; else what is wrong
  std::vector<std::string> remarks;  // what the reader took differently from the file
  std::vector<std::string> added;    // the names, in the file's order
};
// Reads the whole file first; a hostile file, a name that exists already or a failed write
// adds nothing.
StandardsImport ImportStandards(QcDatabase& database, const std::filesystem::path& file, const std::string& createdAt);

// The named standards as one CxF3 file (written atomically). "" or what went wrong.
std::string ExportStandards(QcDatabase& database, const std::vector<std::string>& names,
                            const std::filesystem::path& file, const std::string& createdAt);

}  // namespace orvane
