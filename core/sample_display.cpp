/*
 * Holds the displayed sample, references, comparison and tolerance, and recomputes colours on its
 * own copies. Restore loads the remembered state first; Show then fixes the sample and the kind of
 * reference used, which Difference repeats for the comparison. Choices of reference and tolerance
 * are written back to their files as they change.
 */
#include "core/sample_display.h"

#include "foundation/settings.h"
#include "foundation/text_io.h"
#include "spectral/colorimetry.h"

namespace orvane {

namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

}  // namespace

SampleDisplay::SampleDisplay(std::filesystem::path programFolder, std::filesystem::path dataFolder)
    : programFolder_(std::move(programFolder)), dataFolder_(std::move(dataFolder)), tolerance_(kDefaultTolerance) {
  sample_.bandReflectance = {};
}

void SampleDisplay::Restore() {
  const ReferencePaths paths = ReadReferencePaths(programFolder_);
  whitePath_ = paths.white;
  darkPath_ = paths.dark;
  reference_ = CustomReference{};
  useCustom_ = false;
  offered_ = false;
  if (ReferenceFilesExist(paths)) ReadReferences();
  RestoreCompareSample(programFolder_, compare_);
  // Set after the restore, so that the curve starts off whatever was loaded.
  compare_.showCompare = false;
  tolerance_ = ReadTolerance(dataFolder_);
}

void SampleDisplay::Show(const SampleRecord& record, bool withCustomReference, const BandTables& tables) {
  sample_ = record;
  // Works on the copy, since the computed colour is written into the record; the caller's record
  // stays as it was.
  ComputeColour(sample_, withCustomReference ? &reference_ : nullptr, tables);
  shown_ = true;
  shownWithCustom_ = withCustomReference;
}

void SampleDisplay::Clear() { shown_ = false; }

void SampleDisplay::ReadReferences() {
  // Once offered, the switch stays offered even if a later choice names a missing file;
  // SwitchCustomReference looks at the files again.
  offered_ = offered_ || ReferenceFilesExist({whitePath_, darkPath_});
  reference_ = LoadCustomReference(whitePath_, darkPath_);
}

void SampleDisplay::ChooseReference(bool white, const std::filesystem::path& chosen) {
  (white ? whitePath_ : darkPath_) = chosen.string();
  SaveReferencePaths(programFolder_, whitePath_, darkPath_);
  ReadReferences();
}

// The curves in reference_ stay loaded, but with useCustom_ false activeReference no longer hands
// them out.
void SampleDisplay::ResetReferences() {
  whitePath_.clear();
  darkPath_.clear();
  SaveReferencePaths(programFolder_, "", "");
  offered_ = false;
  useCustom_ = false;
}

ReferenceSwitch SampleDisplay::SwitchCustomReference(bool on) {
  // Cleared first, so a refusal leaves the reference off even if it was on before. White is
  // checked before dark, so with both missing WhiteMissing is returned.
  useCustom_ = false;
  if (!on) return ReferenceSwitch::Done;
  if (!FileExists(whitePath_)) return ReferenceSwitch::WhiteMissing;
  if (!FileExists(darkPath_)) return ReferenceSwitch::DarkMissing;
  useCustom_ = true;
  return ReferenceSwitch::Done;
}

bool SampleDisplay::ChooseComparison(FileDialogs& dialogs) {
  return ChooseCompareSample(dialogs, programFolder_, compare_);
}

// A tolerance of 1.5 reads "1.50", which parses back to the same value.
std::string SampleDisplay::toleranceText() const { return FormatC("%.2f", tolerance_); }

void SampleDisplay::EditTolerance(const std::string& text) {
  if (text.empty() || text == ".") return;
  const double tolerance = ParseDoublePrefix(text);
  // Leaving the edit without a change writes nothing.
  if (tolerance != tolerance_ || ReadTolerance(dataFolder_) != tolerance) {
    tolerance_ = tolerance;
    WriteTolerance(dataFolder_, tolerance_);
  }
}

std::optional<ColourDifference> SampleDisplay::Difference(const BandTables& tables) const {
  if (!shown_ || !comparisonShown()) return std::nullopt;
  SampleRecord reference = compare_.sample;
  // Follows how the sample was shown, not the present switch: turning the reference on after Show
  // must not compare two colours computed differently.
  ComputeColour(reference, shownWithCustom_ ? &reference_ : nullptr, tables);
  return ComputeColourDifference({reference.lStar, reference.aStar, reference.bStar},
                                 {sample_.lStar, sample_.aStar, sample_.bStar});
}

}  // namespace orvane
