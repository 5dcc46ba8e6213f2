// Export of the checked samples in one of three formats: raw data per sample (one file each
// in the export folder), a reflectance list (one column per sample) or an L*a*b* list (one
// row per sample); optionally resampled onto whole nanometres and recomputed against the
// custom reference. Stored samples are never changed: every format works on copies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/operator_prompt.h"
#include "spectral/reference_file.h"
#include "spectral/sample_record.h"
#include "spectral/spectral_setup.h"
#include "store/file_dialogs.h"
#include "store/sample_library.h"

namespace orvane {

enum class ExportFormat { RawPerSample = 0, ReflectanceList = 1, LabList = 2 };

// What the dialog "出力形式選択" chooses; it opens with the defaults every time.
struct ExportSettings {
  ExportFormat format = ExportFormat::RawPerSample;
  bool equalInterval = false;  // formats 0 and 1 only
};

constexpr const char* kExportFolder = "Data";
constexpr const char* kNoExportDataText = "書き出すデータがありません。";
constexpr const char* kNoExportDataCaption = "データ書き出しエラー";
constexpr const char* kExportFileFailedText = "ファイルを作成できませんでした。\n";  // + path

// The save dialog of formats 1 and 2 ("CSV (*.csv)|*.csv|", no name, no extension; a new file
// name is accepted).
FileDialogOptions ExportFileDialogOptions();

// The question of the dialog's OK button: equal-interval line (formats 0 and 1) and the
// custom-reference line, each answered "する" or "しない".
std::string ExportConfirmationText(const ExportSettings& settings, bool useCustomReference);

// The state the derived values are computed from.
struct ExportContext {
  std::filesystem::path programFolder;  // Data below it
  // The current set-up: band tables for colours against the custom reference; wavelength
  // tables and joining indices that format 1 uses for every sample.
  SpectralSetup setup{};
  const CustomReference* customReference = nullptr;  // set while the custom reference is on
};

// "<date-time digits>_<name>[_RefDark][_RegInter].csv"
std::string RawExportFileName(const SampleRecord& sample, bool customReference, bool equalInterval);
// A copy of the sample with colour, pixel reflectances, white, dark and joined spectrum
// recomputed against the custom reference (its own joining indices and wavelengths).
SampleRecord WithCustomReference(const SampleRecord& sample, const CustomReference& reference,
                                 const ExportContext& context);

// File contents in code page 932 with CR LF. False when a text has no code page 932 form.
// FormatRawExport takes the sample as it is to be written (WithCustomReference applied).
bool FormatRawExport(const SampleRecord& sample, bool equalInterval, std::string& bytes);
bool FormatReflectanceList(const std::vector<const SampleRecord*>& samples,
                           const ExportContext& context, bool equalInterval, std::string& bytes);
bool FormatLabList(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
                   std::string& bytes);

// One raw file into folder (created when missing). written receives the path.
// Returns 0, kErrorNotCp932 or an errno value.
int WriteRawExport(const SampleRecord& sample, const ExportContext& context, bool equalInterval,
                   const std::filesystem::path& folder, std::filesystem::path& written);
// Writes the list formats to path. Returns 0, kErrorNotCp932 or an errno value.
int WriteReflectanceList(const std::vector<const SampleRecord*>& samples,
                         const ExportContext& context, bool equalInterval,
                         const std::filesystem::path& path);
int WriteLabList(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
                 const std::filesystem::path& path);

// What the export needs of the window: the format dialog (with its confirmation), the save
// dialog and the file browser.
class ExportUi {
 public:
  virtual ~ExportUi() = default;
  // The dialog "出力形式選択"; nullopt on Cancel.
  virtual std::optional<ExportSettings> ChooseExportSettings(bool useCustomReference) = 0;
  // The save dialog of ExportFileDialogOptions(); nullopt on Cancel.
  virtual std::optional<std::filesystem::path> ChooseExportFile() = 0;
  // Shows the folder in the system's file browser.
  virtual void OpenFolder(const std::filesystem::path& folder) = 0;
  // After each file of a one-file-per-sample export: done of total written.
  virtual void ShowProgress(size_t /*done*/, size_t /*total*/) {}
};

// What an export wrote: nothing (no rows, cancelled, or failed: the operator has been told),
// one file, or a file per sample into a folder.
struct ExportWritten {
  size_t files = 0;
  std::filesystem::path where;  // the file, or the folder of a file per sample
  bool perSample = false;       // where is the folder
};

// The export button: the checked rows of the list, in list order, in the chosen format.
// A file that cannot be written is reported with its name and ends the export.
// The records are read as needed (SampleAt).
ExportWritten ExportSamples(const SampleLibrary& library, const ExportContext& context, ExportUi& ui, OperatorPrompt& prompt);
// The same for records taken from the library beforehand, so that the dialogs and the writing
// need not hold the library.
ExportWritten ExportSamples(const std::vector<std::shared_ptr<const SampleRecord>>& records,
                            const ExportContext& context, ExportUi& ui, OperatorPrompt& prompt);

}  // namespace orvane
