#include "store/sample_folders.h"

#include <cstdint>
#include <system_error>

#include "foundation/text_io.h"
#include "spectral/wavelength_tables.h"
#include "store/listed_names.h"
#include "store/sample_file.h"

namespace orvane {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view text, std::string_view lowerSuffix) {
  if (text.size() < lowerSuffix.size()) return false;
  std::string_view tail = text.substr(text.size() - lowerSuffix.size());
  for (size_t i = 0; i < tail.size(); ++i)
    if (LowerAscii(tail[i]) != lowerSuffix[i]) return false;
  return true;
}

// The program folder, BackUp and nm/ (DataBase is cleaned by its own listing).
void RemoveLeftTemporaryFilesBesideDataBase(const std::filesystem::path& programFolder) {
  RemoveLeftTemporaryFiles(programFolder);
  RemoveLeftTemporaryFiles(SampleFolderPath(programFolder, kBackUpFolder));
  RemoveLeftTemporaryFiles(WavelengthFilePath(programFolder, kVisChannelName).parent_path());
}

}  // namespace

std::filesystem::path SampleFolderPath(const std::filesystem::path& programFolder,
                                       std::string_view folderName) {
  return programFolder / std::filesystem::path(std::string(folderName));
}

bool FormatDataList(const std::vector<std::string>& fileNames, std::string& bytes) {
  Cp932TextWriter writer;
  for (const std::string& name : fileNames) writer.Line(name);
  bytes = writer.bytes();
  return writer.ok();
}

int RewriteDataListInPlace(const std::filesystem::path& folder, const std::vector<std::string>& fileNames) {
  std::string bytes;
  if (!FormatDataList(fileNames, bytes)) return kErrorNotCp932;
  return WriteFileAtomic(folder / kDataListFileName, bytes);
}

int WriteDataList(const std::filesystem::path& programFolder, std::string_view folderName,
                  const std::vector<std::string>& fileNames) {
  std::filesystem::path folder = SampleFolderPath(programFolder, folderName);
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  if (ec) return ec.value();
  return RewriteDataListInPlace(folder, fileNames);
}

void LoadDataBaseNames(const std::filesystem::path& programFolder, SampleLists& lists) {
  RemoveLeftTemporaryFilesBesideDataBase(programFolder);
  lists.programFolder = programFolder;
  std::filesystem::path folder = SampleFolderPath(programFolder, kDataBaseFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directory(folder, ec);
    return;
  }
  std::vector<uint64_t> lineEnds;
  lists.unlistedDataBaseNames.clear();
  const bool exact = KeepListedNames(folder, {&lists.dataBaseNumbers, true, &lists.unlistedDataBaseNames},
                                     lists.dataBaseFiles, &lineEnds);
  lists.checked.assign(lists.dataBaseFiles.size(), false);
  if (exact) NoteIndexMatchesList(lists, kDataBaseFolder, std::move(lineEnds));
}

void LoadBackUpNames(const std::filesystem::path& programFolder, SampleLists& lists) {
  lists.programFolder = programFolder;
  std::vector<uint64_t> lineEnds;
  const bool exact =
      KeepListedNames(SampleFolderPath(programFolder, kBackUpFolder), {}, lists.backUpFiles, &lineEnds);
  if (exact) NoteIndexMatchesList(lists, kBackUpFolder, std::move(lineEnds));
}

long SampleNumberOfFileName(std::string_view fileName) {
  constexpr std::string_view kExtension = ".csv";
  constexpr std::string_view kStem = "sample";
  if (!EndsWithNoCase(fileName, kExtension)) return 0;
  std::string_view base = fileName.substr(0, fileName.size() - kExtension.size());
  size_t digitsStart = base.size();
  while (digitsStart > 0 && base[digitsStart - 1] >= '0' && base[digitsStart - 1] <= '9') --digitsStart;
  std::string_view digits = base.substr(digitsStart);
  // "%d" never writes a leading zero, and "Sample" ends in a letter, so the whole run of
  // trailing digits must be the number.
  if (digits.empty() || digits[0] == '0' || digits.size() > 9) return 0;
  if (!EndsWithNoCase(base.substr(0, digitsStart), kStem)) return 0;
  return ParseLongPrefix(digits);
}

int NextSampleNumber(const std::filesystem::path& folder) {
  FolderNumbers fresh;
  return NextSampleNumber(folder, fresh);
}

}  // namespace orvane
