/*
 * Holds the sample list in memory and keeps it in step with the folders. Load reads the file names
 * from each index; SampleAt and LabelAt then read a sample's file only when its row is asked for
 * and keep the result in caches keyed by file name. The check marks run parallel to the DataBase
 * rows, so whatever changes the number of rows must change both. Additions extend the list, write
 * the index and take the rows back if that write fails; observers are told only after it succeeds.
 */
#include "store/sample_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "foundation/text_io.h"
#include "spectral/wavelength_tables.h"
#include "store/listed_names.h"
#include "store/sample_file.h"

namespace orvane {
namespace {

// Enough for the label lines of every sample file the program writes.
constexpr size_t kLabelHeadBytes = 4096;

SampleLabel LabelOf(const SampleRecord& record) { return {record.name, record.dateTime}; }

}  // namespace

// Reads only the head of the file, since the name and date-time stand in its first six lines. A
// file that is missing, too large or not a regular file gives an empty label.
SampleLabel ReadSampleLabel(const std::filesystem::path& path) {
  // Non-blocking: a FIFO named like a sample must not hang the list.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st;
  std::string head(kLabelHeadBytes, '\0');
  ssize_t n = -1;
  // The check is made on the open descriptor, so it concerns the very file that is read. If it
  // fails, n stays -1.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxSampleFileBytes)
    n = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (n < 0) return {};
  head.resize(static_cast<size_t>(n));
  size_t end = std::string::npos;
  // Afterwards end is the position of the sixth line feed, or npos when the head has fewer.
  for (size_t line = 0, from = 0; line < kSampleFileLabelLines; ++line, from = end + 1)
    if ((end = head.find('\n', from)) == std::string::npos) break;
  // Only a file longer than the head is read again; a short file with fewer than six line ends is
  // already complete and is parsed as it is.
  if (end == std::string::npos && static_cast<size_t>(n) < static_cast<size_t>(st.st_size)) {
    SampleRecord whole;  // label lines longer than the head: the whole file answers
    ReadSampleFile(whole, path);
    return LabelOf(whole);
  }
  SampleRecord record;
  // The text is cut just after the sixth line feed; the parser takes the lines after it as empty,
  // and the label does not use them.
  ParseSampleFile(std::string_view(head).substr(0, end == std::string::npos ? head.size() : end + 1), record);
  return LabelOf(record);
}

SampleLibrary::SampleLibrary(std::filesystem::path programFolder) : programFolder_(std::move(programFolder)) {}

// Only the address is kept, so the observer must stay alive as long as it may be told of changes.
void SampleLibrary::AddObserver(SampleLibraryObserver& observer) { observers_.push_back(&observer); }

void SampleLibrary::Load() {
  // Clearing the lists and both caches makes a repeated Load read files anew instead of showing
  // values from before.
  dataBase_ = {};
  backUp_ = {};
  checked_.clear();
  unlisted_.clear();
  records_.Clear();
  labels_.Clear();
  // DataBase's own listing removes those of DataBase.
  RemoveLeftTemporaryFiles(programFolder_);
  // LoadFolder asks for this removal only for DataBase, so BackUp needs its own call.
  RemoveLeftTemporaryFiles(FolderPath(SampleFolder::BackUp));
  RemoveLeftTemporaryFiles(WavelengthFilePath(programFolder_, kVisChannelName).parent_path());
  std::error_code ec;
  if (!std::filesystem::is_directory(FolderPath(SampleFolder::DataBase), ec))
    std::filesystem::create_directory(FolderPath(SampleFolder::DataBase), ec);
  else
    LoadFolder(SampleFolder::DataBase);
  // The marks are sized from the list, so this must come after DataBase is loaded.
  checked_.assign(dataBase_.files.size(), false);
  LoadFolder(SampleFolder::BackUp);
}

void SampleLibrary::LoadFolder(SampleFolder folder) {
  const bool dataBase = folder == SampleFolder::DataBase;
  Folder& own = Of(folder);
  std::vector<uint64_t> lineEnds;
  const ListingChores chores{dataBase ? &own.numbers : nullptr, dataBase, dataBase ? &unlisted_ : nullptr};
  // The line ends describe the index only when it holds exactly the listed names, so they are
  // handed on in that case alone.
  if (KeepListedNames(FolderPath(folder), chores, own.files, &lineEnds))
    NoteIndexMatchesList(IndexOf(folder), std::move(lineEnds));
}

// An out-of-range row throws from at(). A file that cannot be read gives an empty record, which is
// cached like any other. The returned pointer keeps the record alive even after the cache drops
// it.
std::shared_ptr<const SampleRecord> SampleLibrary::SampleAt(size_t row) const {
  const std::string& file = dataBase_.files.at(row);
  if (const auto* cached = records_.Find(file)) return *cached;
  auto record = std::make_shared<SampleRecord>();
  ReadSampleFile(*record, FolderPath(SampleFolder::DataBase) / file);
  return Remember(file, std::move(record));
}

// Tries the label cache, then a record already in memory, and reads the file last. The reference
// points into the cache and may end with the next label that is put there, so copy it to keep it.
const SampleLabel& SampleLibrary::LabelAt(size_t row) const {
  const std::string& file = dataBase_.files.at(row);
  if (const SampleLabel* cached = labels_.Find(file)) return *cached;
  if (const auto* record = records_.Find(file)) return labels_.Put(file, LabelOf(**record));
  return labels_.Put(file, ReadSampleLabel(FolderPath(SampleFolder::DataBase) / file));
}

bool SampleLibrary::AnyChecked() const { return std::find(checked_.begin(), checked_.end(), true) != checked_.end(); }

std::vector<std::shared_ptr<const SampleRecord>> SampleLibrary::CheckedSamples() const {
  std::vector<std::shared_ptr<const SampleRecord>> checked;
  for (size_t row = 0; row < checked_.size(); ++row)
    if (checked_[row]) checked.push_back(SampleAt(row));
  return checked;
}

int SampleLibrary::AddListedAtEnd(const std::vector<std::string>& files) {
  if (files.empty()) return 0;
  std::vector<std::string>& rows = dataBase_.files;
  // This is both the length to return to on failure and the first new row given to the observers.
  const size_t first = rows.size();
  rows.insert(rows.end(), files.begin(), files.end());
  if (int error = WriteIndexAfterAdding(IndexOf(SampleFolder::DataBase), files.size()); error != 0) {
    rows.resize(first);
    return error;
  }
  // Resizing keeps the marks of the existing rows and adds the new ones unchecked.
  checked_.resize(rows.size(), false);
  const std::unordered_set<std::string> added(files.begin(), files.end());
  std::erase_if(unlisted_, [&](const std::string& name) { return added.count(name) != 0; });
  TellObservers([&](SampleLibraryObserver& o) { o.SamplesAdded(static_cast<int>(first), static_cast<int>(files.size())); });
  return 0;
}

void SampleLibrary::SetChecked(size_t row, bool checked) {
  if (row >= checked_.size()) return;
  checked_[row] = checked;
  TellObservers([row](SampleLibraryObserver& o) { o.ChecksChanged(static_cast<int>(row)); });
}

void SampleLibrary::ToggleAllChecked() {
  // One unchecked row is enough to check them all; only a fully checked list is cleared. Checked,
  // unchecked becomes checked, checked.
  const bool anyUnchecked = std::find(checked_.begin(), checked_.end(), false) != checked_.end();
  checked_.assign(checked_.size(), anyUnchecked);
  // The row -1 stands for all rows.
  TellObservers([](SampleLibraryObserver& o) { o.ChecksChanged(-1); });
}

int SampleLibrary::NextSampleNumber(SampleFolder folder) {
  return orvane::NextSampleNumber(FolderPath(folder), Of(folder).numbers);
}

StoredSample SampleLibrary::Add(SampleFolder folder, SampleRecord sample) {
  Folder& own = Of(folder);
  const std::filesystem::path path = FolderPath(folder);
  // The name passed in is replaced: number 12 gives "Sample12". The file name is built from it, so
  // this must come first.
  sample.name = FormatC("Sample%d", NextSampleNumber(folder));
  sample.modeText = kNormalModeText;
  // Braced initialisers are evaluated from left to right, so the file name is taken from sample
  // before the last one moves it away.
  StoredSample stored{folder, SampleFileName(sample), -1, std::make_shared<const SampleRecord>(std::move(sample))};
  // The file first: an index line must never name a file that was not written.
  if ((stored.error = WriteSampleFile(*stored.record, path)) != 0) return stored;
  own.files.push_back(stored.file);
  stored.error = WriteIndexAfterStore(IndexOf(folder));
  // The file is on disk even when the index write failed, so it is counted before the error is
  // looked at.
  NoteFileAdded(path, own.numbers, stored.file);
  if (stored.error != 0) {
    own.files.pop_back();
    return stored;
  }
  if (folder == SampleFolder::DataBase) {
    // Only DataBase samples have a row in the list; for BackUp the row stays -1.
    stored.row = static_cast<int>(own.files.size()) - 1;
    checked_.push_back(false);
    Remember(stored.file, stored.record);
  }
  TellObservers([&stored](SampleLibraryObserver& o) { o.SampleStored(stored.folder, stored.row); });
  return stored;
}

const std::shared_ptr<const SampleRecord>& SampleLibrary::Remember(const std::string& file,
                                                                   std::shared_ptr<const SampleRecord> record) const {
  // The label must be taken before the next line moves the record away.
  labels_.Put(file, LabelOf(*record));
  return records_.Put(file, std::move(record));
}

// Both caches must drop the name, or a later file of the same name would show the old sample's
// label or data.
void SampleLibrary::Forget(const std::string& file) const {
  labels_.Erase(file);
  records_.Erase(file);
}

}  // namespace orvane
