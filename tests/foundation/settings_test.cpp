/*
 * Checks how program settings are stored in and read back from an INI file, which defaults replace
 * absent or unusable values, and which folder holds the data. The tests that touch files work in a
 * fresh TempFolder, usually writing through one function and then comparing either the raw text or
 * the value another function reads. The exact text matters as much as the values, because line
 * ends, key order and untouched sections are part of what is checked. One test changes the process
 * environment and has to put it back.
 */
#include "foundation/settings.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <cstdlib>
#include <iterator>

#include "foundation/ini_file.h"
#include "foundation/text_io.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

// The result of the read is dropped, so a failed read shows only as a text mismatch in the caller.
std::string ReadText(const std::filesystem::path& p) {
  std::string s;
  ReadFileBytes(p, s);
  return s;
}

TEST(Settings, FirstStartCreatesFolderWithViewAndCsvOnly) {
  TempFolder dir;
  auto data = dir.path() / "ORVANE";
  PrepareDataFolder(data);
  EXPECT_EQ(ReadText(SettingsPath(data)), "[settings]\r\nView=0\r\nCSV=0\r\n");
  AppSettings s = ReadSettings(data);
  EXPECT_EQ(s.connectionType, 0);
  EXPECT_EQ(s.comPort, "COM1");
  EXPECT_EQ(s.address, "");
  EXPECT_EQ(s.port, kDefaultDevicePort);

  // An existing folder without settings.ini is left alone; defaults apply on reading.
  std::filesystem::remove(SettingsPath(data));
  // The folder now exists, so this second call must not write the file again.
  PrepareDataFolder(data);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath(data)));
  EXPECT_EQ(ReadSettings(data).comPort, "COM1");
}

TEST(Settings, EmptyValuesAndLeadingDigitRule) {
  // A key that is present but empty differs from an absent one: "COM=" gives "", while no COM in
  // [settings] gives "COM1", even if [other] has one. TYPE takes its leading digits, so " 1x"
  // gives 1 and "abc" gives 0. Section and key names match in any letter case.
  struct Case {
    const char* file;
    const char* com;
    int type;
  } cases[] = {
      {"[settings]\nCOM=\nTYPE=2\n", "", 2},
      {"[Settings]\r\n  com = /dev/ttyUSB0  \r\ntype=abc\r\n", "/dev/ttyUSB0", 0},
      {"[other]\nCOM=X\n[settings]\nTYPE= 1x\n", "COM1", 1},
      {"[settings]\nTYPE=\n", "COM1", 0},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    ASSERT_EQ(WriteFileAtomic(SettingsPath(dir.path()), c.file), 0);
    AppSettings s = ReadSettings(dir.path());
    EXPECT_EQ(s.comPort, c.com) << c.file;
    EXPECT_EQ(s.connectionType, c.type) << c.file;
  }
}

TEST(Settings, WritingKeysKeepsEverythingElse) {
  TempFolder dir;
  const char* original = "; operator's note\r\n[settings]\r\nView=3\r\n\r\n[extra]\r\nkey=value\r\n";
  ASSERT_EQ(WriteFileAtomic(SettingsPath(dir.path()), original), 0);
  ASSERT_EQ(WriteConnectionSettings(dir.path(), "", 1), 0);
  ASSERT_EQ(WriteAddressSetting(dir.path(), "127.0.0.1"), 0);
  // New keys go after the last key of [settings], before the blank line that separates it from
  // [extra], in the order they were written.
  EXPECT_EQ(ReadText(SettingsPath(dir.path())),
            "; operator's note\r\n[settings]\r\nView=3\r\nCOM=\r\nTYPE=1\r\nAddress=127.0.0.1\r\n\r\n"
            "[extra]\r\nkey=value\r\n");
  AppSettings s = ReadSettings(dir.path());
  EXPECT_EQ(s.comPort, "");
  EXPECT_EQ(s.connectionType, 1);
}

TEST(Settings, ToleranceInViewSectionWithItsDefault) {
  TempFolder dir;
  auto data = dir.path() / "ORVANE";
  EXPECT_EQ(ReadTolerance(data), kDefaultTolerance);  // no folder, no file
  PrepareDataFolder(data);
  EXPECT_EQ(ReadTolerance(data), kDefaultTolerance);
  ASSERT_EQ(WriteTolerance(data, 2.5), 0);
  // The [View] section is created at the end of the file, apart from the View key in [settings],
  // and 2.5 is stored with two decimals.
  EXPECT_EQ(ReadText(SettingsPath(data)), "[settings]\r\nView=0\r\nCSV=0\r\n[View]\r\nTolerance=2.50\r\n");
  EXPECT_EQ(ReadTolerance(data), 2.5);
  const struct {
    const char* text;
    double tolerance;
  } cases[] = {{"0.5", 0.5}, {" 3", 3.0}, {"0", 0.0}, {".25", 0.25}, {"", kDefaultTolerance},
               {"abc", kDefaultTolerance}, {"-1", kDefaultTolerance}, {"nan", kDefaultTolerance}};
  // All cases rewrite the same key in one file. Zero is a valid tolerance, while negative, nan and
  // non-numeric text give the default.
  for (const auto& c : cases) {
    ASSERT_EQ(WriteIniValue(SettingsPath(data), kViewSection, kToleranceKey, c.text), 0);
    EXPECT_EQ(ReadTolerance(data), c.tolerance) << "\"" << c.text << "\"";
  }
}

TEST(Settings, LanguageFromViewSectionOrTheCommandLine) {
  TempFolder dir;
  auto data = dir.path() / "ORVANE";
  EXPECT_EQ(ReadLanguage(data), "ja");  // no file
  PrepareDataFolder(data);
  EXPECT_EQ(ReadLanguage(data), "ja");
  // The first element is spelled std::pair so that the type of the braced list can be deduced from
  // it.
  for (const auto& [text, language] : {std::pair{"en", "en"}, {"ja", "ja"}, {"fr", "ja"}, {"", "ja"}, {"EN ", "ja"}}) {
    ASSERT_EQ(WriteIniValue(SettingsPath(data), kViewSection, kLanguageKey, text), 0);
    EXPECT_EQ(ReadLanguage(data), language) << "\"" << text << "\"";
  }
  const struct {
    std::vector<const char*> argv;
    std::string language;
  } commandLines[] = {{{"orvane"}, ""},
                      {{"orvane", "--lang", "en"}, "en"},
                      {{"orvane", "--lang=ja"}, "ja"},
                      {{"orvane", "--lang"}, ""},
                      {{"orvane", "-platform", "xcb", "--lang", "en"}, "en"}};
  // The vector has no null pointer after its last argument, so a trailing "--lang" must be
  // recognised by the count alone.
  for (const auto& c : commandLines) {
    EXPECT_EQ(LanguageArgument(static_cast<int>(c.argv.size()), c.argv.data()), c.language) << c.argv.size();
  }
}

TEST(Settings, ProgramFolderIsTheExecutablesWhenWritableElseTheUserDataFolder) {
  TempFolder dir;
  const auto userData = dir.path() / "share" / "ORVANE";
  EXPECT_EQ(ChooseProgramFolder(dir.path(), userData), dir.path());
  EXPECT_FALSE(std::filesystem::exists(userData));
  // Testing whether the folder is writable must leave nothing behind in it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);  // no probe left
  // /proc takes no new file, not even from root.
  EXPECT_EQ(ChooseProgramFolder("/proc", userData), userData);
  EXPECT_TRUE(std::filesystem::is_directory(userData));
}

TEST(Settings, UserDataFolderFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the text getenv returned; afterwards the pointer only
  // tells whether the variable was set.
  const std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
  EXPECT_EQ(ResolveUserDataFolder(), std::filesystem::path("/tmp/xdg-data/ORVANE"));
  // An empty variable counts as unset, so the path falls back to the one under HOME.
  setenv("XDG_DATA_HOME", "", 1);
  const char* home = std::getenv("HOME");
  EXPECT_EQ(ResolveUserDataFolder(), std::filesystem::path(home && *home ? home : "/tmp") / ".local/share/ORVANE");
  // Later tests in the same process see this environment, so an originally unset variable is
  // removed rather than left empty.
  if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

TEST(IniFile, Utf8PathsReadBackUnchanged) {
  TempFolder dir;
  auto ini = dir.path() / "WhiteDarkPath.ini";
  const std::string path = "/home/操作員/白基準 (1).csv";
  ASSERT_EQ(WriteIniValue(ini, "WhiteDarkPath", "WhiteFilePath", path), 0);
  ASSERT_EQ(WriteIniValue(ini, "WhiteDarkPath", "DarkFilePath", ""), 0);
  EXPECT_EQ(ReadIniString(ini, "whitedarkpath", "WHITEFILEPATH", "x"), path);
  // A stored empty value wins over the fallback "x"; only a missing key or file yields the
  // fallback.
  EXPECT_EQ(ReadIniString(ini, "WhiteDarkPath", "DarkFilePath", "x"), "");
  EXPECT_EQ(ReadIniString(ini, "WhiteDarkPath", "Missing", "fallback"), "fallback");
  EXPECT_EQ(ReadIniString(dir.path() / "none.ini", "a", "b", "d"), "d");
}

TEST(Settings, Ipv4AddressCheck) {
  for (const char* ok : {"127.0.0.1", "192.168.4.1", "0.0.0.0"}) EXPECT_TRUE(IsValidIpv4Address(ok)) << ok;
  // Surrounding blanks are not trimmed, and three-part, host name and IPv6 forms are refused.
  for (const char* bad : {"", "localhost", "256.1.1.1", "1.2.3", "1.2.3.4 ", "::1"})
    EXPECT_FALSE(IsValidIpv4Address(bad)) << bad;
}

}  // namespace
}  // namespace orvane
