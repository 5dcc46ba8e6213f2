#include "store/sample_folders.h"

#include <dirent.h>
#include <limits.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <unordered_set>

#include "foundation/text_io.h"
#include "spectral/wavelength_tables.h"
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

// A line longer than this cannot name a file of the folder (its code page 932 form is at most as
// long as the name on disk, and a name on disk is at most NAME_MAX bytes).
constexpr size_t kMaxIndexLineBytes = NAME_MAX + 1;  // + the CR of the line end

// The file name a line of the index names, or false when it names nothing the loaders may
// take: an empty line, "." or "..", a path ("../x", "/etc/x") that would make a later delete or
// rename reach outside the folder, a NUL byte (the system would see only the text before it, so
// "DataList.csv\0.csv" would name the index), the index itself, or bytes that are not code page
// 932 (the name could not be written back, and every later store would fail on it).
bool IndexLineName(std::string_view line, std::string& name) {
  if (line.empty() || line == "." || line == ".." || line.find('/') != std::string_view::npos ||
      line.find('\0') != std::string_view::npos || line == kDataListFileName)
    return false;
  return Cp932ToUtf8Strict(line, name);
}

// Calls onLine for every line of the file, read in pieces so that neither a huge file nor a
// huge line is ever held whole; lines longer than maxLine are passed over.
template <typename OnLine>
bool ForEachShortLine(const std::filesystem::path& path, size_t maxLine, OnLine onLine) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
  if (!file) return false;
  std::string line;
  bool tooLong = false;
  char buffer[65536];
  auto endLine = [&] {
    if (!tooLong) onLine(std::string_view(line).substr(0, line.size() - (!line.empty() && line.back() == '\r')));
    line.clear();
    tooLong = false;
  };
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    std::string_view chunk(buffer, n);
    for (size_t lf; (lf = chunk.find('\n')) != std::string_view::npos; chunk.remove_prefix(lf + 1)) {
      if (!tooLong && line.size() + lf <= maxLine) line.append(chunk.substr(0, lf));
      else tooLong = true;
      endLine();
    }
    if (!tooLong && line.size() + chunk.size() <= maxLine) line.append(chunk);
    else tooLong = true;
  }
  if (!line.empty() || tooLong) endLine();
  return true;
}

// The index lines that name an existing file of folder, in order, each file once (a second
// line naming the same file would make a delete or rename of one entry take the other's file).
void ReadIndexNames(const std::filesystem::path& folder, std::vector<std::string>& names) {
  // One scan of the folder answers "is there such a file" for every line: an index of millions
  // of lines costs a hash look-up per line, not a system call.
  std::unordered_set<std::string> present;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get()))
    if (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) present.insert(entry->d_name);
  std::unordered_set<std::string> seen(names.begin(), names.end());
  std::string name;
  ForEachShortLine(folder / kDataListFileName, kMaxIndexLineBytes, [&](std::string_view line) {
    std::error_code ec;
    if (!IndexLineName(line, name) || present.count(name) == 0 || seen.count(name) != 0) return;
    if (!std::filesystem::is_regular_file(folder / name, ec)) return;
    seen.insert(name);
    names.push_back(name);
  });
}

void RemoveLeftTemporaryFilesOfProgram(const std::filesystem::path& programFolder) {
  RemoveLeftTemporaryFiles(programFolder);
  RemoveLeftTemporaryFiles(SampleFolderPath(programFolder, kDataBaseFolder));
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
  RemoveLeftTemporaryFilesOfProgram(programFolder);
  std::filesystem::path folder = SampleFolderPath(programFolder, kDataBaseFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directory(folder, ec);
    return;
  }
  ReadIndexNames(folder, lists.dataBaseFiles);
}

std::vector<std::string> LoadDataBaseSamples(const std::filesystem::path& programFolder, SampleLists& lists) {
  std::vector<std::string> unread;
  if (lists.dataBaseFiles.empty()) return unread;
  std::filesystem::path folder = SampleFolderPath(programFolder, kDataBaseFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directory(folder, ec);
    return unread;
  }
  // Reserving up front keeps the peak memory at one copy of the samples.
  lists.samples.reserve(lists.samples.size() + lists.dataBaseFiles.size());
  std::string buffer;
  for (const std::string& name : lists.dataBaseFiles) {
    SampleRecord& record = lists.samples.emplace_back();
    // A vanished, unreadable or oversized file keeps an empty record: its entry and its file
    // stay, so nothing on disk is lost by the next rewrite of the index.
    if (!ReadSampleFile(record, folder / name, buffer)) unread.push_back(name);
  }
  return unread;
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
