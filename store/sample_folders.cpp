#include "store/sample_folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <limits.h>

#include <cstdint>
#include <functional>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "foundation/folder_entries.h"
#include "foundation/text_io.h"
#include "spectral/wavelength_tables.h"
#include "store/sample_file.h"

namespace orvane {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view text, std::string_view lowerSuffix) {
  if (text.size() < lowerSuffix.size()) return false;
  std::string_view tail = text.substr(text.size() - lowerSuffix.size());
  for (size_t i = 0; i < tail.size(); ++i)
    if (LowerAscii(tail[i]) != lowerSuffix[i]) return false;
  return true;
}

int64_t FolderTimeNs(const std::filesystem::path& folder) {
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec
                                          : -1;
}

// A line longer than this cannot name a file of the folder (its code page 932 form is at most as
// long as the name on disk, and a name on disk is at most NAME_MAX bytes).
constexpr size_t kMaxIndexLineBytes = NAME_MAX + 1;  // + the CR of the line end

// The file name a line of the index names, or false when it names nothing the loaders may
// take: an empty line, "." or "..", a path ("../x", "/etc/x") that would make a later delete or
// rename reach outside the folder, a NUL byte (the system would see only the text before it, so
// "DataList.csv\0.csv" would name the index), the index itself, or bytes that are not code page
// 932 (the name could not be written back, and every later store would fail on it).
bool IndexLineName(std::string_view line, std::string& name) {
  if (line.empty() || line == "." || line == ".." || line.find('/') != std::string_view::npos ||
      line.find('\0') != std::string_view::npos || line == kDataListFileName)
    return false;
  return Cp932ToUtf8Strict(line, name);
}

// Calls onLine(line, endedWithCrLf, endOffset) for every line of the file from byte from on,
// until it returns false; read in pieces so that neither a huge file nor a huge line is ever held
// whole. Lines longer than maxLine are passed over (and reported as not ended with CR LF).
// endOffset is where the line and its line end end.
template <typename OnLine>
bool ForEachShortLine(const std::filesystem::path& path, size_t maxLine, uint64_t from, OnLine onLine) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
  if (!file || (from > 0 && fseeko(file.get(), static_cast<off_t>(from), SEEK_SET) != 0)) return false;
  std::string line;
  bool tooLong = false;
  uint64_t offset = from;  // of the chunk's first byte
  char buffer[65536];
  auto endLine = [&](bool lf) {
    const bool cr = !line.empty() && line.back() == '\r';
    const bool more = tooLong ? onLine(std::string_view(), false, offset)
                              : onLine(std::string_view(line).substr(0, line.size() - cr), lf && cr, offset);
    line.clear();
    tooLong = false;
    return more;
  };
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    std::string_view chunk(buffer, n);
    for (size_t lf; (lf = chunk.find('\n')) != std::string_view::npos; chunk.remove_prefix(lf + 1)) {
      if (!tooLong && line.size() + lf <= maxLine) line.append(chunk.substr(0, lf));
      else tooLong = true;
      offset += lf + 1;
      if (!endLine(true)) return true;
    }
    if (!tooLong && line.size() + chunk.size() <= maxLine) line.append(chunk);
    else tooLong = true;
    offset += chunk.size();
  }
  if (!line.empty() || tooLong) endLine(false);
  return true;
}

// The regular files (and the entries whose kind only a stat tells) of a folder from one listing,
// found by name through a hash table over one block of their bytes (no string per file, no sort).
// The same listing fills the numbers when given and, when asked, removes the temporary files
// killed runs left (what it removes is not listed).
class FolderListing {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  FolderListing(const std::filesystem::path& folder, FolderNumbers* numbers, bool removeTemporaryFiles) {
    std::vector<std::pair<std::string, bool>> temporary;
    if (numbers) numbers->blocking.assign(1, 1);
    ForEachFolderEntry(folder, [&](std::string_view name, unsigned char type) {
      if (numbers) CountBlockedNumber(*numbers, name);
      if (type != DT_REG && type != DT_UNKNOWN && type != DT_LNK) return;
      if (removeTemporaryFiles && IsTemporaryFileName(name)) temporary.emplace_back(name, type != DT_REG);
      else Add(name, type != DT_REG);
    });
    for (const auto& [name, needsStat] : temporary)
      if (!RemoveLeftTemporaryFile(folder, name)) Add(name, needsStat);
    if (numbers) numbers->folderTimeNs = FolderTimeNs(folder);  // after the removals changed it
    starts_.push_back(bytes_.size());
    Index();
  }
  size_t size() const { return needsStat_.size(); }
  bool needsStat(size_t i) const { return needsStat_[i]; }
  size_t Find(std::string_view name) const {
    if (slots_.empty()) return npos;
    for (size_t s = std::hash<std::string_view>{}(name) & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      if (slots_[s] == 0) return npos;
      const size_t i = slots_[s] - 1;
      if (Name(i) == name) return i;
    }
  }

 private:
  void Add(std::string_view name, bool needsStat) {
    starts_.push_back(bytes_.size());
    bytes_.append(name);
    needsStat_.push_back(needsStat);
  }
  std::string_view Name(size_t i) const {
    return std::string_view(bytes_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  // Open addressing, at most half full; a slot holds entry + 1, 0 when free.
  void Index() {
    size_t capacity = 1;
    while (capacity < 2 * size()) capacity <<= 1;
    slots_.assign(size() ? capacity : 0, 0);
    for (size_t i = 0; i < size(); ++i) {
      size_t s = std::hash<std::string_view>{}(Name(i)) & (capacity - 1);
      while (slots_[s] != 0) s = (s + 1) & (capacity - 1);
      slots_[s] = static_cast<uint32_t>(i + 1);
    }
  }

  std::string bytes_;
  std::vector<size_t> starts_;  // where each name starts in bytes_, and the end
  std::vector<bool> needsStat_;  // symbolic link or unknown kind
  std::vector<uint32_t> slots_;
};

// Index lines read at once, before a listing tells whether they name files: a million-sample
// index in one piece, and a bound on the memory of any index.
constexpr size_t kIndexLinesAtOnce = size_t{1} << 20;

// A piece of an index as read: the lines that may name a file.
struct IndexPiece {
  struct Line {
    std::string name;
    uint64_t end = 0;  // where the line and its line end end
  };
  std::vector<Line> lines;
  bool opened = false;
  bool exact = true;  // every line was a name ended with CR LF
  uint64_t next = 0;  // where the next piece starts
  bool last = true;
};

IndexPiece ReadIndexPiece(const std::filesystem::path& index, uint64_t from) {
  IndexPiece piece;
  piece.next = from;
  std::string name;
  size_t count = 0;
  piece.opened = ForEachShortLine(index, kMaxIndexLineBytes, from, [&](std::string_view line, bool crLf, uint64_t end) {
    piece.next = end;
    const bool named = IndexLineName(line, name);
    if (named) piece.lines.push_back({std::move(name), end});
    piece.exact = piece.exact && crLf && named;
    piece.last = ++count < kIndexLinesAtOnce;
    return piece.last;
  });
  return piece;
}

// Moves the lines of piece that name a listed file not seen before to names. False when a line
// was dropped.
bool KeepListedLines(const std::filesystem::path& folder, const FolderListing& listing, IndexPiece& piece,
                     std::vector<bool>& seen, std::vector<std::string>& names, std::vector<uint64_t>* lineEnds) {
  bool all = true;
  names.reserve(names.size() + piece.lines.size());
  for (IndexPiece::Line& line : piece.lines) {
    const size_t i = listing.Find(line.name);
    std::error_code ec;
    if (i == FolderListing::npos || seen[i] ||
        (listing.needsStat(i) && !std::filesystem::is_regular_file(folder / line.name, ec))) {
      all = false;
      continue;
    }
    seen[i] = true;
    names.push_back(std::move(line.name));
    if (lineEnds) lineEnds->push_back(line.end);
  }
  return all;
}

// The index lines that name an existing file of folder, in order, each file once (a second
// line naming the same file would make a delete or rename of one entry take the other's file),
// moved to names; first is the index's first piece, already read. True when the index holds
// exactly those lines, each ended with CR LF (a store may then append); lineEnds, when given,
// tells where each line ends then.
bool KeepListedNames(const std::filesystem::path& folder, const FolderListing& listing, IndexPiece first,
                     std::vector<std::string>& names, std::vector<uint64_t>* lineEnds) {
  // One listing of the folder answers "is there such a file" for every line: an index of millions
  // of lines costs a look-up per line, not a system call.
  std::vector<bool> seen(listing.size());
  for (const std::string& name : names)
    if (const size_t i = listing.Find(name); i != FolderListing::npos) seen[i] = true;
  bool exact = first.opened;
  for (IndexPiece piece = std::move(first);; piece = ReadIndexPiece(folder / kDataListFileName, piece.next)) {
    exact = KeepListedLines(folder, listing, piece, seen, names, lineEnds) && piece.exact && exact;
    if (piece.last || !piece.opened) break;
  }
  if (lineEnds && !exact) lineEnds->clear();
  return exact;
}

// Runs beside() on a thread of its own while here() runs (both here when no thread can start).
template <typename Beside, typename Here>
void RunTogether(Beside beside, Here here) {
  std::thread thread;
  try {
    thread = std::thread(beside);
  } catch (const std::system_error&) {
    beside();
  }
  here();
  if (thread.joinable()) thread.join();
}

// The program folder, BackUp and nm/ (DataBase is cleaned by its own listing).
void RemoveLeftTemporaryFilesBesideDataBase(const std::filesystem::path& programFolder) {
  RemoveLeftTemporaryFiles(programFolder);
  RemoveLeftTemporaryFiles(SampleFolderPath(programFolder, kBackUpFolder));
  RemoveLeftTemporaryFiles(WavelengthFilePath(programFolder, kVisChannelName).parent_path());
}

}  // namespace

std::filesystem::path SampleFolderPath(const std::filesystem::path& programFolder,
                                       std::string_view folderName) {
  return programFolder / std::filesystem::path(std::string(folderName));
}

bool FormatDataList(const std::vector<std::string>& fileNames, std::string& bytes) {
  Cp932TextWriter writer;
  for (const std::string& name : fileNames) writer.Line(name);
  bytes = writer.bytes();
  return writer.ok();
}

int RewriteDataListInPlace(const std::filesystem::path& folder, const std::vector<std::string>& fileNames) {
  std::string bytes;
  if (!FormatDataList(fileNames, bytes)) return kErrorNotCp932;
  return WriteFileAtomic(folder / kDataListFileName, bytes);
}

int WriteDataList(const std::filesystem::path& programFolder, std::string_view folderName,
                  const std::vector<std::string>& fileNames) {
  std::filesystem::path folder = SampleFolderPath(programFolder, folderName);
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  if (ec) return ec.value();
  return RewriteDataListInPlace(folder, fileNames);
}

void LoadDataBaseNames(const std::filesystem::path& programFolder, SampleLists& lists) {
  RemoveLeftTemporaryFilesBesideDataBase(programFolder);
  lists.programFolder = programFolder;
  std::filesystem::path folder = SampleFolderPath(programFolder, kDataBaseFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directory(folder, ec);
    return;
  }
  // The index is read while the folder is listed: at a million samples each takes about a second,
  // the listing mostly waiting for the disk.
  IndexPiece first;
  std::optional<FolderListing> listing;
  RunTogether([&] { first = ReadIndexPiece(folder / kDataListFileName, 0); },
              [&] { listing.emplace(folder, &lists.dataBaseNumbers, true); });
  std::vector<uint64_t> lineEnds;
  const bool exact = KeepListedNames(folder, *listing, std::move(first), lists.dataBaseFiles, &lineEnds);
  lists.checked.assign(lists.dataBaseFiles.size(), false);
  if (exact) NoteIndexMatchesList(lists, std::move(lineEnds));
}

void LoadBackUpNames(const std::filesystem::path& programFolder, SampleLists& lists) {
  const std::filesystem::path folder = SampleFolderPath(programFolder, kBackUpFolder);
  KeepListedNames(folder, FolderListing(folder, nullptr, false), ReadIndexPiece(folder / kDataListFileName, 0),
                  lists.backUpFiles, nullptr);
}

long SampleNumberOfFileName(std::string_view fileName) {
  constexpr std::string_view kExtension = ".csv";
  constexpr std::string_view kStem = "sample";
  if (!EndsWithNoCase(fileName, kExtension)) return 0;
  std::string_view base = fileName.substr(0, fileName.size() - kExtension.size());
  size_t digitsStart = base.size();
  while (digitsStart > 0 && base[digitsStart - 1] >= '0' && base[digitsStart - 1] <= '9') --digitsStart;
  std::string_view digits = base.substr(digitsStart);
  // "%d" never writes a leading zero, and "Sample" ends in a letter, so the whole run of
  // trailing digits must be the number.
  if (digits.empty() || digits[0] == '0' || digits.size() > 9) return 0;
  if (!EndsWithNoCase(base.substr(0, digitsStart), kStem)) return 0;
  return ParseLongPrefix(digits);
}

int NextSampleNumber(const std::filesystem::path& folder) {
  FolderNumbers fresh;
  return NextSampleNumber(folder, fresh);
}

}  // namespace orvane
