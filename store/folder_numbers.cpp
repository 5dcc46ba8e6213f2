#include "store/folder_numbers.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "foundation/text_io.h"
#include "store/file_time.h"

namespace orvane {
namespace {

// Numbers above this are never reached by numbering (it stops at entries + 1).
constexpr long kLargestTrackedNumber = 10'000'000;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view text, std::string_view lowerSuffix) {
  if (text.size() < lowerSuffix.size()) return false;
  std::string_view tail = text.substr(text.size() - lowerSuffix.size());
  for (size_t i = 0; i < tail.size(); ++i)
    if (LowerAscii(tail[i]) != lowerSuffix[i]) return false;
  return true;
}

void CountNumber(FolderNumbers& numbers, long n, int delta) {
  if (n <= 0 || n > kLargestTrackedNumber) return;
  const size_t i = static_cast<size_t>(n);
  if (i >= numbers.blocking.size()) {
    if (delta < 0) return;
    numbers.blocking.resize(i + 1, 0);
  }
  uint16_t& count = numbers.blocking[i];
  if (delta > 0 && count < UINT16_MAX) ++count;
  if (delta < 0 && count > 0) --count;
}

void Count(FolderNumbers& numbers, std::string_view fileName, int delta) {
  CountNumber(numbers, SampleNumberOfFileName(fileName), delta);
}

void ScanNumbers(const std::filesystem::path& folder, FolderNumbers& numbers) {
  numbers.blocking.assign(1, 1);
  numbers.folderTimeNs = FolderTimeNs(folder);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) Count(numbers, entry->d_name, +1);
}

}  // namespace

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

int NextSampleNumber(const std::filesystem::path& folder, FolderNumbers& numbers) {
  const int64_t time = FolderTimeNs(folder);
  if (time < 0) return 1;
  if (time != numbers.folderTimeNs || numbers.blocking.empty()) ScanNumbers(folder, numbers);
  for (size_t n = 1; n < numbers.blocking.size(); ++n)
    if (numbers.blocking[n] == 0) return static_cast<int>(n);
  return static_cast<int>(numbers.blocking.size());
}

int64_t FolderTimeNs(const std::filesystem::path& folder) {
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 ? ModificationTimeNs(st) : -1;
}

void CountBlockedNumbers(FolderNumbers& numbers, const std::string_view* fileNames, size_t count) {
  // The counts lie far apart in a large folder, so all are fetched before any is changed.
  constexpr size_t kAtOnce = 16;
  for (size_t first = 0; first < count; first += kAtOnce) {
    long n[kAtOnce];
    const size_t group = std::min(kAtOnce, count - first);
    for (size_t k = 0; k < group; ++k) {
      n[k] = SampleNumberOfFileName(fileNames[first + k]);
      if (n[k] > 0 && static_cast<size_t>(n[k]) < numbers.blocking.size()) __builtin_prefetch(&numbers.blocking[n[k]]);
    }
    for (size_t k = 0; k < group; ++k) CountNumber(numbers, n[k], +1);
  }
}

void NoteFileAdded(const std::filesystem::path& folder, FolderNumbers& numbers, std::string_view fileName) {
  Count(numbers, fileName, +1);
  numbers.folderTimeNs = FolderTimeNs(folder);
}

void NoteFileRemoved(const std::filesystem::path& folder, FolderNumbers& numbers, std::string_view fileName) {
  Count(numbers, fileName, -1);
  numbers.folderTimeNs = FolderTimeNs(folder);
}

}  // namespace orvane
