// INI files with the semantics of the classic profile functions: section and key names
// compared without case, names and values trimmed, a missing key giving the caller's default,
// and writing one key keeping every other section, key and comment as it stood.
// Values are bytes as they stand in the file (settings are ASCII, path files UTF-8).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string_view contents);

  // The trimmed value, or nullopt when the section or key is absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the key's line, adds the key at the end of its section, or adds the section.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // The file contents, every line ended by CR LF.
  std::string Serialize() const;

 private:
  // Index of the "[section]" line, or npos.
  size_t FindSection(std::string_view section) const;
  // Index of the key's line within the section starting at sectionLine, or npos.
  size_t FindKey(size_t sectionLine, std::string_view key) const;
  size_t SectionEnd(size_t sectionLine) const;

  std::vector<std::string> lines_;
};

// Reads one value; nullopt when the file, the section or the key is missing.
std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key);
std::string ReadIniString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view fallback);
// Writes one key (creating the file when needed), atomically. Returns 0 or an errno value.
int WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value);

}  // namespace orvane
