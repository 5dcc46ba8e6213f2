#include "foundation/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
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

// Handed over when this large, so that the caller can work on the entries while the folder's
// next blocks are read.
constexpr size_t kBatchBytes = 256 << 10;
// A first batch starts this large: most folders hold a few entries.
constexpr size_t kFirstBatchBytes = 16 << 10;

// Collects entries and hands them to onBatch in pieces of about kBatchBytes.
class BatchSender {
 public:
  BatchSender(unsigned reader, const FolderBatchCallback& onBatch) : reader_(reader), onBatch_(onBatch) {}
  void Add(std::string_view name, unsigned char type) {
    if (IsDotOrDotDot(name)) return;
    // A large folder's batch is made whole at once: growing would copy it and touch new memory
    // again and again.
    const size_t wanted = batch_.bytes() + NAME_MAX + 2;
    if (wanted > reserved_) {
      reserved_ = !sent_ && wanted <= kFirstBatchBytes ? kFirstBatchBytes : kBatchBytes + NAME_MAX + 2;
      batch_.Reserve(reserved_);
    }
    batch_.Add(name, type);
    if (batch_.bytes() >= kBatchBytes) Send();
  }
  void Send() {
    if (batch_.empty()) return;
    onBatch_(reader_, batch_);
    batch_.Clear();
    sent_ = true;
    reserved_ = 0;  // the batch may have been moved from
  }

 private:
  unsigned reader_;
  const FolderBatchCallback& onBatch_;
  FolderEntryBatch batch_;
  size_t reserved_ = 0;
  bool sent_ = false;
};

bool ReadWithOneReader(const std::filesystem::path& folder, const FolderBatchCallback& onBatch) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  BatchSender sender(0, onBatch);
  const bool ok = ReadEntries(fd, 0, [&](const dirent64& entry, uint64_t) {
    sender.Add(entry.d_name, entry.d_type);
    return true;
  });
  ::close(fd);
  sender.Send();
  return ok;
}

// The entries whose positions lie in [from, to), read by one reader. The first entry after the
// seek lies at or after `from`, but when the part is empty it is the next part's first entry,
// read twice. So a first entry whose successor lies beyond the part is held back until every
// part is read (see SendHeldFirsts).
struct FolderPart {
  uint64_t from = 0, to = kPositionsEnd;
  bool last = false;
  bool any = false;  // an entry was read
  std::string first;
  bool held = false;  // first was held back
  unsigned char heldType = DT_UNKNOWN;
  bool ok = false;  // read to its end, positions never going back
};

void ReadPart(const std::filesystem::path& folder, FolderPart& part, BatchSender& sender) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::lseek(fd, static_cast<off_t>(part.from), SEEK_SET) != static_cast<off_t>(part.from)) {
    ::close(fd);
    return;
  }
  bool ordered = true;
  const bool read = ReadEntries(fd, part.from, [&](const dirent64& entry, uint64_t position) {
    if (!part.last && position >= part.to) return false;
    const auto next = static_cast<uint64_t>(entry.d_off);
    ordered = next >= position;
    if (!part.any) {
      part.any = true;
      part.first = entry.d_name;
      if (!part.last && next >= part.to) {
        part.held = true;
        part.heldType = entry.d_type;
        return false;
      }
    }
    sender.Add(entry.d_name, entry.d_type);
    return ordered;
  });
  ::close(fd);
  sender.Send();
  part.ok = read && ordered;
}

// A held entry that is the next non-empty part's first was that part's (names in a folder are
// unique, so the same name is the same entry); any other held entry was its part's only one.
void SendHeldFirsts(std::vector<FolderPart>& parts, std::vector<BatchSender>& senders) {
  const std::string* nextFirst = nullptr;
  for (size_t k = parts.size(); k-- > 0;) {
    FolderPart& part = parts[k];
    if (!part.any || (part.held && nextFirst && part.first == *nextFirst)) continue;
    if (part.held) {
      senders[k].Add(part.first, part.heldType);
      senders[k].Send();
    }
    nextFirst = &part.first;
  }
}

// Each part on a thread of its own; false when a thread could not start or a part went wrong.
bool ReadParts(const std::filesystem::path& folder, std::vector<FolderPart>& parts,
               std::vector<BatchSender>& senders) {
  std::vector<std::thread> threads;
  bool started = true;
  for (size_t k = 0; k < parts.size(); ++k) {
    try {
      threads.emplace_back(ReadPart, std::cref(folder), std::ref(parts[k]), std::ref(senders[k]));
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

unsigned FolderReadersFor(const std::filesystem::path& folder) {
  return IsLargeExt4Folder(folder) ? kParallelReaders : 1;
}

bool ReadFolderEntriesAtOnce(const std::filesystem::path& folder, unsigned readers,
                             const FolderBatchCallback& onBatch, const std::function<void()>& onRestart) {
  if (readers <= 1) return ReadWithOneReader(folder, onBatch);
  std::vector<FolderPart> parts(readers);
  std::vector<BatchSender> senders;
  const uint64_t width = kPositionsEnd / readers;
  for (unsigned k = 0; k < readers; ++k) {
    parts[k].from = k * width;
    parts[k].to = (k + 1) * width;
    senders.emplace_back(k, onBatch);
  }
  parts.back().last = true;
  if (!ReadParts(folder, parts, senders)) {
    onRestart();
    return ReadWithOneReader(folder, onBatch);
  }
  SendHeldFirsts(parts, senders);
  return true;
}

bool ForEachFolderEntryReadBy(const std::filesystem::path& folder, unsigned readers,
                              const FolderEntryCallback& onEntry) {
  // A reader's batches come in its part's order and the parts follow one another in position.
  std::vector<std::vector<FolderEntryBatch>> parts(std::max(readers, 1u));
  bool alone = readers <= 1;
  const bool ok = ReadFolderEntriesAtOnce(
      folder, readers,
      [&](unsigned reader, FolderEntryBatch& batch) {
        if (alone) batch.ForEach(onEntry);
        else parts[reader].push_back(std::move(batch));
      },
      [&] {
        parts.assign(parts.size(), {});
        alone = true;
      });
  for (std::vector<FolderEntryBatch>& part : parts) {
    for (FolderEntryBatch& batch : part) {
      if (ok) batch.ForEach(onEntry);
      batch = FolderEntryBatch();
    }
  }
  return ok;
}

bool ForEachFolderEntry(const std::filesystem::path& folder, const FolderEntryCallback& onEntry) {
  return ForEachFolderEntryReadBy(folder, FolderReadersFor(folder), onEntry);
}

}  // namespace orvane
