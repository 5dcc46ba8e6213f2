#include "device/record_spool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "foundation/text_io.h"

namespace orvane {
namespace {

constexpr char kRecordEnd = '\n';
constexpr size_t kScanChunkBytes = 1 << 20;

// A file without a name in folder. Where the file system cannot make one, a temporary file of
// the program's pattern is created and unlinked at once (the next start removes it should the
// program be killed in between).
int OpenNamelessFile(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = TemporaryFileTemplate(folder / "records");
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

int WriteAll(int fd, std::string_view bytes, uint64_t at) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<size_t>(n));
    at += static_cast<uint64_t>(n);
  }
  return 0;
}

int ReadAll(int fd, char* into, size_t count, uint64_t at) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, into + done, count - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // the file is shorter than what was written
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Zeros over the bytes: a hole where the file system makes one, written zeros elsewhere (they
// take the space the bytes already had).
int Blank(int fd, uint64_t from, uint64_t to) {
  if (::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                  static_cast<off_t>(to - from)) == 0) {
    return 0;
  }
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  const std::string zeros(std::min<uint64_t>(to - from, 64 * 1024), '\0');
  for (uint64_t at = from; at < to; at += zeros.size()) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(zeros.size(), to - at));
    if (int error = WriteAll(fd, std::string_view(zeros).substr(0, count), at); error != 0) return error;
  }
  return 0;
}

int SyncFolderOf(const std::filesystem::path& path) {
  const int fd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

int RecordSpool::Restart(const std::filesystem::path& folder) {
  if (!kept_.empty()) Close();  // a kept file is never emptied
  records_.clear();
  end_ = 0;
  if (fd_ >= 0) return ::ftruncate(fd_, 0) == 0 ? 0 : errno;
  fd_ = OpenNamelessFile(folder);
  return fd_ >= 0 ? 0 : errno;
}

int RecordSpool::OpenLocked(const std::filesystem::path& path, int flags) {
  Close();
  const int fd = ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  kept_ = path;
  return 0;
}

int RecordSpool::RestartKept(const std::filesystem::path& path) {
  if (fd_ >= 0 && kept_ == path) {
    records_.clear();
    end_ = 0;
    return ::ftruncate(fd_, 0) == 0 ? 0 : errno;
  }
  if (int error = OpenLocked(path, O_CREAT | O_EXCL); error != 0) return error;
  SyncFolderOf(path);
  return 0;
}

int RecordSpool::OpenKept(const std::filesystem::path& path) {
  if (int error = OpenLocked(path, 0); error != 0) return error;
  std::string chunk(kScanChunkBytes, '\0');
  uint64_t at = 0;
  std::optional<uint64_t> start;
  for (;;) {
    const ssize_t n = ::pread(fd_, chunk.data(), chunk.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      Close();
      return error;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i, ++at) {
      const bool between = chunk[static_cast<size_t>(i)] == kRecordEnd || chunk[static_cast<size_t>(i)] == '\0';
      if (between && start) records_.push_back({*std::exchange(start, std::nullopt), at});
      if (!between && !start) start = at;
    }
  }
  if (start) records_.push_back({*start, at});  // a last record without its line feed
  end_ = at;
  return 0;
}

int RecordSpool::Append(std::string_view record) {
  if (fd_ < 0) return EBADF;
  std::string bytes;
  bytes.reserve(record.size() + 1);
  bytes.append(record).push_back(kRecordEnd);
  if (int error = WriteAll(fd_, bytes, end_); error != 0) return error;
  records_.push_back({end_, end_ + record.size()});
  end_ += bytes.size();
  return 0;
}

int RecordSpool::Read(size_t index, std::string& record) const {
  if (fd_ < 0 || index >= records_.size()) return EINVAL;
  const Extent& extent = records_[index];
  record.resize(extent.to - extent.from);
  return ReadAll(fd_, record.data(), record.size(), extent.from);
}

int RecordSpool::Forget(size_t index) {
  if (fd_ < 0 || index >= records_.size()) return EINVAL;
  Extent& extent = records_[index];
  if (extent.from == extent.to) return 0;
  if (int error = Blank(fd_, extent.from, extent.to); error != 0) return error;
  extent.to = extent.from;
  return 0;
}

int RecordSpool::KeepAs(const std::filesystem::path& path) {
  if (fd_ < 0 || !kept_.empty()) return EINVAL;
  if (::fdatasync(fd_) != 0) return errno;
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno == EEXIST) return EEXIST;
    // A file that was unlinked rather than made nameless cannot be linked: its records are
    // copied (inside the kernel) instead.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return EEXIST;
    std::vector<FilePiece> pieces;
    for (const Extent& extent : records_) {
      if (extent.from == extent.to) continue;
      pieces.push_back({static_cast<int64_t>(extent.from), static_cast<int64_t>(extent.to - extent.from + 1), {}});
    }
    if (int error = WriteFileAtomicSpliced(path, fd_, pieces); error != 0) return error;
  }
  SyncFolderOf(path);  // the name is made; a failed folder sync only risks it at a power cut
  Close();
  return 0;
}

int RecordSpool::RemoveKept() {
  if (kept_.empty()) return EINVAL;
  const int error = ::unlink(kept_.c_str()) == 0 ? 0 : errno;
  if (error == 0) SyncFolderOf(kept_);
  Close();
  return error;
}

void RecordSpool::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  kept_.clear();
  records_.clear();
  end_ = 0;
}

}  // namespace orvane
