/*
 * Reads records and labels when a row asks for them, and finds the next free sample number.
 * SampleAt and LabelAt try the caches before the file; the caches are keyed by file name, so
 * entries stay right when rows move. Numbering keeps a count of files per number together with the
 * folder's modification time and rescans when that time differs. NoteFileAdded and NoteFileRemoved
 * adjust the count and take over the new time, so the program's own changes cost no rescan.
 * Nothing here locks, and even a lookup reorders a cache, so calls on one SampleLists must not
 * overlap.
 */
#include "store/sample_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <dirent.h>

#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"

namespace orvane {
namespace {

// Enough for the label lines of every sample file the program writes.
constexpr size_t kLabelHeadBytes = 4096;
// Numbers above this are never reached by numbering (it stops at entries + 1).
constexpr long kLargestTrackedNumber = 10'000'000;

int64_t TimeNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Keeps counts instead of flags because several names can block one number: with "Sample7.csv" and
// "MySample7.csv" present, removing one must leave 7 blocked. The upper limit keeps a file named
// "Sample999999999.csv" from growing the table to a billion entries.
void CountNumber(FolderNumbers& numbers, long n, int delta) {
  if (n <= 0 || n > kLargestTrackedNumber) return;
  const size_t i = static_cast<size_t>(n);
  if (i >= numbers.blocking.size()) {
    // A number beyond the table was never counted, so there is nothing to take back.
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
  // Entry 0 is filled so that the table is not empty even for an empty folder; an empty table
  // means "never scanned" to NextSampleNumber.
  numbers.blocking.assign(1, 1);
  // Taken before the listing: a file that arrives while the folder is read then changes the time,
  // and the next call scans again.
  numbers.folderTimeNs = FolderTimeNs(folder);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) Count(numbers, entry->d_name, +1);
}

SampleLabel LabelOf(const SampleRecord& record) { return {record.name, record.dateTime}; }

std::filesystem::path DataBasePath(const SampleLists& lists) {
  return SampleFolderPath(lists.programFolder, kDataBaseFolder);
}

}  // namespace

SampleLabel ReadSampleLabel(const std::filesystem::path& path) {
  // Non-blocking: a FIFO named like a sample must not hang the list.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st;
  std::string head(kLabelHeadBytes, '\0');
  ssize_t n = -1;
  // The type and size are checked on the open descriptor before reading. A folder, a FIFO or an
  // oversized file leaves n at -1 and gives an empty label.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxSampleFileBytes)
    n = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (n < 0) return {};
  head.resize(static_cast<size_t>(n));
  size_t end = std::string::npos;
  for (size_t line = 0, from = 0; line < kSampleFileLabelLines; ++line, from = end + 1)
    if ((end = head.find('\n', from)) == std::string::npos) break;
  // Too few line ends matter only when the file goes on past the head. A 3000-byte file with too
  // few lines is already complete in head and is parsed as it is.
  if (end == std::string::npos && static_cast<size_t>(n) < static_cast<size_t>(st.st_size)) {
    SampleRecord whole;  // label lines longer than the head: read as the list always did
    ReadSampleFile(whole, path);
    return LabelOf(whole);
  }
  SampleRecord record;
  ParseSampleFile(std::string_view(head).substr(0, end == std::string::npos ? head.size() : end + 1), record);
  return LabelOf(record);
}

// The shared pointer keeps the record alive after the cache drops it, so CheckedSamples can gather
// more than kCachedRecords of them. The label is stored along the way and saves LabelAt a read. A
// row out of range throws.
std::shared_ptr<const SampleRecord> SampleAt(SampleLists& lists, size_t row) {
  const std::string& file = lists.dataBaseFiles.at(row);
  if (const auto* cached = lists.records.Find(file)) return *cached;
  auto record = std::make_shared<SampleRecord>();
  ReadSampleFile(*record, DataBasePath(lists) / file);
  lists.labels.Put(file, LabelOf(*record));
  return lists.records.Put(file, std::move(record));
}

// The reference points into the label cache and ends when that entry is evicted, replaced or
// forgotten, so copy the label before keeping it across other calls.
const SampleLabel& LabelAt(SampleLists& lists, size_t row) {
  const std::string& file = lists.dataBaseFiles.at(row);
  if (const SampleLabel* cached = lists.labels.Find(file)) return *cached;
  if (const auto* record = lists.records.Find(file)) return lists.labels.Put(file, LabelOf(**record));
  return lists.labels.Put(file, ReadSampleLabel(DataBasePath(lists) / file));
}

void RememberSample(SampleLists& lists, const std::string& fileName, SampleRecord record) {
  // The label has to be taken first, since the next line moves the record away.
  lists.labels.Put(fileName, LabelOf(record));
  lists.records.Put(fileName, std::make_shared<const SampleRecord>(std::move(record)));
}

void ForgetSample(SampleLists& lists, const std::string& fileName) {
  lists.labels.Erase(fileName);
  lists.records.Erase(fileName);
}

std::vector<std::shared_ptr<const SampleRecord>> CheckedSamples(SampleLists& lists) {
  std::vector<std::shared_ptr<const SampleRecord>> checked;
  for (size_t row = 0; row < lists.checked.size() && row < lists.dataBaseFiles.size(); ++row)
    if (lists.checked[row]) checked.push_back(SampleAt(lists, row));
  return checked;
}

bool AnyChecked(const SampleLists& lists) {
  return std::find(lists.checked.begin(), lists.checked.end(), true) != lists.checked.end();
}

void ToggleAllChecked(SampleLists& lists) {
  const bool anyUnchecked = std::find(lists.checked.begin(), lists.checked.end(), false) != lists.checked.end();
  lists.checked.assign(lists.checked.size(), anyUnchecked);
}

// Returns the first number with a count of 0: counts {1, 2, 0, 1} give 2. When 1 to size - 1 are
// all taken, the table's size is the next number, so {1, 1, 1} gives 3. A folder whose time cannot
// be read gives 1 without a scan.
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
  return ::stat(folder.c_str(), &st) == 0 ? TimeNs(st) : -1;
}

void CountBlockedNumbers(FolderNumbers& numbers, const std::string_view* fileNames, size_t count) {
  // The counts lie far apart in a large folder, so all are fetched before any is changed.
  constexpr size_t kAtOnce = 16;
  for (size_t first = 0; first < count; first += kAtOnce) {
    long n[kAtOnce];
    const size_t group = std::min(kAtOnce, count - first);
    for (size_t k = 0; k < group; ++k) {
      n[k] = SampleNumberOfFileName(fileNames[first + k]);
      // Only entries that exist can be fetched; a larger number grows the table in the second
      // loop. The prefetch is a hint and does not affect the counts.
      if (n[k] > 0 && static_cast<size_t>(n[k]) < numbers.blocking.size()) __builtin_prefetch(&numbers.blocking[n[k]]);
    }
    for (size_t k = 0; k < group; ++k) CountNumber(numbers, n[k], +1);
  }
}

// Call this after the last change to the folder. StoreSample calls it once the index is written
// too, because a later change of the folder's time would cause a needless rescan.
void NoteFileAdded(const std::filesystem::path& folder, FolderNumbers& numbers, std::string_view fileName) {
  Count(numbers, fileName, +1);
  numbers.folderTimeNs = FolderTimeNs(folder);
}

void NoteFileRemoved(const std::filesystem::path& folder, FolderNumbers& numbers, std::string_view fileName) {
  Count(numbers, fileName, -1);
  numbers.folderTimeNs = FolderTimeNs(folder);
}

}  // namespace orvane
