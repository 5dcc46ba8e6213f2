// The comparison sample: any sample file the operator picks, drawn over the shown sample.
// Its path is remembered in CompareDataPath.ini in the program folder and read again at start.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "spectral/sample_record.h"
#include "store/file_dialogs.h"

namespace orvane {

constexpr const char* kComparePathIniName = "CompareDataPath.ini";
constexpr const char* kComparePathSection = "CompareDataPath";
constexpr const char* kComparePathKey = "CompareDataPath";
// Shown instead of a path.
constexpr const char* kNoCompareFileText = "(比較先ファイルを選択)";
constexpr const char* kCompareFileMissingText = "前回比較先データがありません";

struct CompareSampleState {
  SampleRecord sample;       // empty until a file has been read
  std::string pathText;      // the chosen path (UTF-8) or one of the two notes above
  bool showEnabled = false;  // the "表示" check box may be used (a file was read once)
  bool showCompare = false;  // the comparison curve is drawn
};

// Writes the remembered path (UTF-8). Returns 0 or an errno value.
int SaveComparePath(const std::filesystem::path& programFolder, std::string_view path);
// Start-up: reads the remembered file again, or sets the matching note. The curve stays off.
void RestoreCompareSample(const std::filesystem::path& programFolder, CompareSampleState& state);
// The open dialog of the choose button ("比較先データを選択", existing .csv files only).
FileDialogOptions CompareFileDialogOptions();
// A file chosen with that dialog: replaces the comparison sample completely, remembers the
// path and enables the check box, whose state is kept.
void SetCompareSample(const std::filesystem::path& programFolder, const std::filesystem::path& chosen,
                      CompareSampleState& state);
// The whole choose button: asks for the file and sets it. False when the operator cancelled.
bool ChooseCompareSample(FileDialogs& dialogs, const std::filesystem::path& programFolder,
                         CompareSampleState& state);

}  // namespace orvane
