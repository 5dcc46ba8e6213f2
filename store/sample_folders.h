// The two sample folders beside the program and the format of their index DataList.csv.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

enum class SampleFolder {
  DataBase,  // the working samples the list shows
  BackUp,    // samples taken from the instrument's memory
};

// The folder's name on disk: "DataBase" or "BackUp".
constexpr const char* FolderName(SampleFolder folder) {
  return folder == SampleFolder::DataBase ? "DataBase" : "BackUp";
}

constexpr const char* kDataListFileName = "DataList.csv";

// programFolder / FolderName(folder).
std::filesystem::path SampleFolderPath(const std::filesystem::path& programFolder, SampleFolder folder);

// The index contents: each name and CR LF, in code page 932. False when a name has no code
// page 932 form.
bool FormatDataList(const std::vector<std::string>& fileNames, std::string& bytes);

}  // namespace orvane
