// One orvane-cli run at a time stores into a program folder.
#pragma once

#include <filesystem>

namespace orvane::cli {

// Two runs storing into one program folder at once each rewrite DataList.csv from their own
// list, so the index loses the other run's samples (and numbers may collide). A run holds an
// exclusive lock on a file in the folder for its whole length; the kernel releases it when the
// process ends, however it ends.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // True when held; otherwise says why on standard error as command ("measure", "repair").
  bool Held(const char* command, const std::filesystem::path& folder) const;

 private:
  std::filesystem::path path_;
  int fd_;
  int error_ = 0;
};

}  // namespace orvane::cli
