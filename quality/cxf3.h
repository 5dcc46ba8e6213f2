// CxF3 files of standards and samples: the names the format uses, and the writer. What is
// written validates against the CxF3 core schema; the reader is ReadCxf3Standards
// (standard_import.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "quality/standard.h"

namespace orvane {

constexpr const char* kCxf3Namespace = "http://colorexchangeformat.com/CxF3-core";
constexpr const char* kCxfObserver2 = "2_Degree";
constexpr const char* kCxfObserver10 = "10_Degree";
// The TagCollection that carries a standard's tolerance set (other programs ignore it).
constexpr const char* kCxfToleranceTags = "ORVANE tolerance";
// The condition every exported object's ColorCIELab is given under (a L*a*b* standard's own
// condition instead).
constexpr ColourCondition kCxfLabCondition{Illuminant::D65, Observer::Deg10};
// The instrument as the geometry names it (the schema has no element for an instrument of
// this kind's geometry).
constexpr const char* kCxfInstrumentName = "ORVANE portable two-channel spectrophotometer (VIS 320-810 nm, NIR 590-1090 nm)";

// One exported object: a standard (with its tolerance set) or a sample (without).
struct CxfObject {
  const Standard* standard = nullptr;
  bool isStandard = true;
};

struct CxfFileInformation {
  std::string creator = "ORVANE";
  std::string createdAt;    // "YYYY/MM/DD HH:MM:SS"
  std::string instrument;   // named by the geometry, which the file cannot otherwise state
};

// The whole document in UTF-8.
std::string FormatCxf3(const std::vector<CxfObject>& objects, const CxfFileInformation& information);
// Written atomically (temporary file and rename). Returns 0 or an errno value.
int WriteCxf3File(const std::filesystem::path& path, const std::vector<CxfObject>& objects,
                  const CxfFileInformation& information);

// "2024/05/01 09:08:07" -> "2024-05-01T09:08:07" (xs:dateTime without a zone: local time).
std::string CxfDateTime(std::string_view programDateTime);

}  // namespace orvane
