#include "store/sample_folders.h"

#include <dirent.h>

#include <memory>
#include <system_error>

#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "store/sample_list_view.h"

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

// The index lines that name an existing file of folder, in order.
void ReadIndexNames(const std::filesystem::path& folder, std::vector<std::string>& names) {
  std::string bytes;
  if (!ReadFileBytes(folder / kDataListFileName, bytes)) return;
  std::error_code ec;
  for (std::string_view line : SplitLines(bytes)) {
    // Only plain file names of the folder itself: a line such as "../x" must never make a
    // later delete or rename reach outside it.
    if (line.empty() || line == "." || line == ".." || line.find('/') != std::string_view::npos) continue;
    std::string name = Cp932ToUtf8(line);
    if (std::filesystem::is_regular_file(folder / name, ec)) names.push_back(std::move(name));
  }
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
  std::filesystem::path folder = SampleFolderPath(programFolder, kDataBaseFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directory(folder, ec);
    return;
  }
  ReadIndexNames(folder, lists.dataBaseFiles);
}

void LoadDataBaseSamples(const std::filesystem::path& programFolder, SampleLists& lists) {
  if (lists.dataBaseFiles.empty()) return;
  std::filesystem::path folder = SampleFolderPath(programFolder, kDataBaseFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directory(folder, ec);
    return;
  }
  // Reserving up front keeps the peak memory at one copy of the samples.
  lists.samples.reserve(lists.samples.size() + lists.dataBaseFiles.size());
  std::string buffer;
  for (const std::string& name : lists.dataBaseFiles) {
    SampleRecord& record = lists.samples.emplace_back();
    ReadSampleFile(record, folder / name, buffer);  // a vanished file keeps an empty record
  }
}

void ShowSampleList(const SampleLists& lists, SampleListView& view) {
  for (const SampleRecord& sample : lists.samples) view.AppendSelectedRow(sample.name, sample.dateTime);
  if (!lists.samples.empty()) view.SelectRow(0);
}

void LoadBackUpNames(const std::filesystem::path& programFolder, SampleLists& lists) {
  ReadIndexNames(SampleFolderPath(programFolder, kBackUpFolder), lists.backUpFiles);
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
  // The answer is at most (entries + 1), so only numbers up to that are worth remembering.
  std::vector<bool> taken(1, true);  // index 0 is never a sample number
  // readdir rather than directory_iterator: no path object per entry, which matters with
  // thousands of samples in the folder.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return 1;
  while (const dirent* entry = readdir(dir.get())) {
    long n = SampleNumberOfFileName(entry->d_name);
    if (n <= 0) continue;
    if (static_cast<size_t>(n) >= taken.size()) {
      if (n > 10'000'000) continue;
      taken.resize(static_cast<size_t>(n) + 1, false);
    }
    taken[static_cast<size_t>(n)] = true;
  }
  for (size_t n = 1; n < taken.size(); ++n)
    if (!taken[n]) return static_cast<int>(n);
  return static_cast<int>(taken.size());
}

}  // namespace orvane
