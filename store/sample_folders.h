// The two sample folders beside the program, their index DataList.csv, the start-up loaders
// and the numbering of new samples.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "spectral/sample_record.h"
#include "store/sample_library.h"

namespace orvane {

constexpr const char* kDataBaseFolder = "DataBase";  // the working samples the list shows
constexpr const char* kBackUpFolder = "BackUp";      // samples taken from the instrument memory
constexpr const char* kDataListFileName = "DataList.csv";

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
// One listing of the folder answers existence, fills the numbering and notes the ".csv" files
// the index does not name (unlistedDataBaseNames); no sample file is read (SampleAt and LabelAt
// read them when needed).
void LoadDataBaseNames(const std::filesystem::path& programFolder, SampleLists& lists);
void LoadBackUpNames(const std::filesystem::path& programFolder, SampleLists& lists);

long SampleNumberOfFileName(std::string_view fileName);
// The smallest n >= 1 that no entry of the folder blocks, from a fresh scan of the folder.
// Names of other samples (renamed) free their numbers; deleted files free theirs.
int NextSampleNumber(const std::filesystem::path& folder);

}  // namespace orvane
