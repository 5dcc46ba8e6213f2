/*
 * Writes a white or dark reference as a short text file, reads it back, and keeps the two chosen
 * file paths in an ini file. The writer puts four lines ahead of the value pairs and the reader
 * skips kReferenceHeaderLines, so the two must change together. Reading is lenient: a value that
 * cannot be read stays 0, which CustomBandReflectance takes at a band pixel as the cue to use the
 * sample's own value.
 */
#include "spectral/reference_file.h"

#include <cstdint>
#include <system_error>

#include "foundation/ini_file.h"
#include "foundation/text_io.h"

namespace orvane {
namespace {

// A line end left on the header would add a fifth line to the file and shift the value pairs by
// one for ReadReferenceFile.
std::string_view WithoutLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The leading integer of a field, held to the signed 32-bit range.
int32_t ParseInt32Prefix(std::string_view text) {
  // Where long has 64 bits, 3000000000 becomes 2147483647 here instead of wrapping in the cast.
  long value = ParseLongPrefix(text);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

int WriteReferenceFile(const std::filesystem::path& path, std::string_view dateTime,
                       float temperature, float humidity, std::string_view header,
                       const PixelInts& nir, const PixelInts& vis) {
  Cp932TextWriter writer;
  writer.Line(dateTime);
  writer.Line("温度（℃）," + FormatC("%.2f", static_cast<double>(temperature)));
  writer.Line("湿度（％）," + FormatC("%.2f", static_cast<double>(humidity)));
  writer.Line(WithoutLineEnd(header));
  for (int i = 0; i < PixelCount; ++i) writer.FormatLine("%ld,%ld", long{nir[i]}, long{vis[i]});
  return writer.WriteTo(path);
}

int ReadReferenceFile(const std::filesystem::path& path, PixelInts& nir, PixelInts& vis) {
  // Cleared before the file is opened, so a failed read or a short file leaves zeros, not the
  // previous reference.
  nir.fill(0);
  vis.fill(0);
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return 1;
  std::vector<std::string_view> lines = SplitLines(bytes);
  for (int i = 0; i < PixelCount; ++i) {
    size_t n = kReferenceHeaderLines + static_cast<size_t>(i);
    if (n >= lines.size()) break;
    std::string_view line = lines[n];
    size_t comma = line.find(',');
    // Without a comma the whole line is the NIR field: "120,-5" gives 120 and -5, "120" gives 120
    // and 0.
    nir[i] = ParseInt32Prefix(line.substr(0, comma));
    vis[i] = comma == std::string_view::npos
                 ? 0
                 : ParseInt32Prefix(line.substr(comma + 1));
  }
  return 0;
}

CustomReference LoadCustomReference(const std::filesystem::path& whitePath,
                                    const std::filesystem::path& darkPath) {
  CustomReference reference;
  ReadReferenceFile(whitePath, reference.nirWhite, reference.visWhite);
  ReadReferenceFile(darkPath, reference.nirDark, reference.visDark);
  return reference;
}

ReferencePaths ReadReferencePaths(const std::filesystem::path& programFolder) {
  std::filesystem::path ini = programFolder / kReferencePathsIniName;
  return {ReadIniString(ini, kReferencePathsSection, kWhitePathKey, ""),
          ReadIniString(ini, kReferencePathsSection, kDarkPathKey, "")};
}

int SaveReferencePaths(const std::filesystem::path& programFolder, std::string_view whitePath,
                       std::string_view darkPath) {
  std::filesystem::path ini = programFolder / kReferencePathsIniName;
  // White goes first; if the dark write then fails, the new white path is already stored.
  int result = WriteIniValue(ini, kReferencePathsSection, kWhitePathKey, whitePath);
  if (result != 0) return result;
  return WriteIniValue(ini, kReferencePathsSection, kDarkPathKey, darkPath);
}

bool ReferenceFilesExist(const ReferencePaths& paths) {
  return FileExists(paths.white) && FileExists(paths.dark);
}

}  // namespace orvane
