#include "store/listed_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/folder_entries.h"
#include "foundation/text_io.h"
#include "store/sample_folders.h"

namespace orvane {
namespace {

// A line longer than this cannot name a file of the folder (its code page 932 form is at most as
// long as the name on disk, and a name on disk is at most NAME_MAX bytes).
constexpr size_t kMaxIndexLineBytes = NAME_MAX + 1;  // + the CR of the line end
// Index lines read at once: a million-sample index in one piece, and a bound on the memory of
// any index.
constexpr size_t kIndexLinesAtOnce = size_t{1} << 20;
constexpr size_t kIndexReadBytes = size_t{1} << 20;
constexpr size_t kIndexLeastReadBytes = size_t{64} << 10;

// The file name a line of the index names; false when it names nothing the loaders may take: an
// empty line, "." or "..", a path ("../x", "/etc/x") that would make a later delete or rename
// reach outside the folder, a NUL byte (the system would see only the text before it, so
// "DataList.csv\0.csv" would name the index), the index itself, or bytes that are not code page
// 932 (the name could not be written back, and every later store would fail on it).
bool IndexLineName(std::string_view line, std::string& name) {
  if (line.empty() || line == "." || line == ".." || line == kDataListFileName) return false;
  bool ascii = true;
  for (const char c : line) {
    if (c == '/' || c == '\0') return false;
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  if (!ascii) return Cp932ToUtf8Strict(line, name);
  name.assign(line);
  return true;
}

// Calls onLine(line, endedWithCrLf, endOffset) for every line of the file from byte `from` on,
// until it returns false; read in pieces so that neither a huge file nor a huge line is ever held
// whole. Lines longer than kMaxIndexLineBytes are passed over (and reported as empty and not
// ended with CR LF). endOffset is where the line and its line end end. False when the file
// cannot be opened.
template <typename OnLine>
bool ForEachShortLine(const std::filesystem::path& path, uint64_t from, OnLine onLine) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (from > 0 && ::lseek(fd, static_cast<off_t>(from), SEEK_SET) != static_cast<off_t>(from)) {
    ::close(fd);
    return false;
  }
  // All of it asked for at once, so that its reads are not queued behind the folder's.
  ::posix_fadvise(fd, static_cast<off_t>(from), 0, POSIX_FADV_WILLNEED);
  // No larger than the file needs (+1 to see its end in the first read) and left to the kernel
  // to fill: clearing a megabyte for a small index cost more than reading it. Not tiny either, in
  // case another program appends to the file meanwhile.
  struct stat status {};
  size_t bufferBytes = kIndexReadBytes;
  if (::fstat(fd, &status) == 0) {
    const uint64_t left = std::max<uint64_t>(static_cast<uint64_t>(status.st_size), from) - from;
    bufferBytes = static_cast<size_t>(std::clamp<uint64_t>(left + 1, kIndexLeastReadBytes, kIndexReadBytes));
  }
  auto buffer = std::make_unique_for_overwrite<char[]>(bufferBytes);
  std::string carried;  // a line begun in an earlier read
  bool tooLong = false;
  uint64_t offset = from;  // of the read's first byte
  auto endLine = [&](std::string_view line, bool lf) {
    const bool cr = !line.empty() && line.back() == '\r';
    const bool more = tooLong ? onLine(std::string_view(), false, offset)
                              : onLine(line.substr(0, line.size() - cr), lf && cr, offset);
    carried.clear();
    tooLong = false;
    return more;
  };
  auto carry = [&](std::string_view part) {
    if (!tooLong && carried.size() + part.size() <= kMaxIndexLineBytes) carried.append(part);
    else tooLong = true;
  };
  bool more = true;
  ssize_t n;
  while (more && (n = ::read(fd, buffer.get(), bufferBytes)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    std::string_view chunk(buffer.get(), static_cast<size_t>(n));
    for (size_t lf; more && (lf = chunk.find('\n')) != std::string_view::npos; chunk.remove_prefix(lf + 1)) {
      offset += lf + 1;
      if (carried.empty() && !tooLong && lf <= kMaxIndexLineBytes) {
        more = endLine(chunk.substr(0, lf), true);
      } else {
        carry(chunk.substr(0, lf));
        more = endLine(carried, true);
      }
    }
    if (!more) break;
    carry(chunk);
    offset += chunk.size();
  }
  if (more && (!carried.empty() || tooLong)) endLine(carried, false);
  ::close(fd);
  return true;
}

// How a line of the piece stands after the listing.
enum class LineMark : uint8_t {
  kNoFile,     // nothing of the listing bears its name (yet)
  kFile,       // a regular file bears it
  kMaybeFile,  // an entry whose kind only a stat tells (a symbolic link, or kind unknown)
  kTaken,      // an earlier line names the same file
};

// A piece of an index as read: the lines that may name a file, found by name through a hash
// table over them.
class IndexPiece {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);
  static constexpr size_t kFoundTogether = 16;

  // bytes: the index's size as known beforehand (0 when unknown), for the reservation.
  IndexPiece(const std::filesystem::path& index, uint64_t from, uintmax_t bytes) : next_(from) {
    if (bytes > from) {
      // A line takes two bytes at least; what is reserved but not filled costs no memory.
      names_.reserve(std::min<uintmax_t>((bytes - from) / 2, kIndexLinesAtOnce));
      ends_.reserve(names_.capacity());
    }
    std::string name;
    size_t count = 0;
    opened_ = ForEachShortLine(index, from, [&](std::string_view line, bool crLf, uint64_t end) {
      next_ = end;
      const bool named = IndexLineName(line, name);
      if (named) {
        names_.push_back(name);
        ends_.push_back(end);
      }
      exact_ = exact_ && crLf && named;
      last_ = ++count < kIndexLinesAtOnce;
      return last_;
    });
    Index();
  }
  size_t size() const { return ends_.size(); }
  std::string_view Name(size_t i) const { return names_[i]; }
  uint64_t End(size_t i) const { return ends_[i]; }
  // Keeps the lines keep(i) is true for, in order; the piece cannot find names afterwards.
  template <typename Keep>
  void KeepLines(Keep keep) {
    size_t kept = 0;
    for (size_t i = 0; i < size(); ++i) {
      if (!keep(i)) continue;
      if (kept != i) {
        names_[kept] = std::move(names_[i]);
        ends_[kept] = ends_[i];
      }
      ++kept;
    }
    names_.resize(kept);
    ends_.resize(kept);
    slots_.clear();
  }
  std::vector<std::string>& names() { return names_; }
  std::vector<uint64_t>& ends() { return ends_; }
  bool opened() const { return opened_; }
  bool exact() const { return exact_; }  // every line was a name ended with CR LF
  bool last() const { return last_; }
  uint64_t next() const { return next_; }  // where the next piece starts
  // The first line naming name, or npos.
  size_t Find(std::string_view name) const { return slots_.empty() ? npos : FindHashed(name, Hash(name)); }
  // Find for count names at once (up to kFoundTogether): a look-up waits on memory three times
  // (slot, the name's string, its bytes), so the waits of all are overlapped.
  void FindTogether(const std::string_view* names, size_t count, size_t* lines) const {
    if (slots_.empty()) {
      std::fill(lines, lines + count, npos);
      return;
    }
    size_t hashes[kFoundTogether];
    for (size_t k = 0; k < count; ++k) {
      hashes[k] = Hash(names[k]);
      __builtin_prefetch(slots_.data() + (hashes[k] & (slots_.size() - 1)));
    }
    for (size_t k = 0; k < count; ++k) {
      const uint64_t slot = slots_[hashes[k] & (slots_.size() - 1)];
      if (slot != 0) __builtin_prefetch(names_.data() + Line(slot));
    }
    for (size_t k = 0; k < count; ++k) {
      const uint64_t slot = slots_[hashes[k] & (slots_.size() - 1)];
      if (slot != 0) __builtin_prefetch(names_[Line(slot)].data());
    }
    for (size_t k = 0; k < count; ++k) lines[k] = FindHashed(names[k], hashes[k]);
  }
  // kTaken for every line after the first that names the same file, else kNoFile; once.
  std::vector<LineMark> TakeMarks() { return std::move(marks_); }

 private:
  static size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
  // A slot holds the line + 1 (0 when free) and the top half of its name's hash, so that a probe
  // compares names only when the hashes agree.
  static uint64_t Tag(uint64_t hashOrSlot) { return hashOrSlot >> 32; }
  static size_t Line(uint64_t slot) { return static_cast<uint32_t>(slot) - size_t{1}; }
  size_t FindHashed(std::string_view name, size_t hash) const {
    for (size_t s = hash & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      if (slots_[s] == 0) return npos;
      if (Tag(slots_[s]) == Tag(hash) && Name(Line(slots_[s])) == name) return Line(slots_[s]);
    }
  }

  // Open addressing, at most half full. A name repeated keeps its first line's slot.
  void Index() {
    size_t capacity = 1;
    while (capacity < 2 * size()) capacity <<= 1;
    slots_.assign(size() ? capacity : 0, 0);
    marks_.assign(size(), LineMark::kNoFile);
    for (size_t i = 0; i < size(); ++i) {
      const size_t hash = Hash(Name(i));
      size_t s = hash & (capacity - 1);
      while (slots_[s] != 0 && !(Tag(slots_[s]) == Tag(hash) && Name(Line(slots_[s])) == Name(i)))
        s = (s + 1) & (capacity - 1);
      if (slots_[s] == 0) slots_[s] = (Tag(hash) << 32) | (i + 1);
      else marks_[i] = LineMark::kTaken;
    }
  }

  std::vector<std::string> names_;
  std::vector<uint64_t> ends_;  // where each line and its line end end
  std::vector<uint64_t> slots_;
  std::vector<LineMark> marks_;
  bool opened_ = false;
  bool exact_ = true;
  bool last_ = true;
  uint64_t next_;
};

// A piece of the index matched against a listing of the folder.
struct MatchedPiece {
  IndexPiece piece;
  std::vector<LineMark> marks;
};

// Marks the lines of a piece that name entries of one listing of the folder, on the readers'
// threads as they read. A reader's batches wait until the piece is there (the piece and the
// listing are read at the same time).
class ListingMatcher {
 public:
  ListingMatcher(unsigned readers, const ListingChores& chores)
      : chores_(chores),
        numbers_(chores.numbers ? readers : 0),
        temporary_(readers),
        unlisted_(chores.unlisted ? readers : 0),
        waiting_(readers) {}

  // Sets the piece and marks the lines naming a file of names as taken; may run while readers do.
  void SetPiece(IndexPiece piece, const std::vector<std::string>& names) {
    piece_.emplace(std::move(piece));
    marks_ = piece_->TakeMarks();
    for (const std::string& name : names)
      if (const size_t i = piece_->Find(name); i != IndexPiece::npos) marks_[i] = LineMark::kTaken;
    ready_.store(true, std::memory_order_release);
  }

  void OnBatch(unsigned reader, FolderEntryBatch& batch) {
    if (!ready_.load(std::memory_order_acquire)) {
      waiting_[reader].push_back(std::move(batch));
      return;
    }
    MatchWaiting(reader);
    Match(reader, batch);
  }

  // No reader runs: what was matched is forgotten, the listing is read again.
  void Restart() {
    for (FolderNumbers& numbers : numbers_) numbers = FolderNumbers();
    temporary_.assign(temporary_.size(), {});
    unlisted_.assign(unlisted_.size(), {});
    waiting_.assign(waiting_.size(), {});
    if (!ready_.load(std::memory_order_acquire)) return;
    for (LineMark& mark : marks_)
      if (mark != LineMark::kTaken) mark = LineMark::kNoFile;
  }

  // After the readers and SetPiece: matches what waited, does the chores and returns the piece
  // with its marks.
  MatchedPiece Finish(const std::filesystem::path& folder) {
    for (unsigned reader = 0; reader < waiting_.size(); ++reader) MatchWaiting(reader);
    for (const std::vector<std::pair<std::string, unsigned char>>& names : temporary_)
      for (const auto& [name, type] : names)
        if (!RemoveLeftTemporaryFile(folder, name)) MatchFile(name, type);
    if (chores_.numbers) {
      chores_.numbers->blocking.assign(1, 1);
      for (const FolderNumbers& numbers : numbers_) AddNumbers(numbers, *chores_.numbers);
      chores_.numbers->folderTimeNs = FolderTimeNs(folder);  // after the removals changed it
    }
    for (std::vector<std::string>& names : unlisted_)
      chores_.unlisted->insert(chores_.unlisted->end(), std::make_move_iterator(names.begin()),
                               std::make_move_iterator(names.end()));
    return {std::move(*piece_), std::move(marks_)};
  }

 private:
  static bool MayBeFile(unsigned char type) { return type == DT_REG || type == DT_UNKNOWN || type == DT_LNK; }
  static bool MayBeSampleFile(std::string_view name) { return name.ends_with(".csv") && name != kDataListFileName; }

  static void AddNumbers(const FolderNumbers& from, FolderNumbers& to) {
    if (to.blocking.size() < from.blocking.size()) to.blocking.resize(from.blocking.size(), 0);
    for (size_t n = 1; n < from.blocking.size(); ++n)
      to.blocking[n] = static_cast<uint16_t>(std::min<unsigned>(to.blocking[n] + from.blocking[n], UINT16_MAX));
  }

  void MatchWaiting(unsigned reader) {
    for (FolderEntryBatch& batch : waiting_[reader]) Match(reader, batch);
    waiting_[reader].clear();
  }

  void Match(unsigned reader, const FolderEntryBatch& batch) {
    std::string_view names[IndexPiece::kFoundTogether];
    unsigned char types[IndexPiece::kFoundTogether];
    size_t count = 0;
    batch.ForEach([&](std::string_view name, unsigned char type) {
      names[count] = name;
      types[count] = type;
      if (++count == IndexPiece::kFoundTogether) {
        MatchTogether(reader, names, types, count);
        count = 0;
      }
    });
    MatchTogether(reader, names, types, count);
  }

  void MatchTogether(unsigned reader, const std::string_view* names, const unsigned char* types, size_t count) {
    if (chores_.numbers) CountBlockedNumbers(numbers_[reader], names, count);
    std::string_view files[IndexPiece::kFoundTogether];
    unsigned char fileTypes[IndexPiece::kFoundTogether];
    size_t fileCount = 0;
    for (size_t k = 0; k < count; ++k) {
      if (!MayBeFile(types[k])) continue;
      if (chores_.removeTemporaryFiles && IsTemporaryFileName(names[k])) {
        temporary_[reader].emplace_back(names[k], types[k]);
        continue;
      }
      files[fileCount] = names[k];
      fileTypes[fileCount++] = types[k];
    }
    size_t lines[IndexPiece::kFoundTogether];
    piece_->FindTogether(files, fileCount, lines);
    for (size_t k = 0; k < fileCount; ++k) Mark(lines[k], fileTypes[k]);
    if (chores_.unlisted)
      for (size_t k = 0; k < fileCount; ++k)
        if (lines[k] == IndexPiece::npos && MayBeSampleFile(files[k])) unlisted_[reader].emplace_back(files[k]);
  }

  void MatchFile(std::string_view name, unsigned char type) { Mark(piece_->Find(name), type); }

  // Names in a folder are unique, so no two readers ever mark the same line.
  void Mark(size_t line, unsigned char type) {
    if (line != IndexPiece::npos && marks_[line] == LineMark::kNoFile)
      marks_[line] = type == DT_REG ? LineMark::kFile : LineMark::kMaybeFile;
  }

  ListingChores chores_;
  std::optional<IndexPiece> piece_;
  std::vector<LineMark> marks_;
  std::atomic<bool> ready_{false};
  std::vector<FolderNumbers> numbers_;  // per reader
  std::vector<std::vector<std::pair<std::string, unsigned char>>> temporary_;  // per reader
  std::vector<std::vector<std::string>> unlisted_;                            // per reader
  std::vector<std::vector<FolderEntryBatch>> waiting_;                        // per reader
};

// Below this an index piece (some 3,000 lines) is read before the folder: starting a thread
// costs more than the overlap gains.
constexpr uintmax_t kIndexBytesWorthAThread = 100 << 10;

// Runs beside() on a thread of its own while here() runs (both here, one after the other, when
// the thread is not wanted or cannot start).
template <typename Beside, typename Here>
void RunTogether(bool wanted, Beside beside, Here here) {
  std::thread thread;
  try {
    if (wanted) thread = std::thread(beside);
  } catch (const std::system_error&) {
  }
  if (!thread.joinable()) beside();
  here();
  if (thread.joinable()) thread.join();
}

// The piece of the index from byte `from` on, matched against a listing of the folder read at
// the same time.
MatchedPiece ReadAndMatchPiece(const std::filesystem::path& folder, uint64_t from, const ListingChores& chores,
                               const std::vector<std::string>& names) {
  const unsigned readers = FolderReadersFor(folder);
  ListingMatcher matcher(readers, chores);
  const std::filesystem::path index = folder / kDataListFileName;
  std::error_code ec;
  uintmax_t indexBytes = std::filesystem::file_size(index, ec);
  if (ec) indexBytes = 0;
  const bool large = readers > 1 || indexBytes > from + kIndexBytesWorthAThread;
  RunTogether(large, [&] { matcher.SetPiece(IndexPiece(index, from, indexBytes), names); },
      [&] {
        // A folder that cannot be read names no file.
        ReadFolderEntriesAtOnce(
            folder, readers, [&](unsigned reader, FolderEntryBatch& batch) { matcher.OnBatch(reader, batch); },
            [&] { matcher.Restart(); });
      });
  return matcher.Finish(folder);
}

// Moves the names of the marked lines to names (and where they end to lineEnds); false when a
// line was dropped.
bool KeepMarkedLines(const std::filesystem::path& folder, MatchedPiece& matched, std::vector<std::string>& names,
                     std::vector<uint64_t>* lineEnds) {
  IndexPiece& piece = matched.piece;
  const size_t lines = piece.size();
  piece.KeepLines([&](size_t i) {
    std::error_code ec;
    const LineMark mark = matched.marks[i];
    return mark == LineMark::kFile ||
           (mark == LineMark::kMaybeFile && std::filesystem::is_regular_file(folder / piece.names()[i], ec));
  });
  const bool all = piece.size() == lines;
  auto append = [](auto& from, auto& to) {
    if (to.empty()) to = std::move(from);
    else to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  };
  append(piece.names(), names);
  if (lineEnds) append(piece.ends(), *lineEnds);
  return all;
}

// What the first piece did not name, later pieces may have: keeps of unlisted (from `from` on)
// what names does not hold.
void DropNamesOfLaterPieces(const std::vector<std::string>& names, std::vector<std::string>& unlisted, size_t from) {
  if (unlisted.size() == from) return;
  std::unordered_set<std::string_view> listed(names.begin(), names.end());
  unlisted.erase(std::remove_if(unlisted.begin() + static_cast<std::ptrdiff_t>(from), unlisted.end(),
                                [&](const std::string& name) { return listed.count(name) != 0; }),
                 unlisted.end());
}

}  // namespace

bool KeepListedNames(const std::filesystem::path& folder, const ListingChores& chores, std::vector<std::string>& names,
                     std::vector<uint64_t>* lineEnds) {
  // One listing of the folder answers "is there such a file" for every line of a piece: an index
  // of millions of lines costs a look-up per line, not a system call. The chores need only one.
  uint64_t from = 0;
  bool exact = true;
  const size_t unlistedBefore = chores.unlisted ? chores.unlisted->size() : 0;
  bool onePiece = true;
  for (ListingChores pieceChores = chores;; pieceChores = {}, onePiece = false) {
    MatchedPiece matched = ReadAndMatchPiece(folder, from, pieceChores, names);
    const IndexPiece& piece = matched.piece;
    exact = KeepMarkedLines(folder, matched, names, lineEnds) && piece.exact() && piece.opened() && exact;
    if (piece.last() || !piece.opened()) break;
    from = piece.next();
  }
  if (chores.unlisted && !onePiece) DropNamesOfLaterPieces(names, *chores.unlisted, unlistedBefore);
  if (lineEnds && !exact) lineEnds->clear();
  return exact;
}

}  // namespace orvane
