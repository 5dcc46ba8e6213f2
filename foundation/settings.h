// The two folders the program works in and the settings file settings.ini in DataFolder.
#pragma once

#include <filesystem>
#include <string>

namespace orvane {

constexpr int kDefaultDevicePort = 16384;
constexpr const char* kSettingsSection = "settings";
// Display settings: the tolerance on ΔE00 against the comparison sample.
constexpr const char* kViewSection = "View";
constexpr const char* kToleranceKey = "Tolerance";
constexpr double kDefaultTolerance = 1.0;
// The language of the program's texts: "ja" (the texts as written) or "en".
constexpr const char* kLanguageKey = "Language";
constexpr const char* kDefaultLanguage = "ja";

struct AppSettings {
  std::string comPort = "COM1";  // serial device, e.g. /dev/ttyUSB0
  int connectionType = 0;        // 0 serial, anything else Wi-Fi (TCP)
  std::string address;           // the instrument's IPv4 address; empty: not configured
  int port = kDefaultDevicePort;
};

// Folder of the running executable (the program keeps its data beside it).
std::filesystem::path ResolveProgramFolder();
// $XDG_DATA_HOME/ORVANE, or ~/.local/share/ORVANE when XDG_DATA_HOME is unset or empty.
std::filesystem::path ResolveUserDataFolder();
// Where the program keeps DataBase, BackUp, Data, nm, the references and their INI files: the
// executable's own folder when a file can be created there (a build or an unpacked copy),
// otherwise (an installed program) userDataFolder, created when missing.
std::filesystem::path ChooseProgramFolder(const std::filesystem::path& executableFolder,
                                          const std::filesystem::path& userDataFolder);
// $XDG_CONFIG_HOME/ORVANE, or ~/.config/ORVANE when XDG_CONFIG_HOME is unset or empty.
std::filesystem::path ResolveDataFolder();
std::filesystem::path SettingsPath(const std::filesystem::path& dataFolder);

// First start: creates DataFolder (one level below an existing parent is enough; parents are
// created too) and writes the default settings. An existing folder is left alone.
void PrepareDataFolder(const std::filesystem::path& dataFolder);
// Writes View="0" and CSV="0"; COM and TYPE are left alone.
void WriteDefaultSettings(const std::filesystem::path& dataFolder);
// Reads View, CSV, COM, TYPE (in that order), then Address and Port. Defaults apply only to
// missing keys; a present empty COM gives an empty port name.
AppSettings ReadSettings(const std::filesystem::path& dataFolder);
// What the connection-method dialog writes on OK: COM, then TYPE with "%d".
int WriteConnectionSettings(const std::filesystem::path& dataFolder, const std::string& comPort,
                            int connectionType);
int WriteAddressSetting(const std::filesystem::path& dataFolder, const std::string& address);

// [View] Tolerance: a number >= 0, or kDefaultTolerance when the key is missing or is not one.
double ReadTolerance(const std::filesystem::path& dataFolder);
// Written with "%.2f" (the precision the differences are shown with).
int WriteTolerance(const std::filesystem::path& dataFolder, double tolerance);

// [View] Language: "en" or "ja" (case as written); kDefaultLanguage when missing or another.
std::string ReadLanguage(const std::filesystem::path& dataFolder);
// The language a command line asks for with "--lang LANG" or "--lang=LANG"; empty for none.
std::string LanguageArgument(int argc, const char* const* argv);

// True for a dotted IPv4 address of four decimal parts 0..255 ("127.0.0.1").
bool IsValidIpv4Address(const std::string& text);

}  // namespace orvane
