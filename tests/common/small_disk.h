// A small file system of its own (tmpfs) mounted at a folder, where the system lets a test mount
// one: a disk that really fills up or turns read-only. Tests skip when it cannot be mounted (the
// injected faults of write_fault.h cover those cases then).
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace orvane::testing {

class SmallDisk {
 public:
  // size as tmpfs takes it ("size=160k"); the folder is created when missing.
  SmallDisk(std::filesystem::path at, const char* size) : at_(std::move(at)) {
    std::error_code ec;
    std::filesystem::create_directories(at_, ec);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, size) == 0;
    if (!mounted_) why_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) + ")";
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Why it is not mounted, for GTEST_SKIP.
  const std::string& why() const { return why_; }
  const std::filesystem::path& at() const { return at_; }

  bool Remount(bool readOnly) {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
  }
  // Writes a file of its own until the disk takes no more.
  void Fill() {
    std::FILE* filler = std::fopen((at_ / "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    if (filler) std::fclose(filler);
  }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace orvane::testing
