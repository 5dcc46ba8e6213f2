/*
 * Finds the folders the program works in and reads and writes single values of settings.ini. The
 * folder functions only compute paths, except ChooseProgramFolder and PrepareDataFolder, which
 * touch the disk. No settings are cached: each reader loads and parses the file again, and each
 * writer goes through WriteIniValue for one key, so a value written by one call is seen by the
 * next read. Readers report no errors but fall back to defaults, while the writers for connection,
 * address and tolerance return an error code.
 */
#include "foundation/settings.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

#include "foundation/ini_file.h"
#include "foundation/text_io.h"

namespace orvane {

std::filesystem::path ResolveProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc link the current folder stands in, so the result then depends on
  // where the program was started.
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

namespace {

// $variable, or $HOME/fallback when it is unset or empty, with "ORVANE" appended.
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
  const char* xdg = std::getenv(variable);
  std::filesystem::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // With HOME missing or empty too, the path lands under /tmp, for example /tmp/.config/ORVANE.
    base = std::filesystem::path(home && *home ? home : "/tmp") / fallback;
  }
  return base / "ORVANE";
}

// Whether a file can be created in the folder. Trying it is the only answer that holds for
// read-only mounts and for root alike.
bool CanCreateFileIn(const std::filesystem::path& folder) {
  std::string probe = (folder / ".orvane-write-probe-XXXXXX").string();
  // mkstemp replaces the X characters inside probe itself, so the string must be writable, and the
  // unlink below then removes the very file created.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

std::filesystem::path ResolveDataFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path ResolveUserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path ChooseProgramFolder(const std::filesystem::path& executableFolder,
                                          const std::filesystem::path& userDataFolder) {
  if (CanCreateFileIn(executableFolder)) return executableFolder;
  std::error_code ec;
  std::filesystem::create_directories(userDataFolder, ec);  // a failure shows in the first write
  return userDataFolder;
}

std::filesystem::path SettingsPath(const std::filesystem::path& dataFolder) {
  return dataFolder / "settings.ini";
}

void PrepareDataFolder(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  // The test is on the folder, not on settings.ini: a folder that exists without the file gets no
  // defaults here, and ReadSettings supplies them instead.
  if (std::filesystem::exists(dataFolder, ec)) return;
  std::filesystem::create_directories(dataFolder, ec);
  if (ec) return;  // start-up goes on with the defaults
  WriteDefaultSettings(dataFolder);
}

void WriteDefaultSettings(const std::filesystem::path& dataFolder) {
  WriteIniValue(SettingsPath(dataFolder), kSettingsSection, "View", "0");
  WriteIniValue(SettingsPath(dataFolder), kSettingsSection, "CSV", "0");
}

AppSettings ReadSettings(const std::filesystem::path& dataFolder) {
  std::string contents;
  // The result can be ignored because ReadFileBytes clears contents before opening: a missing file
  // parses as an empty document and every key takes its default.
  ReadFileBytes(SettingsPath(dataFolder), contents);
  IniDocument ini(contents);
  auto integer = [&](const char* key, int fallback) {
    auto v = ini.Get(kSettingsSection, key);
    // The fallback covers only an absent key. Text that is present is read by its numeric prefix,
    // so "12abc" gives 12 and "abc" gives 0.
    return v ? static_cast<int>(ParseLongPrefix(*v)) : fallback;
  };
  AppSettings s;
  s.comPort = ini.Get(kSettingsSection, "COM").value_or("COM1");
  s.connectionType = integer("TYPE", 0);
  s.address = ini.Get(kSettingsSection, "Address").value_or("");
  s.port = integer("Port", kDefaultDevicePort);
  return s;
}

int WriteConnectionSettings(const std::filesystem::path& dataFolder, const std::string& comPort,
                            int connectionType) {
  int rc = WriteIniValue(SettingsPath(dataFolder), kSettingsSection, "COM", comPort);
  int rc2 = WriteIniValue(SettingsPath(dataFolder), kSettingsSection, "TYPE",
                          FormatC("%d", connectionType));
  // TYPE is written even when COM failed, and the first error wins. The two writes are separate,
  // so one key can change without the other.
  return rc ? rc : rc2;
}

int WriteAddressSetting(const std::filesystem::path& dataFolder, const std::string& address) {
  return WriteIniValue(SettingsPath(dataFolder), kSettingsSection, "Address", address);
}

double ReadTolerance(const std::filesystem::path& dataFolder) {
  std::string contents;
  ReadFileBytes(SettingsPath(dataFolder), contents);
  const std::optional<std::string> text = IniDocument(contents).Get(kViewSection, kToleranceKey);
  if (!text) return kDefaultTolerance;
  // For blank text find_first_not_of gives npos; min clamps it to the size, since substr throws on
  // a start beyond the end.
  const std::string_view trimmed = std::string_view(*text).substr(std::min(text->find_first_not_of(" \t"), text->size()));
  const double value = ParseDoublePrefix(trimmed);
  // Text without a number reads as 0, which would fail every sample: the default is meant.
  const bool number = !trimmed.empty() && (std::isdigit(static_cast<unsigned char>(trimmed[0])) || trimmed[0] == '.');
  // The first character rules out "-0.5", "+2", "inf" and "nan"; "1e999" passes that test but
  // overflows to infinity and is caught by isfinite.
  return number && std::isfinite(value) && value >= 0 ? value : kDefaultTolerance;
}

std::string ReadLanguage(const std::filesystem::path& dataFolder) {
  std::string contents;
  ReadFileBytes(SettingsPath(dataFolder), contents);
  const std::optional<std::string> text = IniDocument(contents).Get(kViewSection, kLanguageKey);
  return text && *text == "en" ? "en" : kDefaultLanguage;
}

std::string LanguageArgument(int argc, const char* const* argv) {
  constexpr std::string_view kOption = "--lang";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // The first match wins, and a "--lang" with nothing after it is passed over.
    if (argument == kOption && i + 1 < argc) return argv[i + 1];
    if (argument.substr(0, kOption.size() + 1) == "--lang=") return std::string(argument.substr(kOption.size() + 1));
  }
  return {};
}

int WriteTolerance(const std::filesystem::path& dataFolder, double tolerance) {
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  // FormatC formats in the C locale, so the decimal separator is the point ReadTolerance expects;
  // 1.256 is stored as "1.26".
  return WriteIniValue(SettingsPath(dataFolder), kViewSection, kToleranceKey, FormatC("%.2f", tolerance));
}

bool IsValidIpv4Address(const std::string& text) {
  in_addr addr{};
  // inet_pton accepts only the strict dotted-decimal form of four parts.
  return inet_pton(AF_INET, text.c_str(), &addr) == 1;
}

}  // namespace orvane
