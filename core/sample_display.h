// What the window shows of samples, as state of its own: the shown sample (a copy, with its
// colour computed against its own or the custom reference), the custom reference (the chosen
// files, whether it may be and is switched on), the comparison sample, and the tolerance with
// the colour difference between the two. Nothing the store or the worker does changes it; only
// its operations do. Qt-free; used by Session on the owner's thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "spectral/colour_difference.h"
#include "spectral/reference_file.h"
#include "spectral/sample_record.h"
#include "spectral/spectral_setup.h"
#include "store/compare_sample.h"
#include "store/file_dialogs.h"

namespace orvane {

constexpr const char* kWhiteMissingText = "リファレンスの参照先が存在しません";
constexpr const char* kDarkMissingText = "ダークの参照先が存在しません";

// Why switching the custom reference on was refused (the check mark stays as the operator set
// it; only the switch is refused).
enum class ReferenceSwitch { Done, WhiteMissing, DarkMissing };

class SampleDisplay {
 public:
  // programFolder holds WhiteDarkPath.ini and CompareDataPath.ini; dataFolder settings.ini.
  SampleDisplay(std::filesystem::path programFolder, std::filesystem::path dataFolder);

  // Start-up: the remembered custom reference (off), the comparison sample (curve off) and the
  // tolerance.
  void Restore();

  // --- the shown sample ------------------------------------------------------------------
  void Show(const SampleRecord& record, bool withCustomReference, const BandTables& tables);
  void Clear();
  bool sampleShown() const { return shown_; }
  const SampleRecord& shownSample() const { return sample_; }

  // --- the custom reference --------------------------------------------------------------
  const std::string& whitePath() const { return whitePath_; }
  const std::string& darkPath() const { return darkPath_; }
  // The switch may be used: both files existed when they were read or chosen.
  bool customReferenceOffered() const { return offered_; }
  bool customReferenceOn() const { return useCustom_; }
  // The reference curves and colours are computed against; nullptr while it is off.
  const CustomReference* activeReference() const { return useCustom_ ? &reference_ : nullptr; }
  // A file chosen for the white (or dark) reference: remembered, and both files read again.
  void ChooseReference(bool white, const std::filesystem::path& chosen);
  // Forgets both files and switches the reference off.
  void ResetReferences();
  ReferenceSwitch SwitchCustomReference(bool on);

  // --- the comparison sample -------------------------------------------------------------
  const CompareSampleState& comparison() const { return compare_; }
  // The choose button; false when the operator cancelled.
  bool ChooseComparison(FileDialogs& dialogs);
  void ShowComparison(bool on) { compare_.showCompare = on; }
  // Loaded and its curve shown: the difference and the report use it.
  bool comparisonShown() const { return compare_.showEnabled && compare_.showCompare; }

  // --- tolerance and colour difference ---------------------------------------------------
  double tolerance() const { return tolerance_; }
  // The tolerance as the edit shows it ("%.2f").
  std::string toleranceText() const;
  // An edited text; an empty one (or ".") keeps the tolerance in force. Written to
  // settings.ini only when it differs from what the file holds.
  void EditTolerance(const std::string& text);
  // The shown sample against the comparison sample, both computed the way the shown one was;
  // nullopt unless a sample is shown and the comparison curve is on.
  std::optional<ColourDifference> Difference(const BandTables& tables) const;

 private:
  void ReadReferences();

  std::filesystem::path programFolder_;
  std::filesystem::path dataFolder_;
  SampleRecord sample_;
  bool shown_ = false;
  bool shownWithCustom_ = false;
  std::string whitePath_, darkPath_;
  CustomReference reference_;
  bool offered_ = false;
  bool useCustom_ = false;
  CompareSampleState compare_;
  double tolerance_;
};

}  // namespace orvane
