#include "foundation/settings.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "foundation/ini_file.h"
#include "foundation/text_io.h"

namespace orvane {

std::filesystem::path ResolveProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path ResolveDataFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
  }
  return base / "ORVANE";
}

std::filesystem::path SettingsPath(const std::filesystem::path& dataFolder) {
  return dataFolder / "settings.ini";
}

void PrepareDataFolder(const std::filesystem::path& dataFolder) {
  std::error_code ec;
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
  ReadFileBytes(SettingsPath(dataFolder), contents);
  IniDocument ini(contents);
  auto integer = [&](const char* key, int fallback) {
    auto v = ini.Get(kSettingsSection, key);
    return v ? static_cast<int>(ParseLongPrefix(*v)) : fallback;
  };
  AppSettings s;
  s.view = integer("View", 0);
  s.csv = integer("CSV", 0);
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
  return rc ? rc : rc2;
}

int WriteAddressSetting(const std::filesystem::path& dataFolder, const std::string& address) {
  return WriteIniValue(SettingsPath(dataFolder), kSettingsSection, "Address", address);
}

bool IsValidIpv4Address(const std::string& text) {
  in_addr addr{};
  // inet_pton accepts only the strict dotted-decimal form of four parts.
  return inet_pton(AF_INET, text.c_str(), &addr) == 1;
}

}  // namespace orvane
