/*
 * Writes a folder's index either whole or by reusing the bytes already on disk. Reuse depends on
 * the remembered state: the size, time and inode of the file and the end offset of each line.
 * KnownIndex compares that state with the real file before an append, a rename or a delete relies
 * on it, and if it differs the whole file is rewritten. After each successful write
 * NoteIndexMatchesList records the new state, which the next change starts from.
 */
#include "store/database_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "store/file_time.h"

namespace orvane {
namespace {

// Beyond this many runs of kept lines (a delete of rows scattered over the list) one system
// call per run costs more than formatting the whole file.
constexpr size_t kMostCopiedRanges = 4096;

// The old index opened for copying from, when it is still exactly what was last written or read
// (another program may have changed it since).
class KnownIndex {
 public:
  // entries is the number of lines the file should hold now, which differs from the list's length
  // when entries have just been added. The object is usable only if all checks pass, and it keeps
  // the descriptor open for copying.
  KnownIndex(const FolderIndex& index, size_t entries) {
    const IndexFileState& known = index.known;
    if (!known.matchesList || known.lineEnds.size() != entries) return;
    fd_ = ::open(index.file().c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // The inode catches a file that was replaced by another of the same size and time.
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || st.st_size != known.size || ModificationTimeNs(st) != known.timeNs ||
                     st.st_ino != known.inode)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~KnownIndex() {
    if (fd_ >= 0) ::close(fd_);
  }
  KnownIndex(const KnownIndex&) = delete;
  KnownIndex& operator=(const KnownIndex&) = delete;
  bool usable() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The index bytes of the rows doomed does not mark, and where each line ends.
bool FormatKeptRows(const std::vector<std::string>& files, const std::vector<bool>& doomed, std::string& bytes,
                    std::vector<uint64_t>& lineEnds) {
  Cp932TextWriter writer;
  for (size_t row = 0; row < files.size(); ++row) {
    // doomed may be empty or shorter than the list; rows beyond its end are kept.
    if (row < doomed.size() && doomed[row]) continue;
    writer.Line(files[row]);
    lineEnds.push_back(writer.bytes().size());
  }
  bytes = writer.bytes();
  return writer.ok();
}

// A whole rewrite; createFolder makes the folder when missing.
int RewriteWhole(const FolderIndex& index, const std::vector<bool>& doomed, bool createFolder) {
  std::string bytes;
  std::vector<uint64_t> lineEnds;
  if (!FormatKeptRows(index.files, doomed, bytes, lineEnds)) return kErrorNotCp932;
  if (createFolder) {
    std::error_code ec;
    // An existing folder is no error here. Only the last level is created, so the parent must
    // exist.
    std::filesystem::create_directory(index.folder, ec);
    if (ec) return ec.value();
  }
  if (int error = WriteFileAtomic(index.file(), bytes); error != 0) return error;
  // Reached only after a successful write, so a failure leaves the remembered state as it was.
  NoteIndexMatchesList(index, std::move(lineEnds));
  return 0;
}

// Appends bytes to a file of expectedSize bytes; a failed write is cut back off.
int AppendBytes(const std::filesystem::path& path, int64_t expectedSize, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  // write may take only part of the bytes, so the loop goes on from done; an interrupted call is
  // simply repeated.
  for (size_t done = 0; done < bytes.size() && !error;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  // Drops a partly written line, so that the file again ends after its last complete entry.
  if (error && ::ftruncate(fd, expectedSize) == 0) ::fsync(fd);
  ::close(fd);
  return error;
}

}  // namespace

std::filesystem::path FolderIndex::file() const { return folder / kDataListFileName; }

// Must run after the new file is in place, since it takes size, time and inode from the disk.
// index is const, but known is a reference, so the owner's state changes.
void NoteIndexMatchesList(const FolderIndex& index, std::vector<uint64_t> lineEnds) {
  struct stat st;
  IndexFileState& known = index.known;
  known.matchesList = ::stat(index.file().c_str(), &st) == 0;
  known.size = st.st_size;
  known.timeNs = ModificationTimeNs(st);
  known.inode = st.st_ino;
  known.lineEnds = std::move(lineEnds);
}

int WriteIndexAfterStore(const FolderIndex& index) { return WriteIndexAfterAdding(index, 1); }

int WriteIndexAfterAdding(const FolderIndex& index, size_t added) {
  const std::vector<std::string>& files = index.files;
  IndexFileState& known = index.known;
  // added must not exceed the list's length, as the subtraction is unsigned.
  const size_t before = files.size() - added;
  // The length includes the new entries: one entry added to 1000 is appended, one added to 999
  // causes a rewrite. The temporary KnownIndex only checks and is closed again before AppendBytes
  // opens the file.
  if (files.size() > kAppendIndexFromEntries && KnownIndex(index, before).usable()) {
    Cp932TextWriter writer;
    std::vector<uint64_t> addedEnds;
    for (size_t row = before; row < files.size(); ++row) {
      writer.Line(files[row]);
      // Offsets count from the start of the file: after 5000 known bytes a first line of 30 bytes
      // ends at 5030.
      addedEnds.push_back(static_cast<uint64_t>(known.size) + writer.bytes().size());
    }
    if (!writer.ok()) return kErrorNotCp932;
    if (int error = AppendBytes(index.file(), known.size, writer.bytes()); error != 0) {
      known.matchesList = false;  // cut back, but its time changed: rewrite next time
      return error;
    }
    std::vector<uint64_t> lineEnds = std::move(known.lineEnds);
    lineEnds.insert(lineEnds.end(), addedEnds.begin(), addedEnds.end());
    NoteIndexMatchesList(index, std::move(lineEnds));
    return 0;
  }
  return RewriteWhole(index, {}, true);
}

int WriteIndexAfterRename(const FolderIndex& index, size_t row) {
  // The list already holds the new name, but its length is unchanged, so it still matches the
  // number of remembered lines.
  const KnownIndex old(index, index.files.size());
  if (!old.usable()) return RewriteWhole(index, {}, true);
  std::string line;
  if (!FormatDataList({index.files[row]}, line)) return kErrorNotCp932;
  const std::vector<uint64_t>& ends = index.known.lineEnds;
  const int64_t start = row == 0 ? 0 : static_cast<int64_t>(ends[row - 1]);
  const int64_t end = static_cast<int64_t>(ends[row]);
  const int64_t size = index.known.size;
  // With line ends 20, 50, 90 and a new 35-byte line for row 1, bytes 0..20 are copied, the line
  // is inserted and bytes 50..90 follow. shift is 20 + 35 - 50 = 5, giving the ends 20, 55, 95.
  const std::vector<FilePiece> pieces{{0, start, {}}, {-1, 0, line}, {end, size - end, {}}};
  if (int error = WriteFileAtomicSpliced(index.file(), old.fd(), pieces); error != 0) return error;
  // Empties the vector that ends refers to, so ends must not be read from here on.
  std::vector<uint64_t> lineEnds = std::move(index.known.lineEnds);
  const int64_t shift = start + static_cast<int64_t>(line.size()) - end;
  for (size_t r = row; r < lineEnds.size(); ++r) lineEnds[r] = static_cast<uint64_t>(static_cast<int64_t>(lineEnds[r]) + shift);
  NoteIndexMatchesList(index, std::move(lineEnds));
  return 0;
}

int WriteIndexWithout(const FolderIndex& index, const std::vector<bool>& doomed) {
  const KnownIndex old(index, index.files.size());
  if (!old.usable()) return RewriteWhole(index, doomed, false);
  // One piece per run of kept rows; the kept lines' ends move up by what was cut before them.
  const std::vector<uint64_t>& ends = index.known.lineEnds;
  std::vector<FilePiece> pieces;
  std::vector<uint64_t> lineEnds;
  lineEnds.reserve(ends.size());
  // Bytes removed so far. With ends 20, 50, 90, 100 and row 1 doomed, cut becomes 30, the pieces
  // are 0..20 and 50..100, and the new ends are 20, 60, 70.
  uint64_t cut = 0;
  for (size_t row = 0; row < ends.size(); ++row) {
    const uint64_t start = row == 0 ? 0 : ends[row - 1];
    if (row < doomed.size() && doomed[row]) {
      cut += ends[row] - start;
      continue;
    }
    // A row that starts where the last piece stops extends that piece, so unbroken runs cost one
    // copy.
    if (!pieces.empty() && static_cast<uint64_t>(pieces.back().sourceOffset + pieces.back().length) == start)
      pieces.back().length += static_cast<int64_t>(ends[row] - start);
    else
      pieces.push_back({static_cast<int64_t>(start), static_cast<int64_t>(ends[row] - start), {}});
    lineEnds.push_back(ends[row] - cut);
  }
  if (pieces.size() > kMostCopiedRanges) return RewriteWhole(index, doomed, false);
  if (int error = WriteFileAtomicSpliced(index.file(), old.fd(), pieces); error != 0) return error;
  // Until the caller removes the doomed rows, lineEnds is shorter than the list, and KnownIndex
  // would refuse the file.
  NoteIndexMatchesList(index, std::move(lineEnds));
  return 0;
}

}  // namespace orvane
