/*
 * Checks the text format of a sample file from both sides: FormatSampleFile and ParseSampleFile in
 * memory, WriteSampleFile and ReadSampleFile on disk. Most tests format a made-up record, parse it
 * into a second one and compare the fields, allowing for the decimals lost in print. One test pins
 * the layout line by line, because the reader finds values by their line position. The others
 * cover file names, code page 932, replacing a file and input that is short, edited or missing.
 */
#include "store/sample_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::MakeSample;
using testing::ReadBytes;
using testing::ReadLines;

// Parses into a fresh record on purpose: ParseSampleFile appends joined points to those already
// there, so a reused record would end up with too many.
SampleRecord RoundTrip(const SampleRecord& record) {
  std::string bytes;
  EXPECT_TRUE(FormatSampleFile(record, bytes));
  SampleRecord back;
  ParseSampleFile(bytes, back);
  return back;
}

// Gives the value a field should have after being printed and read: 23.456 with %.2f becomes
// 23.46. Both sides then come from the same digits, so the tests can compare floats with == and
// need no tolerance.
float Round(float value, const char* format) { return ParseFloatPrefix(FormatC(format, static_cast<double>(value))); }

TEST(SampleFileName, StripsTheDateTimeAndKeepsTheName) {
  struct Case {
    const char* dateTime;
    const char* name;
    const char* file;
  } cases[] = {
      {"2024/05/01 09:08:07", "Sample12", "20240501090807_Sample12.csv"},
      {"2024/12/31 23:59:59", "Leaf A", "20241231235959_Leaf A.csv"},
      {"2024/12/31 23:59:59", "葉っぱ", "20241231235959_葉っぱ.csv"},
      {"2024/12/31 23:59:59", "a/b", "20241231235959_ab.csv"},  // never a path
  };
  // Slashes, colons and the space leave the date and time, which gives 14 digits, while a space
  // inside the name stays.
  for (const Case& c : cases) EXPECT_EQ(SampleFileName(c.dateTime, c.name), c.file);
}

TEST(SampleFile, RoundTripKeepsTextsAndIntegersAndRoundsRealsAsWritten) {
  SampleRecord r = MakeSample("Leaf A", "2024/05/01 09:08:07");
  // Exact in two decimals and in binary, so it is compared without Round; the minus sign is tested
  // along with it.
  r.temperature = -3.5f;
  SampleRecord back = RoundTrip(r);

  EXPECT_EQ(back.dateTime, r.dateTime);
  EXPECT_EQ(back.name, r.name);
  EXPECT_EQ(back.modeText, kNormalModeText);
  EXPECT_EQ(back.temperature, -3.5f);
  EXPECT_EQ(back.humidity, 45.0f);
  // Four decimals here but two for L*, a* and b*, so each check needs the format of its own field.
  EXPECT_EQ(back.x, Round(r.x, "%.4f"));
  EXPECT_EQ(back.lStar, Round(r.lStar, "%.2f"));
  EXPECT_EQ(back.aStar, Round(r.aStar, "%.2f"));
  EXPECT_EQ(back.red, 255);
  EXPECT_EQ(back.green, 7);
  EXPECT_EQ(back.bandPixel, r.bandPixel);
  EXPECT_EQ(back.bandWhite[3], Round(r.bandWhite[3], "%.4f"));
  EXPECT_EQ(back.vis.signal, r.vis.signal);
  EXPECT_EQ(back.vis.white, r.vis.white);
  EXPECT_EQ(back.nir.dark, r.nir.dark);
  EXPECT_EQ(back.vis.wavelength[100], Round(r.vis.wavelength[100], "%.4f"));
  EXPECT_EQ(back.nir.reflectance[200], Round(r.nir.reflectance[200], "%.4f"));
  EXPECT_EQ(back.visJoinIndex, 182);
  EXPECT_EQ(back.nirJoinIndex, 49);
  // Has to stop the test on a difference, since back() on an empty vector is undefined.
  ASSERT_EQ(back.joinedWavelength.size(), r.joinedWavelength.size());
  ASSERT_EQ(back.joinedReflectance.size(), r.joinedReflectance.size());
  EXPECT_EQ(back.joinedReflectance.back(), Round(r.joinedReflectance.back(), "%.4f"));

  // A second write of what was read gives the same bytes: the rounding is stable.
  std::string first, second;
  // Starts from back, whose values are already rounded; the original record has more digits than
  // the file can hold.
  ASSERT_TRUE(FormatSampleFile(back, first));
  ASSERT_TRUE(FormatSampleFile(RoundTrip(back), second));
  EXPECT_EQ(first, second);
}

TEST(SampleFile, NumbersReadBackExactlyAsTheGeneralParserReadsThem) {
  // The reader has a fast path for plain decimals; it must agree with strtod bit for bit.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> any(-70000.0, 70000.0);
  SampleRecord r = MakeSample();
  for (int i = 0; i < PixelCount; ++i) {
    r.vis.reflectance[i] = static_cast<float>(any(random));
    // Divided down to within 70 of zero, so that short whole parts are tried as well as the long
    // ones above.
    r.nir.wavelength[i] = static_cast<float>(any(random) / 1000.0);
  }
  // The nearest float prints as 999999995904.0000, which is 16 digits.
  r.vis.reflectance[0] = 1e12f;  // more digits than the fast path takes
  SampleRecord back = RoundTrip(r);
  for (int i = 0; i < PixelCount; ++i) {
    EXPECT_EQ(back.vis.reflectance[i], Round(r.vis.reflectance[i], "%.4f")) << i;
    EXPECT_EQ(back.nir.wavelength[i], Round(r.nir.wavelength[i], "%.4f")) << i;
  }
}

TEST(SampleFile, LayoutLineByLine) {
  SampleRecord r = MakeSample("Sample12");
  // Without joined points the file ends at a fixed line, which makes the count below exact.
  r.joinedWavelength.clear();
  r.joinedReflectance.clear();
  std::string bytes;
  ASSERT_TRUE(FormatSampleFile(r, bytes));

  // CR LF on every line, the last included; no bare LF.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    ++lf;
    if (i > 0 && bytes[i - 1] == '\r') ++crlf;
  }
  // 16 lines stand before the pixel table, then 256 pixel lines and 3 lines for the join: 275.
  EXPECT_EQ(lf, 275u);  // an empty joined spectrum ends the file after line 275
  EXPECT_EQ(crlf, lf);

  std::vector<std::string> lines;
  for (std::string_view l : SplitLines(bytes)) lines.push_back(Cp932ToUtf8(l));
  EXPECT_EQ(lines[0], "2024/05/01 09:08:07");
  EXPECT_EQ(lines[1], "温度,23.46");
  EXPECT_EQ(lines[2], "湿度,45.00");
  EXPECT_EQ(lines[3], "D65 視野角10度");
  EXPECT_EQ(lines[4], "通常モード");
  EXPECT_EQ(lines[5], "Sample12");
  EXPECT_EQ(lines[6], "X,Y,Z,L*,a*,b*,R,G,B");
  EXPECT_EQ(lines[7], "0.1235,0.2346,0.3457,55.56,-3.33,12.35,255,7,128");
  EXPECT_EQ(lines[8].substr(0, 12), "400nm,410nm,");
  EXPECT_EQ(lines[8].substr(lines[8].size() - 6), ",750nm");
  EXPECT_EQ(lines[9].substr(0, 14), "0.1000,0.1123,");
  // 400 to 750 nm in steps of 10 makes 36 bands.
  EXPECT_EQ(SplitFields(lines[9]).size(), 36u);
  EXPECT_EQ(lines[10].substr(0, 11), "50000.2500,");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], lines[8]);
  // The pixel of each band: 30 to 205 in steps of 5 is again 36 values, one under each wavelength.
  EXPECT_EQ(lines[14].substr(0, 9), "30,35,40,");
  EXPECT_EQ(lines[14].substr(lines[14].size() - 4), ",205");
  EXPECT_EQ(lines[15], kPixelTableHeader);
  // One line holds the same pixel of both sensors: wavelength, reflectance, signal, white and
  // dark, first for vis and then for nir.
  EXPECT_EQ(lines[16], FormatC("%.4f,%.4f,20000,40000,1000,%.4f,%.4f,15000,38000,1100",
                               static_cast<double>(r.vis.wavelength[0]), static_cast<double>(r.vis.reflectance[0]),
                               static_cast<double>(r.nir.wavelength[0]), static_cast<double>(r.nir.reflectance[0])));
  EXPECT_EQ(lines[272], "結合インデックス_可視光,結合インデックス_近赤外線");
  EXPECT_EQ(lines[273], "182,49");
  EXPECT_EQ(lines[274], "結合波長,結合反射率");

  SampleRecord back;
  ParseSampleFile(bytes, back);
  EXPECT_TRUE(back.joinedWavelength.empty());
  EXPECT_TRUE(back.joinedReflectance.empty());
}

TEST(SampleFile, JapaneseNameIsCodePage932InsideAndUtf8OnDisk) {
  TempFolder temp;
  SampleRecord r = MakeSample("試料Ａ");
  ASSERT_EQ(WriteSampleFile(r, temp.path() / "DataBase"), 0);  // creates the folder
  std::filesystem::path file = temp.path() / "DataBase" / "20240501090807_試料Ａ.csv";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::string bytes = ReadBytes(file);
  std::string cp932Name;
  ASSERT_TRUE(Utf8ToCp932("試料Ａ", cp932Name));
  // The line ends on both sides make sure the name fills a whole line and is not just part of one.
  EXPECT_NE(bytes.find("\r\n" + cp932Name + "\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("試料"), std::string::npos);  // no UTF-8 inside

  SampleRecord back;
  ASSERT_TRUE(ReadSampleFile(back, file));
  EXPECT_EQ(back.name, "試料Ａ");
}

TEST(SampleFile, NameWithoutCodePage932FormIsRefusedNotWrittenAsQuestionMarks) {
  TempFolder temp;
  SampleRecord r = MakeSample("leaf 😀");
  EXPECT_EQ(WriteSampleFile(r, temp.path()), kErrorNotCp932);
  // The refusal comes before anything is created, so neither the sample file nor a temporary one
  // is there.
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST(SampleFile, ExistingFileIsReplacedWholeNeverAppendedTo) {
  TempFolder temp;
  SampleRecord r = MakeSample();
  std::filesystem::path file = temp.path() / SampleFileName(r);
  // Filler without line ends. In front of the new text it would spoil the date line, and left
  // behind it would be read as one more joined point, so the two checks below catch both.
  testing::WriteBytes(file, std::string(100000, 'x'));
  ASSERT_EQ(WriteSampleFile(r, temp.path()), 0);
  SampleRecord back;
  ASSERT_TRUE(ReadSampleFile(back, file));
  EXPECT_EQ(back.joinedWavelength.size(), r.joinedWavelength.size());
  EXPECT_EQ(back.dateTime, r.dateTime);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

TEST(SampleFile, ReaderFollowsLinePositionRules) {
  std::string full;
  ASSERT_TRUE(FormatSampleFile(MakeSample(), full));
  std::vector<std::string_view> lines = SplitLines(full);

  // Cut after ten lines: zeros from line 11 on, no error.
  std::string cut;
  // Ends with the band reflectances. The band white values would be on the next line, hence the
  // non-zero and zero checks below.
  for (int i = 0; i < 10; ++i) cut += std::string(lines[i]) + "\r\n";
  SampleRecord shortRecord;
  ParseSampleFile(cut, shortRecord);
  EXPECT_EQ(shortRecord.name, "Sample1");
  EXPECT_NE(shortRecord.bandReflectance[5], 0.0f);
  EXPECT_EQ(shortRecord.bandWhite[5], 0.0f);
  EXPECT_EQ(shortRecord.vis.signal[0], 0);
  EXPECT_EQ(shortRecord.visJoinIndex, 0);
  EXPECT_TRUE(shortRecord.joinedWavelength.empty());

  // Reading twice appends the joined points again; a hand-added line without comma is (0, 0).
  std::string edited = full + "\r\n" + "no comma\r\n";
  SampleRecord twice;
  ParseSampleFile(full, twice);
  size_t once = twice.joinedWavelength.size();
  ParseSampleFile(edited, twice);
  // Each parse adds the same points, and the empty line and the line without comma add one each.
  EXPECT_EQ(twice.joinedWavelength.size(), 2 * once + 2);
  EXPECT_EQ(twice.joinedWavelength.back(), 0.0f);
  // The last but one point comes from the empty line.
  EXPECT_EQ(twice.joinedReflectance[twice.joinedReflectance.size() - 2], 0.0f);
}

TEST(SampleFile, NonFiniteReflectanceReadsBackAsNonFinite) {
  SampleRecord r = MakeSample();
  // The signal still differs from dark, so the reflectance divides a non-zero number by zero and
  // becomes infinite.
  r.vis.white[3] = r.vis.dark[3];  // equal white and dark
  ComputePixelReflectances(r.vis);
  // All three are equal, so this is zero by zero, which gives NaN.
  r.vis.signal[4] = r.vis.dark[4] = r.vis.white[4] = 5;
  ComputePixelReflectances(r.vis);
  // The file then holds words such as inf and nan where digits are expected, and the number reader
  // has to accept them.
  SampleRecord back = RoundTrip(r);
  EXPECT_TRUE(std::isinf(back.vis.reflectance[3]));
  EXPECT_TRUE(std::isnan(back.vis.reflectance[4]));
}

TEST(SampleFile, MissingFileLeavesTheRecordAlone) {
  TempFolder temp;
  SampleRecord r = MakeSample();
  SampleRecord before = r;
  EXPECT_FALSE(ReadSampleFile(r, temp.path() / "nothing.csv"));
  EXPECT_FALSE(ReadSampleFile(r, temp.path()));  // a folder is not a sample file
  // Compares the whole record, so a reader that cleared it before opening the file would fail
  // here.
  EXPECT_EQ(r, before);
}

}  // namespace
}  // namespace orvane
