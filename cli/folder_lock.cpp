/*
 * Takes a non-blocking exclusive flock on a file in the program folder at construction and keeps
 * the errno of a failure for Held to report. Closing the descriptor drops the lock.
 */
#include "cli/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane::cli {

FolderLock::FolderLock(const std::filesystem::path& folder)
    : path_(folder / ".orvane-cli.lock"), fd_(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
  // A failed open skips flock, so errno still belongs to the call that failed.
  if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) error_ = errno;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::Held(const char* command, const std::filesystem::path& folder) const {
  if (error_ == 0) return true;
  if (error_ == EWOULDBLOCK)
    std::fprintf(stderr, "orvane-cli %s: another orvane-cli measure or repair is storing into %s (lock %s)\n", command,
                 folder.c_str(), path_.c_str());
  else
    std::fprintf(stderr, "orvane-cli %s: cannot lock %s: %s\n", command, path_.c_str(), std::strerror(error_));
  return false;
}

}  // namespace orvane::cli
