/*
 * Keeps the comparison sample in step with its remembered path. A pick clears the old record,
 * reads the file and then stores the path; start-up fetches that path and reads the file again.
 * The path text is also what the operator sees, so start-up may replace it with a note, but the
 * note is not written back to the ini file.
 */
#include "store/compare_sample.h"

#include <system_error>

#include "foundation/ini_file.h"
#include "store/sample_file.h"

namespace orvane {
namespace {

std::filesystem::path IniPath(const std::filesystem::path& programFolder) {
  return programFolder / kComparePathIniName;
}

}  // namespace

int SaveComparePath(const std::filesystem::path& programFolder, std::string_view path) {
  return WriteIniValue(IniPath(programFolder), kComparePathSection, kComparePathKey, path);
}

void RestoreCompareSample(const std::filesystem::path& programFolder, CompareSampleState& state) {
  state.pathText = ReadIniString(IniPath(programFolder), kComparePathSection, kComparePathKey, "");
  // Cleared before the early returns, so a missing path or file leaves an empty sample with the
  // check box off.
  ClearSampleRecord(state.sample);
  state.showCompare = false;
  state.showEnabled = false;
  if (state.pathText.empty()) {
    state.pathText = kNoCompareFileText;
    return;
  }
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as missing instead of throwing.
  if (!std::filesystem::is_regular_file(state.pathText, ec)) {
    state.pathText = kCompareFileMissingText;
    return;
  }
  ReadSampleFile(state.sample, state.pathText);
  state.showEnabled = true;
}

FileDialogOptions CompareFileDialogOptions() {
  FileDialogOptions options;
  options.title = "比較先データを選択";
  options.defaultExtension = "csv";
  options.initialName = ".csv";
  options.filter = "CSV Files (*.csv)|*.csv||";
  options.mustExist = true;
  return options;
}

void SetCompareSample(const std::filesystem::path& programFolder, const std::filesystem::path& chosen,
                      CompareSampleState& state) {
  state.pathText = chosen.string();
  ClearSampleRecord(state.sample);
  ReadSampleFile(state.sample, chosen);
  SaveComparePath(programFolder, state.pathText);
  state.showEnabled = true;
}

bool ChooseCompareSample(FileDialogs& dialogs, const std::filesystem::path& programFolder,
                         CompareSampleState& state) {
  std::optional<std::filesystem::path> chosen = dialogs.ChooseOpenFile(CompareFileDialogOptions());
  // Cancelling leaves the present sample and the remembered path unchanged.
  if (!chosen) return false;
  SetCompareSample(programFolder, *chosen, state);
  return true;
}

}  // namespace orvane
