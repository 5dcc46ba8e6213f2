// The two sample folders beside the program, their index DataList.csv and the in-memory lists
// that mirror them, with the start-up loaders and the numbering of new samples.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "spectral/sample_record.h"

namespace orvane {

class SampleListView;

constexpr const char* kDataBaseFolder = "DataBase";  // the working samples the list shows
constexpr const char* kBackUpFolder = "BackUp";      // samples taken from the instrument memory
constexpr const char* kDataListFileName = "DataList.csv";

// The DataBase samples and file names (parallel to the rows of the sample list) and the
// BackUp file names. Invariant: samples, dataBaseFiles and the list rows have one length and
// one order; every operation that adds or removes a DataBase sample changes all three.
struct SampleLists {
  std::vector<SampleRecord> samples;
  std::vector<std::string> dataBaseFiles;
  std::vector<std::string> backUpFiles;
};

// programFolder / folderName.
std::filesystem::path SampleFolderPath(const std::filesystem::path& programFolder,
                                       std::string_view folderName);

// The index contents: each name and CR LF, in code page 932. False when a name has no code
// page 932 form.
bool FormatDataList(const std::vector<std::string>& fileNames, std::string& bytes);
// Rewrites programFolder/folderName/DataList.csv from the list (creating the folder when
// missing), atomically. Returns 0, kErrorNotCp932, or an errno value.
int WriteDataList(const std::filesystem::path& programFolder, std::string_view folderName,
                  const std::vector<std::string>& fileNames);
// The same into an existing folder only (a missing folder is an error, not created).
int RewriteDataListInPlace(const std::filesystem::path& folder, const std::vector<std::string>& fileNames);

// Start-up, in this order. LoadDataBaseNames first removes the temporary files that killed runs
// left in the program folder, DataBase, BackUp and nm (RemoveLeftTemporaryFiles). DataBase is
// created when missing. Index lines that name no existing file, name it a second time, hold a
// path, a NUL byte or bytes that are not code page 932, or name DataList.csv itself are dropped
// from the lists (they stay in the file until the next rewrite); the index is read in pieces.
void LoadDataBaseNames(const std::filesystem::path& programFolder, SampleLists& lists);
// Returns the listed files that could not be read (vanished, unreadable or larger than
// kMaxSampleFileBytes); they keep their entries with empty records.
std::vector<std::string> LoadDataBaseSamples(const std::filesystem::path& programFolder, SampleLists& lists);
void ShowSampleList(const SampleLists& lists, SampleListView& view);
void LoadBackUpNames(const std::filesystem::path& programFolder, SampleLists& lists);

// The number a file name blocks under the pattern "*Sample%d.csv" compared without case, or
// 0 when it blocks none ("20240101000000_MySample12.csv" -> 12).
long SampleNumberOfFileName(std::string_view fileName);
// The smallest n >= 1 that no entry of the folder blocks, from one scan of the folder.
// Names of other samples (renamed) free their numbers; deleted files free theirs.
int NextSampleNumber(const std::filesystem::path& folder);

}  // namespace orvane
