#include "core/quality_standards.h"

#include <cstring>

#include "quality/cxf3.h"
#include "quality/standard_import.h"
#include "spectral/colour_engine.h"

namespace orvane {

Standard StandardFromSample(const SampleRecord& sample, const std::string& name, const std::string& createdAt) {
  Standard standard;
  standard.name = name;
  standard.createdAt = createdAt;
  standard.colour.spectrum = EngineSpectrumOf(sample);
  return standard;
}

Standard StandardFromLab(const std::string& name, LabValues lab, ColourCondition condition, const std::string& createdAt) {
  Standard standard;
  standard.name = name;
  standard.createdAt = createdAt;
  standard.colour.lab = lab;
  standard.colour.labCondition = condition;
  standard.tolerance.conditions = {condition};
  return standard;
}

StandardsImport ImportStandards(QcDatabase& database, const std::filesystem::path& file, const std::string& createdAt) {
  StandardsImport result;
  ImportedStandards imported = ReadStandardsFile(file, createdAt);
  if (!imported.error.empty()) {
    result.error = imported.error;
    return result;
  }
  for (const Standard& s : imported.standards) {
    Standard existing;
    if (database.FindStandard(s.name, existing).ok()) {
      result.error = kStandardExistsText + s.name;
      return result;
    }
  }
  if (QcStatus status = database.AddStandards(imported.standards); !status.ok()) {
    result.error = status.message;
    return result;
  }
  result.remarks = std::move(imported.remarks);
  for (const Standard& s : imported.standards) result.added.push_back(s.name);
  return result;
}

std::string ExportStandards(QcDatabase& database, const std::vector<std::string>& names,
                            const std::filesystem::path& file, const std::string& createdAt) {
  std::vector<Standard> standards(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    if (QcStatus found = database.FindStandard(names[i], standards[i]); !found.ok()) return found.message;
  std::vector<CxfObject> objects;
  for (const Standard& s : standards) objects.push_back({&s, true});
  CxfFileInformation information;
  information.createdAt = createdAt;
  information.instrument = kCxfInstrumentName;
  if (int error = WriteCxf3File(file, objects, information); error != 0) return file.string() + ": " + std::strerror(error);
  return "";
}

}  // namespace orvane
