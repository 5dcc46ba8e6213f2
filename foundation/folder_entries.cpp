#include "foundation/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// Large enough that the read calls, not their count, dominate a huge folder.
constexpr size_t kEntryBufferBytes = 1 << 20;
// Most folders hold a few entries: they are read with this much, and a folder whose first read
// fills more than half of it continues with the large buffer (a megabyte for every small listing
// cost more than the listing itself).
constexpr size_t kFirstEntryBufferBytes = 32 << 10;

// ext4 reads an indexed folder one block at a time in hash order, each block a separate wait for
// the disk when cold (a million entries: about 14,000 reads, 3 s). Its positions are hashes
// spread over [0, 2^63), so readers starting at a quarter each keep four reads in flight
// (measured cold: 1.2-1.4 s instead of 2.9-4.6 s; eight readers were slower again).
constexpr unsigned kParallelReaders = 4;
constexpr uint64_t kPositionsEnd = uint64_t{1} << 63;
constexpr long kExt4Magic = 0xEF53;
// Below this size (about 70,000 entries) one reader is fast enough and no thread is worth it.
constexpr off_t kParallelFolderBytes = off_t{4} << 20;

// Reads entries from fd until onEntry(entry, position) returns false; position is the entry's
// own (the previous entry's d_off, `from` for the first). False when a read failed.
template <typename OnEntry>
bool ReadEntries(int fd, uint64_t from, OnEntry onEntry) {
  size_t capacity = kFirstEntryBufferBytes;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);  // the kernel fills what it reads
  uint64_t position = from;
  ssize_t n;
  while ((n = ::getdents64(fd, buffer.get(), capacity)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + at);
      at += entry->d_reclen;
      if (!onEntry(*entry, position)) return true;
      position = static_cast<uint64_t>(entry->d_off);
    }
    if (capacity < kEntryBufferBytes && static_cast<size_t>(n) > capacity / 2) {
      capacity = kEntryBufferBytes;
      buffer = std::make_unique_for_overwrite<char[]>(capacity);
    }
  }
  return true;
}

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

bool ReadWithOneReader(const std::filesystem::path& folder, const FolderEntryCallback& onEntry) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ReadEntries(fd, 0, [&](const dirent64& entry, uint64_t) {
    const std::string_view name(entry.d_name);
    if (!IsDotOrDotDot(name)) onEntry(name, entry.d_type);
    return true;
  });
  ::close(fd);
  return ok;
}

// Entries are kept in blocks of this size rather than one growing string, so that holding a
// million names costs their bytes and not twice that while the string doubles.
constexpr size_t kPartBlockBytes = 1 << 20;

// The entries whose positions lie in [from, to), as "name\0type" one after another. The first
// entry after the seek lies at or after `from` but may lie at or after `to` too when the part
// is empty: then it is the next part's first entry, read twice (see DropRepeatedFirsts).
struct FolderPart {
  uint64_t from = 0, to = kPositionsEnd;
  bool last = false;
  std::vector<std::string> blocks;
  size_t count = 0;
  std::string_view first;
  bool ok = false;  // read to its end, positions never going back

  void Append(const char* name, unsigned char type) {
    const size_t size = std::strlen(name) + 2;
    if (blocks.empty() || blocks.back().size() + size > blocks.back().capacity()) {
      blocks.emplace_back().reserve(std::max(kPartBlockBytes, size));
    }
    blocks.back().append(name, size - 1).push_back(static_cast<char>(type));
    if (count++ == 0) first = blocks.front().c_str();
  }
};

void ReadPart(const std::filesystem::path& folder, FolderPart& part) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::lseek(fd, static_cast<off_t>(part.from), SEEK_SET) != static_cast<off_t>(part.from)) {
    ::close(fd);
    return;
  }
  bool ordered = true;
  const bool read = ReadEntries(fd, part.from, [&](const dirent64& entry, uint64_t position) {
    if (!part.last && position >= part.to) return false;
    ordered = static_cast<uint64_t>(entry.d_off) >= position;
    part.Append(entry.d_name, entry.d_type);
    return ordered;
  });
  ::close(fd);
  part.ok = read && ordered;
}

// A part holding only the next non-empty part's first entry was empty (names in a folder are
// unique, so the same name is the same entry).
void DropRepeatedFirsts(std::vector<FolderPart>& parts) {
  std::string_view nextFirst;
  for (size_t k = parts.size(); k-- > 0;) {
    if (parts[k].count == 1 && parts[k].first == nextFirst) {
      parts[k].blocks.clear();
      parts[k].count = 0;
    }
    if (parts[k].count > 0) nextFirst = parts[k].first;
  }
}

// Each part on a thread of its own; false when a thread could not start or a part went wrong.
bool ReadParts(const std::filesystem::path& folder, std::vector<FolderPart>& parts) {
  std::vector<std::thread> threads;
  bool started = true;
  for (FolderPart& part : parts) {
    try {
      threads.emplace_back(ReadPart, std::cref(folder), std::ref(part));
    } catch (const std::system_error&) {
      started = false;
      break;
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (!started) return false;
  for (const FolderPart& part : parts)
    if (!part.ok) return false;
  return true;
}

bool IsLargeExt4Folder(const std::filesystem::path& folder) {
  struct statfs fs;
  struct stat st;
  return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == kExt4Magic && ::stat(folder.c_str(), &st) == 0 &&
         st.st_size >= kParallelFolderBytes;
}

}  // namespace

bool ForEachFolderEntryReadBy(const std::filesystem::path& folder, unsigned readers,
                              const FolderEntryCallback& onEntry) {
  if (readers <= 1) return ReadWithOneReader(folder, onEntry);
  std::vector<FolderPart> parts(readers);
  const uint64_t width = kPositionsEnd / readers;
  for (unsigned k = 0; k < readers; ++k) {
    parts[k].from = k * width;
    parts[k].to = (k + 1) * width;
  }
  parts.back().last = true;
  if (!ReadParts(folder, parts)) return ReadWithOneReader(folder, onEntry);
  DropRepeatedFirsts(parts);
  for (FolderPart& part : parts) {
    for (std::string& block : part.blocks) {
      for (size_t at = 0; at < block.size();) {
        const std::string_view name(block.c_str() + at);
        const auto type = static_cast<unsigned char>(block[at + name.size() + 1]);
        at += name.size() + 2;
        if (!IsDotOrDotDot(name)) onEntry(name, type);
      }
      std::string().swap(block);
    }
  }
  return true;
}

bool ForEachFolderEntry(const std::filesystem::path& folder, const FolderEntryCallback& onEntry) {
  return ForEachFolderEntryReadBy(folder, IsLargeExt4Folder(folder) ? kParallelReaders : 1, onEntry);
}

}  // namespace orvane
