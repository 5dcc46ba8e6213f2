/*
 * Treats an INI file as a plain list of lines and finds sections and keys by scanning them on each
 * request, so lines that are neither survive an edit untouched. Get and Set both call FindSection
 * first and pass the header's index to FindKey, which stops where SectionEnd finds the next
 * header. The free functions build a fresh document per call; WriteIniValue loads the file,
 * changes one key in memory and hands the serialized text to WriteFileAtomic.
 */
#include "foundation/ini_file.h"

#include <strings.h>


#include "foundation/text_io.h"

namespace orvane {
namespace {

constexpr size_t npos = static_cast<size_t>(-1);

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  // The sizes must match first: strncasecmp alone would accept a name that merely starts with the
  // other, and the views have no terminator to stop it.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The name of a "[name]" line, or nullopt when the line is no section header.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the bracket is ignored, so "[ View ] x" gives "View", and "[]" gives an empty name
  // rather than nullopt.
  return Trim(t.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
  std::string_view t = Trim(line);
  return !t.empty() && t.front() == ';';
}

// Splits "key = value" into trimmed parts; nullopt for lines without "=".
std::optional<std::pair<std::string_view, std::string_view>> KeyValue(std::string_view line) {
  // Without this check "; COM=x" would parse as a key named "; COM".
  if (IsComment(line)) return std::nullopt;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // Only the first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
  return std::make_pair(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
}

// A value enclosed in matching quotes is read without them, as the profile functions do.
std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return std::string(value.substr(1, value.size() - 2));
  return std::string(value);
}

}  // namespace

IniDocument::IniDocument(std::string_view contents) {
  // SplitLines returns views into contents; storing strings lets the document outlive that buffer.
  for (std::string_view line : SplitLines(contents)) lines_.emplace_back(line);
}

size_t IniDocument::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionName(lines_[i]);
    // With duplicate sections the first one wins, for reading and writing alike.
    if (name && SameName(*name, Trim(section))) return i;
  }
  return npos;
}

size_t IniDocument::SectionEnd(size_t sectionLine) const {
  // Starts below the header, which would otherwise end its own section at once.
  size_t i = sectionLine + 1;
  while (i < lines_.size() && !SectionName(lines_[i])) ++i;
  return i;
}

size_t IniDocument::FindKey(size_t sectionLine, std::string_view key) const {
  size_t end = SectionEnd(sectionLine);
  for (size_t i = sectionLine + 1; i < end; ++i) {
    auto kv = KeyValue(lines_[i]);
    if (kv && SameName(kv->first, Trim(key))) return i;
  }
  return npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  size_t s = FindSection(section);
  if (s == npos) return std::nullopt;
  size_t k = FindKey(s, key);
  if (k == npos) return std::nullopt;
  // FindKey returns only lines that KeyValue could split, so the dereference needs no check.
  return Unquote(KeyValue(lines_[k])->second);
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(Trim(key)) + "=" + std::string(value);
  size_t s = FindSection(section);
  if (s == npos) {
    lines_.push_back("[" + std::string(Trim(section)) + "]");
    lines_.push_back(std::move(line));
    return;
  }
  size_t k = FindKey(s, key);
  if (k != npos) {
    lines_[k] = std::move(line);
    return;
  }
  // New keys go after the section's last non-blank line, before blank separator lines.
  size_t insertAt = SectionEnd(s);
  while (insertAt > s + 1 && Trim(lines_[insertAt - 1]).empty()) --insertAt;
  // With a header at 3, a key at 4, a blank at 5 and the next header at 6, insertAt goes from 6
  // back to 5. It never drops below s + 1, so the key stays under its header.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
}

std::string IniDocument::Serialize() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    out += kLineEnd;
  }
  return out;
}

std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key) {
  std::string contents;
  if (!ReadFileBytes(file, contents)) return std::nullopt;
  return IniDocument(contents).Get(section, key);
}

std::string ReadIniString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view fallback) {
  auto value = ReadIniValue(file, section, key);
  return value ? *value : std::string(fallback);
}

int WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value) {
  std::string contents;
  ReadFileBytes(file, contents);  // a missing file starts empty
  IniDocument doc(contents);
  doc.Set(section, key, value);
  return WriteFileAtomic(file, doc.Serialize());
}

}  // namespace orvane
