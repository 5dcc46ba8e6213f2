#include "foundation/text_io.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/folder_entries.h"

namespace orvane {
namespace {

// One C locale for the process; newlocale is not cheap and the object is immutable.
locale_t CLocale() {
  // A function-local static is initialized once even when several threads arrive together.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

// Switches the calling thread to the C locale for the lifetime of the guard.
class CLocaleScope {
 public:
  // uselocale changes the calling thread only and returns what was set before; setlocale would
  // change number formatting for the whole process.
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  // A copy would restore the saved locale a second time, at the wrong moment.
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

// iconv descriptors are stateful, so each thread keeps its own pair.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // A copied descriptor would be closed twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in; on an invalid or unrepresentable sequence either stops (strict) or emits
  // the replacement and skips one byte.
  bool Run(std::string_view in, std::string& out, bool strict, std::string_view replacement) {
    out.clear();
    // iconv_open signals an unavailable conversion with this value; the constructor can't report
    // it, so each Run fails instead.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    // Returns the descriptor to its initial state, as an earlier strict run may have stopped in
    // the middle of a text.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[4096];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      // iconv moves src and dst past what it has converted even when it then reports an error, so
      // that part is kept before the error is examined.
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r == static_cast<size_t>(-1)) {
        // The output buffer is full, which is no fault of the input: the next round goes on from
        // src with an empty buffer.
        if (errno == E2BIG) continue;
        if (strict) return false;
        out.append(replacement);
        // An invalid or cut-off sequence has at least one byte left, so srcLeft can't wrap below
        // zero. Moving on by one byte lets a valid character right after the bad byte still be
        // found.
        ++src;
        --srcLeft;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    // A call without input writes out whatever the converter still holds back, such as a closing
    // shift sequence.
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

bool IsAscii(std::string_view text) {
  // The whole text must pass: the second byte of a CP932 character can lie below 0x80, so a single
  // low byte proves nothing.
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

Converter& ToCp932() {
  // iconv_open takes the target first, so this one reads UTF-8 and writes CP932. Being
  // thread_local, it needs no lock.
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

Converter& FromCp932() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

}  // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& out) {
  if (IsAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
  // On failure out may hold the part converted so far, so callers must look at the result before
  // using it.
  if (!ToCp932().Run(utf8, out, true, {})) return false;
  // Some characters map one way only ("〜" U+301C is written as 0x8160, which reads back as
  // "～" U+FF5E): such a text would not read back as what was written, so it has no form.
  std::string back;
  return FromCp932().Run(out, back, true, {}) && back == utf8;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  std::string out;
  // The replacement is U+FFFD in UTF-8. In this mode bad input doesn't fail the run, which is why
  // the result isn't checked.
  FromCp932().Run(cp932, out, false, "\xEF\xBF\xBD");
  return out;
}

std::string MoveCp932ToUtf8(std::string&& cp932) {
  // Plain ASCII is the same in both encodings, so the caller's buffer is handed on without copying
  // the text.
  if (IsAscii(cp932)) return std::move(cp932);
  return Cp932ToUtf8(std::string_view(cp932));
}

bool Cp932ToUtf8Strict(std::string_view cp932, std::string& utf8) {
  if (IsAscii(cp932)) {
    utf8.assign(cp932);
    return true;
  }
  return FromCp932().Run(cp932, utf8, true, {});
}

bool IsCp932Representable(std::string_view utf8) {
  std::string ignored;
  return Utf8ToCp932(utf8, ignored);
}

namespace {

struct LookAlike {
  std::string_view from;
  std::string_view to;
};
constexpr LookAlike kCp932LookAlikes[] = {
    {"\u301C", "\uFF5E"},  // wave dash -> full-width tilde
    {"\u2212", "\uFF0D"},  // minus sign -> full-width hyphen-minus
    {"\u2014", "\u2015"},  // em dash -> horizontal bar
    {"\u2016", "\u2225"},  // double vertical line -> parallel to
    {"\u00A2", "\uFFE0"},  // cent sign -> full-width cent sign
    {"\u00A3", "\uFFE1"},  // pound sign -> full-width pound sign
    {"\u00AC", "\uFFE2"},  // not sign -> full-width not sign
};

}  // namespace

std::string ReplaceCp932LookAlikes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const LookAlike* match = nullptr;
    for (const LookAlike& pair : kCp932LookAlikes)
      if (utf8.starts_with(pair.from)) match = &pair;
    out.append(match ? match->to : utf8.substr(0, 1));
    utf8.remove_prefix(match ? match->from.size() : 1);
  }
  return out;
}

std::string FormatCV(const char* format, va_list args) {
  CLocaleScope scope;
  char small[256];
  va_list copy;
  // vsnprintf uses up its argument list, and a long result needs a second pass over args.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  // n doesn't count the terminator: 255 characters still fit in small, while 256 take the second
  // pass.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n), '\0');
  // The extra byte is the string's own terminator position, where vsnprintf writes its zero.
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  return out;
}

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatCV(format, args);
  va_end(args);
  return out;
}

void AppendFormatC(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out += FormatCV(format, args);
  va_end(args);
}

double ParseDoublePrefix(std::string_view text) {
  // strtod needs a terminated string; numeric prefixes are short, so copy at most 63 bytes.
  char buffer[64];
  size_t n = text.size() < sizeof buffer - 1 ? text.size() : sizeof buffer - 1;
  text.copy(buffer, n);
  buffer[n] = '\0';
  char* end = nullptr;
  double value = strtod_l(buffer, &end, CLocale());
  // end stays at buffer when nothing could be read. "2.5mm" gives 2.5 and "mm" gives 0.
  return end == buffer ? 0.0 : value;
}

float ParseFloatPrefix(std::string_view text) { return static_cast<float>(ParseDoublePrefix(text)); }

// Reading stops at the first character that is no digit: " 12abc" gives 12, and a text without
// digits gives 0.
long ParseLongPrefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr unsigned long long limit = static_cast<unsigned long long>(LONG_MAX) + 1;
  unsigned long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<unsigned long long>(text[i] - '0');
    if (value > limit) value = limit;
  }
  if (negative) return value == limit ? LONG_MIN : -static_cast<long>(value);
  return value >= limit ? LONG_MAX : static_cast<long>(value);
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  // One allocation instead of one per doubling (a reference file has 260 lines).
  lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t start = 0;
  // A line feed ends a line and doesn't start another: "a\r\nb\n" gives "a" and "b", and empty
  // input gives no lines at all.
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    // Removes one CR at most; the end > start test keeps an empty line from looking at the byte
    // before it.
    size_t contentEnd = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
    // The views point into bytes, which must outlive the returned vector.
    lines.push_back(bytes.substr(start, contentEnd - start));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

// Splits by the same rules as SplitLines, but hands out one line at a time and allocates nothing.
bool LineCursor::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  size_t lf = rest_.find('\n');
  size_t end = lf == std::string_view::npos ? rest_.size() : lf;
  line = rest_.substr(0, end > 0 && rest_[end - 1] == '\r' ? end - 1 : end);
  // Without a line feed this was the last line, and emptying rest_ makes the next call return
  // false.
  rest_.remove_prefix(lf == std::string_view::npos ? rest_.size() : lf + 1);
  return true;
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t pos = line.find(separator, start);
    if (pos == std::string_view::npos) {
      // The rest is a field even when empty, so n separators give n + 1 fields: "a,,b" gives "a",
      // "" and "b", and an empty line gives one empty field.
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, pos - start));
    start = pos + 1;
  }
}

bool ReadFileBytes(const std::filesystem::path& path, std::string& out, size_t maxBytes) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Refuses a regular file that is too large before reading any of it. Other kinds of file have no
  // dependable size, so they rely on the check inside the loop.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uintmax_t>(info.st_size) > maxBytes) {
    ::close(fd);
    errno = EFBIG;
    return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may overwrite errno, and callers should see the reason the read failed.
      int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read (or a device) is cut off at the limit, not followed.
    if (static_cast<size_t>(n) > maxBytes - out.size()) {
      ::close(fd);
      out.clear();
      errno = EFBIG;
      return false;
    }
    // Only blocks that fit get here, so out.size() never exceeds maxBytes and the subtraction in
    // the check can't wrap.
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

namespace {

std::function<int(const std::filesystem::path&)>& WriteFault() {
  // An empty function means that no fault is set; WriteThroughTemporaryFile tests for that before
  // calling it.
  static std::function<int(const std::filesystem::path&)> fault;
  return fault;
}

// "<name>.orvane-tmp.XXXXXX": mkostemp fills the six characters from [A-Za-z0-9].
constexpr std::string_view kTempMarker = ".orvane-tmp.";
constexpr size_t kTempRandomChars = 6;

bool IsTempNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // write may accept fewer bytes than asked, so the loop continues from where it stopped.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

void SetWriteFaultForTesting(std::function<int(const std::filesystem::path& target)> fault) {
  WriteFault() = std::move(fault);
}

std::string TemporaryFileTemplate(const std::filesystem::path& path) {
  // The suffix follows the full path, which puts the temporary file in the target's folder, as
  // rename can't move between file systems.
  return path.string() + std::string(kTempMarker) + std::string(kTempRandomChars, 'X');
}

bool IsTemporaryFileName(std::string_view name) {
  // At least one character must come before the marker, which has 12 characters: with the six
  // random ones, a name of 18 or fewer is refused.
  if (name.size() <= kTempMarker.size() + kTempRandomChars) return false;
  // Counts from the end: "a.ini.orvane-tmp.Ab12Cd" has 23 characters, so the marker must start at
  // 23 - 6 - 12 = 5.
  const size_t marker = name.size() - kTempRandomChars - kTempMarker.size();
  if (name.substr(marker, kTempMarker.size()) != kTempMarker) return false;
  for (char c : name.substr(name.size() - kTempRandomChars))
    if (!IsTempNameChar(c)) return false;
  return true;
}

namespace {

// Copies length bytes of sourceFd from offset to the end of fd: in the kernel where the file
// systems allow it, else through a buffer.
int CopyRange(int sourceFd, int64_t offset, int64_t length, int fd) {
  // Passing an explicit offset leaves the file position of sourceFd alone, in both ways of
  // copying.
  off_t from = offset;
  bool inKernel = true;
  std::vector<char> buffer;
  while (length > 0) {
    ssize_t n;
    if (inKernel) {
      n = ::copy_file_range(sourceFd, &from, fd, nullptr, static_cast<size_t>(length), 0);
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
        // from and length already reflect what the kernel copied, so the buffered way takes over
        // at that point without repeating bytes.
        inKernel = false;
        buffer.resize(1 << 20);
        continue;
      }
    } else {
      n = ::pread(sourceFd, buffer.data(), std::min<size_t>(buffer.size(), static_cast<size_t>(length)), from);
      if (n > 0) {
        if (int error = WriteAll(fd, std::string_view(buffer.data(), static_cast<size_t>(n)))) return error;
        // copy_file_range advances from by itself; pread doesn't.
        from += n;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // the source is shorter than the range
    length -= n;
  }
  return 0;
}

// Creates the temporary file beside path, fills it, flushes it and renames it over path.
template <typename Fill>
int WriteThroughTemporaryFile(const std::filesystem::path& path, Fill fill) {
  std::string tmp = TemporaryFileTemplate(path);
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return errno ? errno : EIO;
  // Held until the file is renamed or removed: the start-up clean-up leaves a temporary file
  // alone while its writer lives, and the kernel drops the lock of a killed writer.
  ::flock(fd, LOCK_EX | LOCK_NB);
  // The fault is asked for once the temporary file exists, so a simulated error takes the same
  // clean-up path as a real one.
  int error = WriteFault() ? WriteFault()(path) : 0;
  if (!error) error = fill(fd);
  // mkostemp creates 0600; files of the program are ordinary user files.
  if (!error && ::fchmod(fd, 0644) != 0) error = errno;
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  if (!error && ::fsync(fd) != 0) error = errno;
  // Replaces the target in one step: another process opening path gets either the old contents or
  // the new.
  if (!error && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
  // Every step above is skipped once error is set, so the first failure is the one returned, and
  // the target has not been replaced.
  if (error) ::unlink(tmp.c_str());
  if (::close(fd) != 0 && !error) error = errno;
  return error;
}

}  // namespace

int WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  return WriteThroughTemporaryFile(path, [bytes](int fd) { return WriteAll(fd, bytes); });
}

int WriteFileAtomicSpliced(const std::filesystem::path& path, int sourceFd, const std::vector<FilePiece>& pieces) {
  return WriteThroughTemporaryFile(path, [sourceFd, &pieces](int fd) {
    for (const FilePiece& piece : pieces) {
      // A negative sourceOffset marks a piece that carries its own bytes; otherwise length bytes
      // are taken from sourceFd. That may be the old file at path, which stays unchanged until the
      // rename.
      const int error = piece.sourceOffset < 0 ? WriteAll(fd, piece.bytes)
                                               : CopyRange(sourceFd, piece.sourceOffset, piece.length, fd);
      if (error) return error;
    }
    return 0;
  });
}

int RemoveLeftTemporaryFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::vector<std::string> names;
  ForEachFolderEntry(folder, [&names](std::string_view name, unsigned char) {
    if (IsTemporaryFileName(name)) names.emplace_back(name);
  });
  // Removal waits until the listing is finished, so the folder doesn't change while it is being
  // walked. Each true result counts as 1.
  for (const std::string& name : names) removed += RemoveLeftTemporaryFile(folder, name);
  return removed;
}

bool RemoveLeftTemporaryFile(const std::filesystem::path& folder, std::string_view name) {
  if (!IsTemporaryFileName(name)) return false;
  const std::filesystem::path path = folder / std::filesystem::path(std::string(name));
  // O_NOFOLLOW refuses a symbolic link with a matching name, and O_NONBLOCK keeps the open from
  // waiting on a pipe that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // A live writer holds the lock; only a regular file whose writer is gone is removed.
  const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

void Cp932TextWriter::Line(std::string_view utf8) {
  if (IsAscii(utf8)) {
    bytes_.append(utf8);
  } else {
    std::string converted;
    // One line that can't be converted marks the whole text as failed; later lines don't clear it.
    if (!Utf8ToCp932(utf8, converted)) ok_ = false;
    bytes_.append(converted);
  }
  bytes_.append(kLineEnd);
}

void Cp932TextWriter::AsciiLine(std::string_view ascii) {
  // Nothing is checked or converted here, so the caller must pass ASCII only.
  bytes_.append(ascii);
  bytes_.append(kLineEnd);
}

void Cp932TextWriter::FormatLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The formatted text skips conversion as well, so string arguments must not bring in UTF-8
  // beyond ASCII.
  bytes_ += FormatCV(format, args);
  va_end(args);
  bytes_.append(kLineEnd);
}

int Cp932TextWriter::WriteTo(const std::filesystem::path& path) const {
  // Fails before any file is touched, so an existing file at path keeps its contents.
  if (!ok_) return EILSEQ;
  return WriteFileAtomic(path, bytes_);
}

std::string LocalDateTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's own struct, unlike localtime, whose shared result another thread could
  // overwrite.
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 is printed as 03.
  return FormatC("%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace orvane
