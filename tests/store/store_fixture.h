// Samples with every field set to distinct, plausible values, and small helpers for reading
// the files the store writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "spectral/reflectance.h"
#include "spectral/sample_record.h"
#include "spectral/wavelength_tables.h"
#include "store/folder_numbers.h"
#include "store/sample_folders.h"
#include "store/sample_library.h"

namespace orvane::testing {

// Each array is a ramp with its own start and step, so a swapped channel, column or index changes
// the numbers a test compares. At i = 10 the vis channel holds signal 20370, white 40110 and dark
// 1010.
inline SampleRecord MakeSample(const std::string& name = "Sample1",
                               const std::string& dateTime = "2024/05/01 09:08:07") {
  SampleRecord r;
  r.dateTime = dateTime;
  r.temperature = 23.456f;
  r.humidity = 45.0f;
  r.name = name;
  r.modeText = kNormalModeText;
  for (int k = 0; k < BandCount; ++k) {
    r.bandReflectance[k] = 0.1f + 0.0123f * static_cast<float>(k);
    r.bandWhite[k] = 50000.25f + static_cast<float>(k);
    r.bandDark[k] = 900.5f + static_cast<float>(k);
    r.bandPixel[k] = 30 + 5 * k;
  }
  r.x = 0.123456f, r.y = 0.234567f, r.z = 0.345678f;
  r.lStar = 55.555f, r.aStar = -3.333f, r.bStar = 12.345f;
  r.red = 255, r.green = 7, r.blue = 128;
  for (int i = 0; i < PixelCount; ++i) {
    r.vis.wavelength[i] = DefaultVisWavelengths()[i];
    r.nir.wavelength[i] = DefaultNirWavelengths()[i];
    r.vis.signal[i] = 20000 + 37 * i;
    r.vis.white[i] = 40000 + 11 * i;
    r.vis.dark[i] = 1000 + i;
    r.nir.signal[i] = 15000 + 29 * i;
    r.nir.white[i] = 38000 + 13 * i;
    r.nir.dark[i] = 1100 + 2 * i;
  }
  // Reflectances are derived from signal, white and dark, so the loop above must have filled both
  // channels first.
  ComputePixelReflectances(r.vis);
  ComputePixelReflectances(r.nir);
  // JoinSpectra takes these two indices as arguments, so they are set before it fills the joined
  // arrays.
  r.visJoinIndex = 182;
  r.nirJoinIndex = 49;
  JoinSpectra(r.visJoinIndex, r.nirJoinIndex, r.vis.wavelength, r.vis.signal, r.vis.white, r.vis.dark,
              r.nir.wavelength, r.nir.signal, r.nir.white, r.nir.dark, r.joinedWavelength, r.joinedReflectance);
  return r;
}

// The lines of a file in UTF-8 (code page 932 on disk).
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::string bytes;
  std::vector<std::string> lines;
  // An unreadable file gives an empty list, so callers check the size before they index into it.
  if (!ReadFileBytes(path, bytes)) return lines;
  for (std::string_view line : SplitLines(bytes)) lines.push_back(Cp932ToUtf8(line));
  return lines;
}

// Bytes come back unconverted, so line ends and encoding are compared exactly, unlike with
// ReadLines.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::string bytes;
  ReadFileBytes(path, bytes);
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  WriteFileAtomic(path, bytes);
}

// Writes programFolder/folder/DataList.csv listing names (creating the folder when missing);
// 0, kErrorNotCp932 or an errno value.
inline int WriteDataList(const std::filesystem::path& programFolder, SampleFolder folder,
                         const std::vector<std::string>& names) {
  const std::filesystem::path path = SampleFolderPath(programFolder, folder);
  std::error_code ec;
  // A folder that already exists leaves ec clear. Only one level is created, so programFolder must
  // exist.
  std::filesystem::create_directory(path, ec);
  if (ec) return ec.value();
  std::string bytes;
  // Names that cannot be encoded end the call before the write, so an index already on disk stays
  // as it was.
  if (!FormatDataList(names, bytes)) return kErrorNotCp932;
  return WriteFileAtomic(path / kDataListFileName, bytes);
}

// The number a new sample of folder gets, from a fresh scan of the folder.
inline int FreshSampleNumber(const std::filesystem::path& folder) {
  FolderNumbers fresh;
  return NextSampleNumber(folder, fresh);
}

// Sets a definite state, whereas ToggleAllChecked depends on the marks already there: from {true,
// false}, passing false here unchecks both rows, while the toggle would check both.
inline void SetAllChecked(SampleLibrary& library, bool checked) {
  for (size_t row = 0; row < library.rowCount(); ++row) library.SetChecked(row, checked);
}

}  // namespace orvane::testing
