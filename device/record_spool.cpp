#include "device/record_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/text_io.h"

namespace orvane {
namespace {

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

}  // namespace

int RecordSpool::Restart(const std::filesystem::path& folder) {
  ends_.clear();
  if (fd_ >= 0) return ::ftruncate(fd_, 0) == 0 ? 0 : errno;
  fd_ = OpenNamelessFile(folder);
  return fd_ >= 0 ? 0 : errno;
}

int RecordSpool::Append(std::string_view record) {
  if (fd_ < 0) return EBADF;
  uint64_t at = ends_.empty() ? 0 : ends_.back();
  const char* p = record.data();
  size_t left = record.size();
  while (left > 0) {
    const ssize_t n = ::pwrite(fd_, p, left, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    p += n;
    left -= static_cast<size_t>(n);
    at += static_cast<uint64_t>(n);
  }
  ends_.push_back(at);
  return 0;
}

int RecordSpool::Read(size_t index, std::string& record) const {
  if (fd_ < 0 || index >= ends_.size()) return EINVAL;
  const uint64_t from = index == 0 ? 0 : ends_[index - 1];
  record.resize(ends_[index] - from);
  size_t done = 0;
  while (done < record.size()) {
    const ssize_t n =
        ::pread(fd_, record.data() + done, record.size() - done, static_cast<off_t>(from + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // the file is shorter than what was written
    done += static_cast<size_t>(n);
  }
  return 0;
}

void RecordSpool::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ends_.clear();
}

}  // namespace orvane
