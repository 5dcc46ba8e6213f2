// Text-file conventions shared by every file the program reads or writes:
// code page 932 on disk, CR LF line ends, "," without quoting, numbers formatted and parsed
// in the C locale whatever the process locale, and files replaced atomically.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// --- code page 932 <-> UTF-8 (texts are UTF-8 in memory) ---------------------------------

// Converts UTF-8 text to code page 932. Returns false (and leaves out unspecified) when a
// character has no code page 932 form that reads back as the same character (iconv writes
// "〜" U+301C, "¥", "—" U+2014, "−" U+2212, "‖", "¢", "£", "¬", "‾" as codes that read back as
// other characters), or the input is not valid UTF-8.
bool Utf8ToCp932(std::string_view utf8, std::string& out);
// Converts code page 932 bytes to UTF-8; undecodable bytes become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
// The same for a text that is no longer needed: ASCII (the instrument's replies) is moved, not
// copied.
std::string MoveCp932ToUtf8(std::string&& cp932);
// The same, but false when a byte sequence is not code page 932.
bool Cp932ToUtf8Strict(std::string_view cp932, std::string& utf8);
// True when the UTF-8 text has a code page 932 form that reads back as the same text.
bool IsCp932Representable(std::string_view utf8);
// The text with each character that code page 932 holds only as a look-alike replaced by the
// look-alike, which reads back unchanged: "〜" U+301C by "～", "−" U+2212 by "－", "—" U+2014
// by "―", "‖" by "∥", "¢" "£" "¬" by "￠" "￡" "￢". "¥" and "‾" stay as they are: their
// code page 932 forms read back as the backslash and "~".
std::string ReplaceCp932LookAlikes(std::string_view utf8);

// --- numbers in the C locale -------------------------------------------------------------

// printf into a std::string with "." as decimal point regardless of the process locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, va_list args);
// Appends the printf output to out (no allocation when out has capacity).
void AppendFormatC(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Leading-numeric-prefix rule: leading white space skipped, longest numeric prefix, 0 when
// none. Reads "nan", "-nan", "inf" as the non-finite values glibc prints.
double ParseDoublePrefix(std::string_view text);
float ParseFloatPrefix(std::string_view text);
// Leading white space, optional sign and decimal digits; 0 when there are none. Saturates.
long ParseLongPrefix(std::string_view text);

// --- lines and fields --------------------------------------------------------------------

constexpr std::string_view kLineEnd = "\r\n";

// Splits file contents into lines: a line ends at LF, a CR before the LF is dropped; a last
// line without LF counts; a trailing line end does not make an extra empty line.
std::vector<std::string_view> SplitLines(std::string_view bytes);
// Walks the lines of file contents by SplitLines' rules without storing them (a file of
// millions of lines costs no memory beyond its bytes).
class LineCursor {
 public:
  explicit LineCursor(std::string_view bytes) : rest_(bytes) {}
  // The next line without its line end; false after the last.
  bool Next(std::string_view& line);
  // The bytes not walked yet.
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};
// Splits a line at every separator (no quoting); an empty line gives one empty field.
std::vector<std::string_view> SplitFields(std::string_view line, char separator = ',');

// --- files -------------------------------------------------------------------------------

// Reads a whole file. Returns false when it cannot be opened or read, or (errno EFBIG) when it
// holds more than maxBytes; nothing beyond maxBytes is ever read into memory.
bool ReadFileBytes(const std::filesystem::path& path, std::string& out, size_t maxBytes = SIZE_MAX);

// Writes bytes to a temporary file "<name>.orvane-tmp.XXXXXX" in the same folder, flushes it
// and renames it over path, so a failure never destroys the previous file. Returns 0 on
// success, errno otherwise (the temporary file is removed then).
int WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
// A piece of a file written by WriteFileAtomicSpliced: length bytes of the source file from
// sourceOffset, or (sourceOffset < 0) the bytes given.
struct FilePiece {
  int64_t sourceOffset = -1;
  int64_t length = 0;
  std::string_view bytes;
};
// WriteFileAtomic of the pieces in order; ranges of sourceFd are copied inside the kernel, so an
// edit of a large file copies its unchanged parts without reading them into memory. A source
// shorter than a range fails with EIO.
int WriteFileAtomicSpliced(const std::filesystem::path& path, int sourceFd, const std::vector<FilePiece>& pieces);
// The mkostemp template of a temporary file for path: "<path>.orvane-tmp.XXXXXX".
std::string TemporaryFileTemplate(const std::filesystem::path& path);
// True for a name of WriteFileAtomic's temporary pattern.
bool IsTemporaryFileName(std::string_view name);
// Removes the temporary files a killed writer left in folder (only regular files of the
// pattern whose writer is gone; nothing else). Returns how many were removed.
int RemoveLeftTemporaryFiles(const std::filesystem::path& folder);
// The same for one entry of a listing already read; true when it was removed.
bool RemoveLeftTemporaryFile(const std::filesystem::path& folder, std::string_view name);
// Test seam standing in for a full or read-only disk: while set, WriteFileAtomic asks it for
// each target and fails with the errno it returns (0: write normally). Empty to clear.
void SetWriteFaultForTesting(std::function<int(const std::filesystem::path& target)> fault);

// Collects the lines of a code page 932 text file: each line is given in UTF-8 and written
// with CR LF. A line that code page 932 cannot represent marks the writer failed.
class Cp932TextWriter {
 public:
  Cp932TextWriter() { bytes_.reserve(16 * 1024); }
  // Appends one UTF-8 line and its line end.
  void Line(std::string_view utf8);
  // Appends an ASCII-only line (numbers) without conversion.
  void AsciiLine(std::string_view ascii);
  // printf-formatted ASCII line in the C locale.
  void FormatLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool ok() const { return ok_; }
  const std::string& bytes() const { return bytes_; }
  // Atomically writes the collected bytes. Returns 0, errno, or EILSEQ when a line had no
  // code page 932 form (nothing is written then).
  int WriteTo(const std::filesystem::path& path) const;

 private:
  std::string bytes_;
  bool ok_ = true;
};

// Local date and time as "%04d/%02d/%02d %02d:%02d:%02d".
std::string LocalDateTimeText();

}  // namespace orvane
