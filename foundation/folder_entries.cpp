#include "foundation/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace orvane {
namespace {

// Large enough that the read calls, not their count, dominate a huge folder.
constexpr size_t kEntryBufferBytes = 1 << 20;

}  // namespace

bool ForEachFolderEntry(const std::filesystem::path& folder,
                        const std::function<void(std::string_view name, unsigned char type)>& onEntry) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buffer(kEntryBufferBytes);
  ssize_t n;
  while ((n = ::getdents64(fd, buffer.data(), buffer.size())) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += entry->d_reclen;
      const std::string_view name(entry->d_name, std::strlen(entry->d_name));
      if (name != "." && name != "..") onEntry(name, entry->d_type);
    }
  }
  ::close(fd);
  return n == 0;
}

}  // namespace orvane
