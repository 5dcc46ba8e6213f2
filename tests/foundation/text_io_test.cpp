#include "foundation/text_io.h"

#include <fcntl.h>

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>

#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

TEST(Cp932, RoundTripsJapaneseAndRefusesWhatItCannotHold) {
  std::string bytes;
  ASSERT_TRUE(Utf8ToCp932("温度（℃）,23.46", bytes));
  EXPECT_EQ(bytes, "\x89\xB7\x93\x78\x81\x69\x81\x8E\x81\x6A,23.46");
  EXPECT_EQ(Cp932ToUtf8(bytes), "温度（℃）,23.46");
  EXPECT_FALSE(IsCp932Representable("emoji 😀"));
  EXPECT_FALSE(IsCp932Representable("\xFF\xFE broken utf-8"));
  EXPECT_TRUE(IsCp932Representable("Sample12"));
  EXPECT_EQ(Cp932ToUtf8("a\x81"), "a\xEF\xBF\xBD");  // a lone lead byte is not fatal
  // A reply no longer needed converts the same, ASCII or not.
  for (const std::string& text : {bytes, std::string("a\x81"), std::string("2024/05/01 OK\r\n")})
    EXPECT_EQ(MoveCp932ToUtf8(std::string(text)), Cp932ToUtf8(text));
}

// iconv writes these as codes that read back as other characters ("〜" U+301C as 0x8160, which
// reads as "～" U+FF5E): a name holding one would not name its own file after a restart.
TEST(Cp932, CharactersThatDoNotReadBackAreRefused) {
  for (const char* oneWay : {"〜", "¥", "—", "−", "‖", "¢", "£", "¬", "‾"}) {
    EXPECT_FALSE(IsCp932Representable(oneWay)) << oneWay;
    EXPECT_FALSE(IsCp932Representable(std::string("葉") + oneWay + "B")) << oneWay;
  }
  // Their counterparts that do read back stay accepted.
  for (const char* exact : {"～", "\\", "―", "－", "∥", "￠", "￡", "￢", "~", "葉～B"})
    EXPECT_TRUE(IsCp932Representable(exact)) << exact;
}

// The look-alikes a typed name takes instead: each must read back unchanged, and only the
// characters that have one are touched.
TEST(Cp932, LookAlikesReplaceTheCharactersThatDoNotReadBack) {
  EXPECT_EQ(ReplaceCp932LookAlikes("葉〜B−1—2‖¢£¬"), "葉～B－1―2∥￠￡￢");
  EXPECT_TRUE(IsCp932Representable(ReplaceCp932LookAlikes("葉〜B−1—2‖¢£¬")));
  for (const char* kept : {"¥", "‾", "😀", "Leaf A", "Ģ", "～", ""}) EXPECT_EQ(ReplaceCp932LookAlikes(kept), kept) << kept;
}

// Every character: either it has a form that reads back as exactly itself, or it is refused.
// Every code of the code page: what it reads as is accepted and written back as that code (or
// as the one code the page keeps for that character, for the duplicated NEC/IBM codes).
TEST(Cp932, EveryCharacterRoundTripsExactlyOrIsRefused) {
  int accepted = 0;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string utf8;
    if (c < 0x80) {
      utf8 = static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    }
    std::string cp932;
    if (!Utf8ToCp932(utf8, cp932)) continue;
    ++accepted;
    ASSERT_EQ(Cp932ToUtf8(cp932), utf8) << "U+" << std::hex << static_cast<uint32_t>(c);
  }
  EXPECT_GT(accepted, 7000);  // the JIS sets, the NEC and IBM extensions, ASCII and half-width kana
  int codes = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string code = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8, back;
      if (!Cp932ToUtf8Strict(code, utf8)) continue;
      ++codes;
      ASSERT_TRUE(Utf8ToCp932(utf8, back)) << std::hex << lead << trail;
      std::string again;
      ASSERT_TRUE(Cp932ToUtf8Strict(back, again));
      EXPECT_EQ(again, utf8);
    }
  }
  EXPECT_GT(codes, 7000);
}

TEST(NumberText, FormatsAndParsesInTheCLocaleWhateverTheProcessLocale) {
  // A decimal-comma locale must not leak into files; skip the switch when it is not installed.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(FormatC("%.4f|%.2f|%d|%0.9f", 0.94781, -0.045, 255, 321.81842), "0.9478|-0.04|255|321.818420000");
  EXPECT_DOUBLE_EQ(ParseDoublePrefix("1.5,2"), 1.5);
  if (previous) std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberText, LeadingPrefixRule) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"  12.5abc", 12.5}, {"abc", 0}, {"", 0}, {"-3e2x", -300}, {"+.5", 0.5}, {"7,8", 7}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseDoublePrefix(c.text), c.value) << c.text;
  EXPECT_EQ(ParseLongPrefix("  -42xyz"), -42);
  EXPECT_EQ(ParseLongPrefix("x42"), 0);
  EXPECT_EQ(ParseLongPrefix("12.9"), 12);
}

TEST(NumberText, NonFiniteValuesRoundTripAsGlibcPrintsThem) {
  float nan = std::nanf("");
  for (float v : {nan, -nan, INFINITY, -INFINITY}) {
    std::string text = FormatC("%.4f", v);
    double back = ParseDoublePrefix(text);
    EXPECT_EQ(std::isnan(back), std::isnan(v)) << text;
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
    if (!std::isnan(v)) {
      EXPECT_EQ(back, v);
    }
  }
  EXPECT_EQ(FormatC("%.4f", -nan), "-nan");
}

TEST(Lines, SplitsOnLfDroppingCrAndKeepsEmptyFields) {
  auto lines = SplitLines("a\r\nb\n\r\nlast");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "last");
  EXPECT_EQ(SplitLines("x\r\n").size(), 1u);
  auto fields = SplitFields("1,,3,");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[2], "3");
  EXPECT_EQ(fields[3], "");
}

// Ranges of the old file and new bytes in any order; a range beyond the source's end fails and
// leaves the old file and no temporary file.
TEST(AtomicWrite, SplicedPiecesCopyRangesOfTheSourceAndNewBytes) {
  TempFolder dir;
  const auto path = dir.path() / "list.csv";
  ASSERT_EQ(WriteFileAtomic(path, "a\r\nbb\r\nccc\r\n"), 0);
  struct Case {
    std::vector<FilePiece> pieces;
    int error;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{{0, 3, {}}, {-1, 0, "X\r\n"}, {7, 5, {}}}, 0, "a\r\nX\r\nccc\r\n"},
      {{{3, 3, {}}, {0, 3, {}}, {-1, 0, ""}}, 0, "X\r\na\r\n"},
      {{}, 0, ""},
      {{{0, 100, {}}}, EIO, ""},
  };
  for (const Case& c : cases) {
    std::string before;
    ASSERT_TRUE(ReadFileBytes(path, before));
    const int source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(source, 0);
    EXPECT_EQ(WriteFileAtomicSpliced(path, source, c.pieces), c.error);
    ::close(source);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, c.error ? before : c.expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

TEST(AtomicWrite, ReplacesTheFileAndKeepsTheOldOneWhenItFails) {
  TempFolder dir;
  auto path = dir.path() / "white.csv";
  ASSERT_EQ(WriteFileAtomic(path, "old\r\n"), 0);
  ASSERT_EQ(WriteFileAtomic(path, "new\r\n"), 0);
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, "new\r\n");

  if (geteuid() != 0) {  // root ignores directory permissions
    chmod(dir.path().c_str(), 0555);
    EXPECT_NE(WriteFileAtomic(path, "lost"), 0);
    chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "new\r\n");
  }
  EXPECT_NE(WriteFileAtomic(dir.path() / "no-such-folder" / "x.csv", "x"), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A killed writer leaves "<name>.orvane-tmp.XXXXXX" behind; the clean-up removes exactly
// those whose writer is gone and nothing that merely looks alike.
TEST(AtomicWrite, TemporaryFilesOfKilledWritersAreRemovedAndNothingElse) {
  TempFolder dir;
  const std::vector<std::string> left = {"DataList.csv.orvane-tmp.a1B2c3", "white.csv.orvane-tmp.ZZZZZZ"};
  const std::vector<std::string> others = {"DataList.csv",           "notes.orvane-tmp.txt",
                                           "x.orvane-tmp.abc",       "x.orvane-tmp.abcdefg",
                                           "x.orvane-tmp.ab-def",    "x.tmpA1b2C3",
                                           "data.orvane-tmp.abc123.csv"};
  for (const std::string& name : left) ASSERT_EQ(WriteFileAtomic(dir.path() / name, "cut sho"), 0);
  for (const std::string& name : others) ASSERT_EQ(WriteFileAtomic(dir.path() / name, "keep"), 0);
  std::filesystem::create_directory(dir.path() / "folder.orvane-tmp.abcdef");
  // A writer that still lives holds its temporary file locked.
  const std::string live = (dir.path() / "dark.csv.orvane-tmp.XXXXXX").string();
  std::string livePath = live;
  const int fd = ::mkstemp(livePath.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  EXPECT_EQ(RemoveLeftTemporaryFiles(dir.path()), 2);
  for (const std::string& name : left) EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.orvane-tmp.abcdef"));
  EXPECT_TRUE(std::filesystem::exists(livePath));
  ::close(fd);
  EXPECT_EQ(RemoveLeftTemporaryFiles(dir.path()), 1);  // its writer is gone now
}

TEST(Cp932TextWriter, WritesCrLfAndRefusesUnrepresentableLines) {
  TempFolder dir;
  Cp932TextWriter w;
  w.Line("湿度（％）,45.00");
  w.FormatLine("%ld,%ld", -5L, 65535L);
  ASSERT_EQ(w.WriteTo(dir.path() / "a.csv"), 0);
  std::string bytes;
  ReadFileBytes(dir.path() / "a.csv", bytes);
  EXPECT_EQ(Cp932ToUtf8(bytes), "湿度（％）,45.00\r\n-5,65535\r\n");

  Cp932TextWriter bad;
  bad.Line("😀");
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.WriteTo(dir.path() / "b.csv"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "b.csv"));
}

}  // namespace
}  // namespace orvane
