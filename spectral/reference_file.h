// White and dark reference files (white.csv, dark.csv and files of the operator's choosing),
// the custom reference loaded from them, and the remembered paths in WhiteDarkPath.ini.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "spectral/sample_record.h"

namespace orvane {

constexpr std::string_view kWhiteReferenceHeader = "NIR_White,VIS_White";
constexpr std::string_view kDarkReferenceHeader = "NIR_Dark,VIS_Dark";
constexpr std::string_view kWhiteReferenceFileName = "white.csv";
constexpr std::string_view kDarkReferenceFileName = "dark.csv";
constexpr int kReferenceHeaderLines = 4;

// The operator's white and dark signals used instead of a sample's own.
struct CustomReference {
  PixelInts nirWhite{};
  PixelInts nirDark{};
  PixelInts visWhite{};
  PixelInts visDark{};

  bool operator==(const CustomReference&) const = default;
};

// Writes the reference file atomically (a failed write keeps the previous file): date-time,
// "温度（℃）,%.2f", "湿度（％）,%.2f", the header (a trailing line end is ignored) and 256 lines
// "NIR,VIS". Returns 0, or an errno value when it cannot be written.
int WriteReferenceFile(const std::filesystem::path& path, std::string_view dateTime,
                       float temperature, float humidity, std::string_view header,
                       const PixelInts& nir, const PixelInts& vis);

// Reads the 256 value lines after the four header lines: NIR before the first ",", VIS after
// it, by the leading-integer rule; missing lines give 0. A missing or unreadable file gives
// all 0 and returns non-zero.
int ReadReferenceFile(const std::filesystem::path& path, PixelInts& nir, PixelInts& vis);

// White arrays from the white file, dark arrays from the dark file (0 for a missing file).
CustomReference LoadCustomReference(const std::filesystem::path& whitePath,
                                    const std::filesystem::path& darkPath);

// WhiteDarkPath.ini in the program folder: section "WhiteDarkPath", keys "WhiteFilePath" and
// "DarkFilePath", UTF-8 paths.
constexpr std::string_view kReferencePathsIniName = "WhiteDarkPath.ini";
constexpr std::string_view kReferencePathsSection = "WhiteDarkPath";
constexpr std::string_view kWhitePathKey = "WhiteFilePath";
constexpr std::string_view kDarkPathKey = "DarkFilePath";

struct ReferencePaths {
  std::string white;  // UTF-8, empty when none was chosen
  std::string dark;
};

// Missing file or keys read as empty paths.
ReferencePaths ReadReferencePaths(const std::filesystem::path& programFolder);
// Writes both keys. Returns 0 or an errno value.
int SaveReferencePaths(const std::filesystem::path& programFolder, std::string_view whitePath,
                       std::string_view darkPath);

// Both chosen files exist (the custom reference may be switched on).
bool ReferenceFilesExist(const ReferencePaths& paths);

}  // namespace orvane
