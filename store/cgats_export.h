// Export of samples as a CGATS .ti3 file for colour-management tools: per sample its name,
// R G B (0..100), X Y Z (Y = 100 for a perfect reflector) and the reflectance spectrum in
// percent of a perfect reflector at 10 nm from 380 to 730 nm.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "spectral/sample_record.h"
#include "store/export.h"
#include "store/file_dialogs.h"

namespace orvane {

constexpr int kCgatsFirstNm = 380;
constexpr int kCgatsLastNm = 730;
constexpr int kCgatsStepNm = 10;
constexpr int kCgatsBands = (kCgatsLastNm - kCgatsFirstNm) / kCgatsStepNm + 1;
using CgatsSpectrum = std::array<float, kCgatsBands>;

// The joined spectrum (relative to the white plate) times the white plate's reflectance in
// percent at each point (its table held at the end values outside 390..760 nm), resampled
// linearly onto 380, 390, ..., 730 nm.
CgatsSpectrum CgatsSpectrumOf(const SampleRecord& sample);

// The file's contents (code page 932, CR LF). created is the CREATED text. With a custom
// reference in the context the colour and the spectrum are recomputed against it, as the
// other export formats do. False when a sample name has no code page 932 form.
bool FormatCgats(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
                 const std::string& created, std::string& bytes);
// Writes path atomically with the present local time as CREATED. Returns 0, kErrorNotCp932 or
// an errno value.
int WriteCgats(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
               const std::filesystem::path& path);

// The save dialog of the .ti3 export.
FileDialogOptions CgatsFileDialogOptions();

}  // namespace orvane
