/*
 * Tests the CSV exports on three levels. The formatters are compared with rows worked out by hand
 * or taken from the sample file, then one raw export is written to disk with a custom reference,
 * and last ExportSamples runs from the checked rows of a library to the finished files, with
 * FakeExportUi answering the dialogs and a scripted prompt collecting the messages. An
 * ExportContext carries the spectral setup and the optional custom reference; while that pointer
 * is unset, a sample's own white, dark and stored colour count.
 */
#include "store/export.h"

#include <gtest/gtest.h>

#include "spectral/colorimetry.h"
#include "spectral/spectral_setup.h"
#include "spectral/reflectance.h"
#include "store/sample_file.h"
#include "store/write_failure.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::MakeSample;
using testing::ReadLines;

// Splitting before decoding works because CR and LF never occur as the second byte of a CP932
// double-byte character. The result owns its strings, and being UTF-8 they compare directly with
// the literals in the tests.
std::vector<std::string> Lines(const std::string& cp932) {
  std::vector<std::string> out;
  for (std::string_view l : SplitLines(cp932)) out.push_back(Cp932ToUtf8(l));
  return out;
}

// Channel values on exactly representable wavelengths so the resampled rows can be worked out
// by hand: VIS 380.5 + 1.5 i, NIR 600.5 + nirStep i.
SampleRecord GridSample(float nirStep) {
  SampleRecord s = MakeSample("Sample12", "2024/05/01 09:08:07");
  for (int i = 0; i < PixelCount; ++i) {
    float f = static_cast<float>(i);
    s.vis.wavelength[i] = 380.5f + 1.5f * f;
    s.vis.reflectance[i] = 0.03f * f;
    // The VIS steps 3, 6 and 9 divide by 3 because whole nanometres fall on thirds of the 1.5 nm
    // spacing: 381 is 0.5 / 1.5 = 1/3 past pixel 0, so the signal is 1000 + 1 = 1001. The NIR
    // steps 4, 8 and 12 do the same for quarters (nirStep 2) and halves (nirStep 1). Other steps
    // would bring the rounding of counts into the expected rows.
    s.vis.signal[i] = 1000 + 3 * i;
    s.vis.white[i] = 2000 + 6 * i;
    s.vis.dark[i] = 100 + 9 * i;
    s.nir.wavelength[i] = 600.5f + nirStep * f;
    s.nir.reflectance[i] = 0.5f + 0.04f * f;
    s.nir.signal[i] = 3000 + 4 * i;
    s.nir.white[i] = 6000 + 8 * i;
    s.nir.dark[i] = 200 + 12 * i;
  }
  // Three points 2 nm apart between halves, so the resampled joined spectrum has exactly the rows
  // 401 to 404.
  s.joinedWavelength = {400.5f, 402.5f, 404.5f};
  s.joinedReflectance = {0.1f, 0.3f, 0.5f};
  return s;
}

// The third case sets equalInterval for the L*a*b* list, and the text still has no line about it:
// that list has no wavelength column. The line about the reference appears for all three formats.
TEST(ExportTexts, ConfirmationQuestion) {
  struct Case {
    ExportFormat format;
    bool equalInterval, custom;
    const char* text;
  } cases[] = {
      {ExportFormat::RawPerSample, true, false,
       "以下の設定で出力します\nよろしいですか？\n\n・波長を等間隔にして出力：する\n・任意のリファレンス・ダークを参照：しない"},
      {ExportFormat::ReflectanceList, false, true,
       "以下の設定で出力します\nよろしいですか？\n\n・波長を等間隔にして出力：しない\n・任意のリファレンス・ダークを参照：する"},
      {ExportFormat::LabList, true, true, "以下の設定で出力します\nよろしいですか？\n\n・任意のリファレンス・ダークを参照：する"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportConfirmationText({c.format, c.equalInterval}, c.custom), c.text);
}

// The first flag is the custom reference, the second the equal interval, and the suffixes follow
// in that order. The leading digits are the sample's date and time without separators.
TEST(ExportTexts, RawFileNames) {
  SampleRecord s = MakeSample("Sample12", "2024/05/01 09:08:07");
  EXPECT_EQ(RawExportFileName(s, false, false), "20240501090807_Sample12.csv");
  EXPECT_EQ(RawExportFileName(s, true, false), "20240501090807_Sample12_RefDark.csv");
  EXPECT_EQ(RawExportFileName(s, false, true), "20240501090807_Sample12_RegInter.csv");
  EXPECT_EQ(RawExportFileName(s, true, true), "20240501090807_Sample12_RefDark_RegInter.csv");
}

TEST(RawExport, HeadAndTableAsTheSampleFileHasThem) {
  SampleRecord s = MakeSample("Sample12");
  std::string bytes, sampleFile;
  ASSERT_TRUE(FormatRawExport(s, false, bytes));
  ASSERT_TRUE(FormatSampleFile(s, sampleFile));
  std::string cp932Title;
  ASSERT_TRUE(Utf8ToCp932("2024/05/01 09:08:07 D65 視野角10度　\r\n", cp932Title));
  EXPECT_EQ(bytes.substr(0, cp932Title.size()), cp932Title);  // ends with the ideographic space
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  std::vector<std::string> raw = Lines(bytes), file = Lines(sampleFile);
  EXPECT_EQ(std::vector<std::string>(raw.begin() + 1, raw.begin() + 9),
            (std::vector<std::string>{"", "", "", "X,Y,Z,L*,a*,b*,R,G,B",
                                      "0.1235,0.2346,0.3457,55.56,-3.33,12.35,255,7,128", "温度,湿度", "23.46,45.00",
                                      kPixelTableHeader}));
  // Rows 10.. are the sample file's rows 17..272, then the joined header and points.
  ASSERT_EQ(raw.size(), 9 + 256 + 1 + s.joinedWavelength.size());
  // Compared with the sample file's text rather than with literals, so a number format changed in
  // only one of the two writers fails here.
  for (int i = 0; i < PixelCount; ++i) EXPECT_EQ(raw[9 + i], file[16 + i]) << i;
  EXPECT_EQ(raw[265], "結合波長,結合反射率");
  for (size_t k = 0; k < s.joinedWavelength.size(); ++k) EXPECT_EQ(raw[266 + k], file[275 + k]) << k;
}

TEST(RawExport, EqualIntervalRowsWorkedOutByHand) {
  // NIR grid (601..1110, 510 rows) longer than VIS grid (381..763, 383 rows).
  std::string bytes;
  ASSERT_TRUE(FormatRawExport(GridSample(2.0f), true, bytes));
  std::vector<std::string> lines = Lines(bytes);
  // The pixel table is as long as the longer of the two grids: 9 head lines, 510 rows, the joined
  // header and 4 joined points.
  ASSERT_EQ(lines.size(), 9u + 510 + 1 + 4);
  // NIR 601 lies 0.5 / 2 = 0.25 past pixel 0: reflectance 0.5 + 0.04 * 0.25 = 0.51, signal 3000 +
  // 1, white 6000 + 2, dark 200 + 3.
  EXPECT_EQ(lines[9], "381.0000,0.0100,1001,2002,103,601.0000,0.5100,3001,6002,203");
  // The last VIS pixel is at 380.5 + 1.5 * 255 = 763.0 exactly, and a whole wavelength on the
  // upper end still gets its row.
  EXPECT_EQ(lines[9 + 382].substr(0, 9), "763.0000,");
  // The first row past the VIS grid. Five empty fields stand in for VIS so that the NIR values
  // stay in their columns; 601 + 383 = 984.
  EXPECT_EQ(lines[9 + 383].substr(0, 14), ",,,,,984.0000,");
  EXPECT_EQ(lines[9 + 509], ",,,,,1110.0000,10.6900,4019,8038,3257");
  EXPECT_EQ(lines[519], "結合波長,結合反射率");
  // 401 is a quarter of the way from 400.5 to 402.5, hence 0.1 + 0.25 * 0.2 = 0.15.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 520, lines.end()),
            (std::vector<std::string>{"401.0000,0.1500", "402.0000,0.2500", "403.0000,0.3500", "404.0000,0.4500"}));

  // NIR grid (601..855, 255 rows) shorter: the VIS rows beyond it end in five empty fields.
  ASSERT_TRUE(FormatRawExport(GridSample(1.0f), true, bytes));
  // The same string went into both calls, so the line count also shows that the formatter replaces
  // earlier content instead of appending to it.
  lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 9u + 383 + 1 + 4);
  EXPECT_EQ(lines[9 + 254].substr(0, 9), "635.0000,");
  // 31 characters are the NIR half of the row. 855 lies 254.5 pixels in: 0.5 + 0.04 * 254.5 =
  // 10.68.
  EXPECT_EQ(lines[9 + 254].substr(lines[9 + 254].size() - 31), "855.0000,10.6800,4018,8036,3254");
  EXPECT_EQ(lines[9 + 255].substr(0, 9), "636.0000,");
  // One comma closes the VIS dark value and four separate the five empty NIR fields.
  EXPECT_EQ(lines[9 + 255].substr(lines[9 + 255].size() - 5), ",,,,,");
  EXPECT_EQ(lines[9 + 382], "763.0000,7.6500,1765,3530,2395,,,,,");
}

TEST(RawExport, CustomReferenceReplacesWhiteDarkReflectanceAndJoinedSpectrum) {
  TempFolder temp;
  SampleRecord s = MakeSample("Sample12");
  CustomReference ref;
  ref.visWhite.fill(60000);
  ref.visDark.fill(500);
  ref.nirWhite.fill(50000);
  ref.nirDark.fill(700);
  ExportContext context;
  context.programFolder = temp.path();
  context.setup = LoadSpectralSetup(temp.path());
  // The context only points to the reference, so ref has to outlive each call that uses the
  // context.
  context.customReference = &ref;
  std::filesystem::path written;
  ASSERT_EQ(WriteRawExport(s, context, false, temp.path() / "Data", written), 0);
  EXPECT_EQ(written, temp.path() / "Data" / "20240501090807_Sample12_RefDark.csv");

  // ComputeColourCustom writes its result into the record it is given. Working on a copy keeps the
  // stored colour in s for the comparison below.
  SampleRecord expected = s;
  ComputeColourCustom(expected, ref, context.setup.bandTables);
  std::vector<std::string> lines = ReadLines(written);
  EXPECT_EQ(lines[5], FormatColourLine(expected));
  // Without this check the line above would also pass if the reference made no difference to the
  // colour.
  EXPECT_NE(lines[5], FormatColourLine(s));
  // The signals stay the sample's own; reflectance is recomputed from them, for VIS (20000 - 500)
  // / (60000 - 500) = 0.3277.
  EXPECT_EQ(lines[9], FormatC("%.4f,%.4f,20000,60000,500,%.4f,%.4f,15000,50000,700",
                              static_cast<double>(s.vis.wavelength[0]),
                              static_cast<double>(PixelReflectance(20000, 60000, 500)),
                              static_cast<double>(s.nir.wavelength[0]),
                              static_cast<double>(PixelReflectance(15000, 50000, 700))));
  std::vector<float> wl, refl;
  // A raw export joins at the sample's own indices and wavelengths, unlike the reflectance list,
  // which takes them from the current setup.
  JoinSpectra(s.visJoinIndex, s.nirJoinIndex, s.vis.wavelength, s.vis.signal, ref.visWhite, ref.visDark,
              s.nir.wavelength, s.nir.signal, ref.nirWhite, ref.nirDark, wl, refl);
  ASSERT_EQ(lines.size(), 266 + wl.size());
  EXPECT_EQ(lines[266], FormatC("%.4f,%.4f", static_cast<double>(wl[0]), static_cast<double>(refl[0])));
  EXPECT_EQ(lines.back(), FormatC("%.4f,%.4f", static_cast<double>(wl.back()), static_cast<double>(refl.back())));
}

// Current tables: VIS 400 + 2 i, NIR 650 + 2 i, joined at VIS 2 and NIR 254 (5 points).
ExportContext ListContext() {
  ExportContext c;
  for (int i = 0; i < PixelCount; ++i) {
    c.setup.visWavelengths[i] = 400.0f + 2.0f * static_cast<float>(i);
    c.setup.nirWavelengths[i] = 650.0f + 2.0f * static_cast<float>(i);
  }
  // VIS counts up to and including its index, NIR from its index on: 400, 402, 404, then 650 + 2 *
  // 254 = 1158 and 1160.
  c.setup.visJoinIndex = 2;
  c.setup.nirJoinIndex = 254;
  return c;
}

// Own white 1100, dark 100: VIS reflectance 0.1 i; NIR 0.5 at 254 and 0.6 at 255 (offset -0.3).
SampleRecord ListSample(const std::string& name) {
  SampleRecord s = MakeSample(name);
  s.vis.white.fill(1100);
  s.vis.dark.fill(100);
  s.nir.white.fill(1100);
  s.nir.dark.fill(100);
  for (int i = 0; i < PixelCount; ++i) s.vis.signal[i] = 100 + 100 * i;
  // NIR is shifted to meet VIS at the joint: VIS ends at 0.2 and NIR starts at 0.5, so 0.3 is
  // taken off and the list shows 0.2 and 0.3.
  s.nir.signal[254] = 600;
  s.nir.signal[255] = 700;
  return s;  // its own joining indices (182, 49) and wavelengths are not used by the list
}

TEST(ReflectanceList, OneColumnPerSampleOnTheCurrentAxis) {
  SampleRecord a = ListSample("A"), b = ListSample("B,x");
  b.temperature = -1.0f;
  ExportContext context = ListContext();
  std::string bytes;
  ASSERT_TRUE(FormatReflectanceList({&a, &b}, context, false, bytes));
  EXPECT_EQ(Lines(bytes), (std::vector<std::string>{
                              "SampleName,A,B,x",  // a comma in a name is not quoted
                              "DateTime,2024/05/01 09:08:07,2024/05/01 09:08:07",
                              "温度,23.46,-1.00",
                              "湿度,45.00,45.00",
                              "Wavelength(nm),Reflectance,Reflectance",
                              "400.0000,0.0000,0.0000",
                              "402.0000,0.1000,0.1000",
                              "404.0000,0.2000,0.2000",
                              "1158.0000,0.2000,0.2000",
                              "1160.0000,0.3000,0.3000",
                          }));
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  CustomReference ref;
  // With white 2100 the span is 2000 instead of 1000, which halves the reflectance: pixel 1 gives
  // (200 - 100) / 2000 = 0.05 at 402, and 401 lies midway between 0 and 0.05.
  for (PixelInts* p : {&ref.visWhite, &ref.nirWhite}) p->fill(2100);
  for (PixelInts* p : {&ref.visDark, &ref.nirDark}) p->fill(100);
  context.customReference = &ref;
  ASSERT_TRUE(FormatReflectanceList({&a}, context, true, bytes));
  std::vector<std::string> lines = Lines(bytes);
  // The axis starts at 400.0, yet the first row is 401: the grid begins at the first whole
  // nanometre above the first point, while the last point, 1160, is included.
  ASSERT_EQ(lines.size(), 5u + 760);  // 401..1160
  EXPECT_EQ(lines[5], "401.0000,0.0250");
  EXPECT_EQ(lines[6], "402.0000,0.0500");
}

// Without a custom reference the stored L*a*b* values are printed; with one they are computed anew
// from the sample's signals.
TEST(LabList, OneRowPerSampleWithStoredOrCustomColour) {
  TempFolder temp;
  SampleRecord a = MakeSample("A"), b = MakeSample("B,x");
  ExportContext context;
  context.programFolder = temp.path();
  context.setup = LoadSpectralSetup(temp.path());
  std::string bytes;
  ASSERT_TRUE(FormatLabList({&a, &b}, context, bytes));
  EXPECT_EQ(Lines(bytes), (std::vector<std::string>{"サンプル名,測定時間,温度,湿度,L*,a*,b*",
                                                      "A,2024/05/01 09:08:07,23.46,45.00,55.56,-3.33,12.35",
                                                      "B,x,2024/05/01 09:08:07,23.46,45.00,55.56,-3.33,12.35"}));
  CustomReference ref;
  ref.visWhite.fill(60000);
  ref.visDark.fill(500);
  context.customReference = &ref;
  ASSERT_TRUE(FormatLabList({&a}, context, bytes));
  SampleRecord expected = a;
  ComputeColourCustom(expected, ref, context.setup.bandTables);
  EXPECT_EQ(Lines(bytes)[1], FormatC("A,2024/05/01 09:08:07,23.46,45.00,%0.2f,%0.2f,%0.2f",
                                     static_cast<double>(expected.lStar), static_cast<double>(expected.aStar),
                                     static_cast<double>(expected.bStar)));
}

// Plays the user and records what the export asks for and reports. An unset settings or file is
// the answer of a cancelled dialog, so a test that sets neither cancels at the first one.
class FakeExportUi : public ExportUi {
 public:
  std::optional<ExportSettings> ChooseExportSettings(bool custom) override {
    ++dialogs;
    askedCustom = custom;
    return settings;
  }
  std::optional<std::filesystem::path> ChooseExportFile() override { return file; }
  void OpenFolder(const std::filesystem::path& folder) override { opened.push_back(folder); }
  void ShowProgress(size_t done, size_t total) override { progress.emplace_back(done, total); }

  std::vector<std::pair<size_t, size_t>> progress;
  std::optional<ExportSettings> settings;
  std::optional<std::filesystem::path> file;
  std::vector<std::filesystem::path> opened;
  int dialogs = 0;
  bool askedCustom = false;
};

struct ExportFixture : ::testing::Test {
  TempFolder temp;
  // Must stay declared after temp, whose path it is built from; members are constructed in
  // declaration order and destroyed in reverse.
  SampleLibrary lists{temp.path()};
  FakeExportUi ui;
  testing::ScriptedPrompt prompt;
  ExportContext context;

  void SetUp() override {
    context.programFolder = temp.path();
    std::vector<std::string> files;
    // Rows 0 to 3 of the library become Sample1 to Sample4. The sample files and their index have
    // to be on disk before Load reads them.
    for (int i = 1; i <= 4; ++i) {
      const SampleRecord s = MakeSample("Sample" + std::to_string(i), "2024/05/01 09:08:0" + std::to_string(i));
      ASSERT_EQ(WriteSampleFile(s, SampleFolderPath(temp.path(), SampleFolder::DataBase)), 0);
      files.push_back(SampleFileName(s));
    }
    ASSERT_EQ(testing::WriteDataList(temp.path(), SampleFolder::DataBase, files), 0);
    lists.Load();
    context.setup = LoadSpectralSetup(temp.path());
  }
  std::filesystem::path Data() const { return temp.path() / "Data"; }
};

TEST_F(ExportFixture, NothingCheckedIsAnErrorBeforeAnyDialog) {
  ExportSamples(lists, context, ui, prompt);
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kNoExportDataText});
  EXPECT_EQ(ui.dialogs, 0);
  // A library that was never loaded, on a folder that does not exist, gets the same message as one
  // with rows but no check marks.
  SampleLibrary empty(temp.path() / "none");
  ExportSamples(empty, context, ui, prompt);
  EXPECT_EQ(prompt.Count(), 2u);
  EXPECT_FALSE(std::filesystem::exists(Data()));
}

TEST_F(ExportFixture, RawWritesOneFilePerCheckedRowAndOpensTheFolderOnce) {
  // A copy, compared at the end to show that exporting leaves the library's record unchanged.
  const SampleRecord first = *lists.SampleAt(0);
  for (int r : {0, 2, 3}) lists.SetChecked(static_cast<size_t>(r), true);
  ui.settings = ExportSettings{ExportFormat::RawPerSample, false};
  ExportSamples(lists, context, ui, prompt);
  ExportSamples(lists, context, ui, prompt);  // the same again overwrites
  EXPECT_TRUE(prompt.Texts().empty());
  EXPECT_EQ(ui.opened, (std::vector<std::filesystem::path>{Data(), Data()}));
  // Progress is reported once per file, counting from 1, with the number of checked rows as the
  // total rather than all four.
  const std::vector<std::pair<size_t, size_t>> oneRun{{1, 3}, {2, 3}, {3, 3}};
  std::vector<std::pair<size_t, size_t>> twoRuns = oneRun;
  twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
  EXPECT_EQ(ui.progress, twoRuns);
  // Still three files after two runs, as the names depend only on the sample and the options.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Data()), {}), 3);
  EXPECT_TRUE(std::filesystem::exists(Data() / "20240501090803_Sample3.csv"));
  EXPECT_FALSE(std::filesystem::exists(Data() / "20240501090802_Sample2.csv"));
  EXPECT_EQ(*lists.SampleAt(0), first);
}

TEST_F(ExportFixture, CancelWritesNothing) {
  lists.SetChecked(0, true);
  ExportSamples(lists, context, ui, prompt);  // dialog cancelled
  ui.settings = ExportSettings{ExportFormat::LabList, false};
  ExportSamples(lists, context, ui, prompt);  // save dialog cancelled
  EXPECT_EQ(ui.dialogs, 2);
  EXPECT_TRUE(prompt.Texts().empty());
  EXPECT_TRUE(std::filesystem::is_empty(Data()));  // the folder itself is made for every format
}

TEST_F(ExportFixture, ListsGoToTheChosenFile) {
  lists.SetChecked(1, true);
  lists.SetChecked(3, true);
  ui.settings = ExportSettings{ExportFormat::LabList, false};
  ui.file = temp.path() / "lab.csv";
  ExportSamples(lists, context, ui, prompt);
  std::vector<std::string> lines = ReadLines(temp.path() / "lab.csv");
  // A header and the two checked samples in library order; all of them go into the one chosen
  // file.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 8), "Sample2,");
  EXPECT_EQ(lines[2].substr(0, 8), "Sample4,");
  EXPECT_FALSE(ui.askedCustom);
}

TEST_F(ExportFixture, AFileThatCannotBeWrittenIsReportedByName) {
  lists.SetChecked(0, true);
  lists.SetChecked(1, true);
  // A folder in the way of the first file: the write fails also when running as root.
  std::filesystem::create_directories(Data() / "20240501090801_Sample1.csv" / "x");
  ui.settings = ExportSettings{ExportFormat::RawPerSample, false};
  ExportSamples(lists, context, ui, prompt);
  ASSERT_EQ(prompt.Count(), 1u);
  // The message names the full path and gives the reason for EISDIR, the error for writing a file
  // where a folder stands.
  EXPECT_EQ(prompt.Texts()[0], std::string(kExportFileFailedText) + (Data() / "20240501090801_Sample1.csv").string() +
                                 "\n" + WriteFailureReason(EISDIR));
  EXPECT_FALSE(std::filesystem::exists(Data() / "20240501090802_Sample2.csv"));  // the export stops
  EXPECT_TRUE(ui.opened.empty());

  prompt.ClearShown();
  ui.settings = ExportSettings{ExportFormat::LabList, false};
  // The blocked path now serves as the list's target, so the single-file formats are shown to
  // report a failed write once as well.
  ui.file = Data() / "20240501090801_Sample1.csv";
  ExportSamples(lists, context, ui, prompt);
  EXPECT_EQ(prompt.Count(), 1u);
}

}  // namespace
}  // namespace orvane
