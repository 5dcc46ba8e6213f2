// orvane-cli show and export, run as a script would run them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/text_io.h"
#include "spectral/colorimetry.h"
#include "spectral/spectral_setup.h"
#include "spectral/reference_file.h"
#include "spectral/wavelength_tables.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "tests/common/cli_run.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::MakeSample;
using testing::ReadLines;

using testing::CliResult;
using testing::RunCli;

// Runs orvane-cli show, export and repair on files in a temporary folder and checks exit status,
// both output streams and the files left behind. The fixture, built anew for each test, writes two
// samples into "in" and a white and dark reference beside it. Expected colour lines are computed
// in-process by ShowLine from those same files, so the tests compare the program with the library
// it is built on. Refused runs are expected to end with status 2 and, where checked, to leave
// inputs and outputs untouched.
struct StoreCli : ::testing::Test {
  TempFolder temp;
  // The date-times go into the file names, as in 20240501090801_A_RefDark_RegInter.csv, so
  // changing them or the sample names breaks the literals in the tests.
  SampleRecord a = MakeSample("A", "2024/05/01 09:08:01");
  SampleRecord b = MakeSample("試料B", "2024/05/01 09:08:02");
  std::string fileA, fileB, white, dark;
  // Holds in memory what the files white and dark hold on disk. ShowLine computes from this copy,
  // so the two have to stay equal.
  CustomReference reference;

  void SetUp() override {
    // Puts a peak on one band pixel of b before the file is written. It makes b's signal differ
    // from a's and lets a shift of the band pixels show up in b's colour.
    b.vis.signal[b.bandPixel[20]] += 3000;
    ASSERT_EQ(WriteSampleFile(a, temp.path() / "in"), 0);
    ASSERT_EQ(WriteSampleFile(b, temp.path() / "in"), 0);
    fileA = (temp.path() / "in" / SampleFileName(a)).string();
    fileB = (temp.path() / "in" / SampleFileName(b)).string();
    // The VIS and NIR levels differ, so mixing up the channels would change the values.
    // WriteReferenceFile takes NIR before VIS.
    reference.visWhite.fill(60000);
    reference.nirWhite.fill(50000);
    reference.visDark.fill(400);
    reference.nirDark.fill(600);
    white = (temp.path() / "w.csv").string();
    dark = (temp.path() / "d.csv").string();
    ASSERT_EQ(WriteReferenceFile(white, "2024/01/01 00:00:00", 20, 50, kWhiteReferenceHeader, reference.nirWhite,
                                 reference.visWhite), 0);
    ASSERT_EQ(WriteReferenceFile(dark, "2024/01/01 00:00:00", 20, 50, kDarkReferenceHeader, reference.nirDark,
                                 reference.visDark), 0);
  }

  // The line show should print for one fixture sample. It reads the file back instead of using the
  // record in memory, so that rounding in the file counts, and takes its setup from the folder the
  // program is run in, which holds no wavelength files and so gives the default tables.
  std::string ShowLine(const SampleRecord& written, bool custom) {
    SampleRecord s;
    ReadSampleFile(s, temp.path() / "in" / SampleFileName(written));
    const SpectralSetup setup = LoadSpectralSetup(temp.path());
    if (custom) {
      ComputeColourCustom(s, reference, setup.bandTables);
    } else {
      ComputeColourOwn(s, setup.bandTables);
    }
    return s.name + "," + s.dateTime + "," + FormatColourLine(s) + "\n";
  }
};

TEST_F(StoreCli, ShowPrintsNameDateAndRecomputedColourPerFile) {
  // B before A, against date order, so a sorted output would not pass.
  CliResult run = RunCli(temp.path(), {"show", fileB, fileA});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, ShowLine(b, false) + ShowLine(a, false));
  // The name takes 7 bytes in UTF-8 (3 + 3 + 1) and ",2024" takes 5, so the first 12 bytes are
  // compared.
  EXPECT_EQ(run.out.substr(0, 5 + std::string("試料B").size()), "試料B,2024");

  run = RunCli(temp.path(), {"show", "--white", white, "--dark", dark, fileA});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, ShowLine(a, true));
  // Without this the check above could also pass with the reference options ignored.
  EXPECT_NE(run.out, ShowLine(a, false));
}

TEST_F(StoreCli, ExportListsKeepTheOrderGiven) {
  std::string lab = (temp.path() / "lab.csv").string();
  CliResult run = RunCli(temp.path(), {"export", "--format", "lab", "--out", lab, fileB, fileA});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = ReadLines(lab);
  // The heading and one row per file.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "サンプル名,測定時間,温度,湿度,L*,a*,b*");
  EXPECT_EQ(lines[1].substr(0, lines[1].find(',')), "試料B");
  EXPECT_EQ(lines[2], "A,2024/05/01 09:08:01,23.46,45.00,55.56,-3.33,12.35");

  // Reflectance axis from the program folder's wavelength files.
  PixelFloats nir = DefaultNirWavelengths(), vis = DefaultVisWavelengths();
  // Moves the axis off the defaults, so that its first value below can come only from the program
  // folder's file.
  for (float& w : vis) w += 0.5f;
  std::filesystem::path program = temp.path() / "program";
  ASSERT_EQ(WriteWavelengthFile(program, kVisChannelName, "id", vis), 0);
  ASSERT_EQ(WriteWavelengthFile(program, kNirChannelName, "id", nir), 0);
  std::string list = (temp.path() / "refl.csv").string();
  run = RunCli(temp.path(), {"export", "--format", "reflectance", "--program-folder", program.string(), "--out", list,
                             fileA, fileB});
  ASSERT_EQ(run.status, 0) << run.err;
  lines = ReadLines(list);
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[0], "SampleName,A,試料B");
  EXPECT_EQ(lines[4], "Wavelength(nm),Reflectance,Reflectance");
  EXPECT_EQ(lines[5].substr(0, lines[5].find(',')), FormatC("%0.4f", static_cast<double>(vis[0])));

  // Without --program-folder the shifted axis in "program" is not used. The list already exists
  // from the run before, so this also covers replacing an ordinary output file.
  run = RunCli(temp.path(), {"export", "--format", "reflectance", "--equal-interval", "--out", list, fileA});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadLines(list)[5].substr(0, 9), "322.0000,");  // defaults: 321.82 .. 808.98

  // CGATS: one data row per file in the order given, the names quoted (code page 932).
  std::string ti3 = (temp.path() / "samples.ti3").string();
  run = RunCli(temp.path(), {"export", "--format", "cgats", "--out", ti3, fileB, fileA});
  ASSERT_EQ(run.status, 0) << run.err;
  lines = ReadLines(ti3);
  // Keeps size() - 5 below from wrapping around.
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0], "CTI3");
  // Counted from the end, because the heading's length does not matter here: set count,
  // BEGIN_DATA, two rows, END_DATA.
  EXPECT_EQ(lines[lines.size() - 5], "NUMBER_OF_SETS 2");
  // 12 bytes in UTF-8: the number and a blank 2, the quotes 2, the name 7 and the closing blank 1.
  // ReadLines therefore returns the text already decoded.
  EXPECT_EQ(lines[lines.size() - 3].substr(0, 12), "1 \"試料B\" ");
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 6), "2 \"A\" ");
}

TEST_F(StoreCli, ExportRawWritesIntoTheOutFolder) {
  // Not created here; the export has to make the folder itself.
  std::filesystem::path out = temp.path() / "raw";
  CliResult run = RunCli(temp.path(), {"export", "--format", "raw", "--equal-interval", "--white", white, "--dark", dark,
                                 "--out", out.string(), fileA, fileB});
  ASSERT_EQ(run.status, 0) << run.err;
  // The suffixes follow the options: _RefDark with the custom reference, _RegInter with the equal
  // interval. A raw export without options has neither.
  EXPECT_TRUE(std::filesystem::exists(out / "20240501090801_A_RefDark_RegInter.csv"));
  EXPECT_TRUE(std::filesystem::exists(out / "20240501090802_試料B_RefDark_RegInter.csv"));
  std::vector<std::string> lines = ReadLines(out / "20240501090801_A_RefDark_RegInter.csv");
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[9].substr(0, 9), "322.0000,");
}

TEST_F(StoreCli, BadInputNamesTheFileAndWritesNothing) {
  std::string out = (temp.path() / "out.csv").string();
  std::string missing = (temp.path() / "missing.csv").string();
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(fileA, bytes));
  std::string cut = (temp.path() / "cut.csv").string();
  ASSERT_EQ(WriteFileAtomic(cut, bytes.substr(0, bytes.size() / 3)), 0);
  std::string index = (temp.path() / "DataList.csv").string();
  ASSERT_EQ(WriteFileAtomic(index, SampleFileName(a) + "\r\n"), 0);
  std::string empty = (temp.path() / "empty.csv").string();
  ASSERT_EQ(WriteFileAtomic(empty, ""), 0);
  // A line added by hand shifts every value after it (the colour came out as "nan").
  std::string shifted = (temp.path() / "shifted.csv").string();
  std::string shiftedBytes = bytes;
  // SplitLines gives views into bytes, so the difference of the pointers is the offset of the
  // fourth line. The insertion goes into a copy, which leaves bytes and its views valid for the
  // next case.
  shiftedBytes.insert(SplitLines(bytes)[3].data() - bytes.data(), "note\r\n");
  ASSERT_EQ(WriteFileAtomic(shifted, shiftedBytes), 0);
  // A name byte that code page 932 cannot decode has no form to be written back in.
  std::string badName = (temp.path() / "badname.csv").string();
  std::string badNameBytes = bytes;
  const std::string_view nameLine = SplitLines(bytes)[5];
  // The offset was measured in bytes and fits badNameBytes because that is still an unchanged
  // copy.
  badNameBytes.replace(nameLine.data() - bytes.data(), nameLine.size(), "N\xFF\xFE");
  ASSERT_EQ(WriteFileAtomic(badName, badNameBytes), 0);
  struct Case {
    std::vector<std::string> args;
    std::string named;  // must appear on stderr
  } cases[] = {
      {{"export", "--format", "lab", "--out", out, fileA, missing}, missing},
      {{"export", "--format", "raw", "--out", out, fileA, temp.path().string()}, temp.path().string()},
      {{"export", "--format", "lab", "--white", white, "--dark", missing, "--out", out, fileA}, missing},
      {{"export", "--format", "lab", "--white", white, "--out", out, fileA}, "--dark"},
      {{"export", "--format", "svg", "--out", out, fileA}, "--format"},
      {{"export", "--format", "lab", fileA}, "--out"},
      {{"show", fileA, missing}, missing},
      {{"show"}, "no sample file"},
      // Files that are not whole sample or reference files: the readers would take them as
      // zeros and the command would print or write a plausible-looking result.
      {{"show", fileA, cut}, cut},
      {{"show", index}, index},
      {{"show", fileA, shifted}, shifted},
      {{"export", "--format", "lab", "--out", out, fileA, badName}, badName},
      {{"export", "--format", "lab", "--out", out, fileA, empty}, empty},
      {{"export", "--format", "lab", "--white", dark, "--dark", white, "--out", out, fileA}, dark},
      {{"export", "--format", "lab", "--white", fileB, "--dark", dark, "--out", out, fileA}, fileB},
      {{"show", "--white", white, "--dark", (temp.path() / "in").string(), fileA}, (temp.path() / "in").string()},
      {{"export", "--format", "lab", "--out", out, "--out", out, fileA}, "--out given twice"},
      {{"export", "--format", "lab", "--out", (temp.path() / "in").string(), fileA}, "is a folder"},
  };
  // The cases share one out path and run in turn, so a file left by one would fail those after it.
  // With the references swapped, the file given as --white is the one named.
  for (const Case& c : cases) {
    CliResult run = RunCli(temp.path(), c.args);
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    // Holds also where a good fileA comes before the bad file: show has to check all its files
    // before it prints the first line.
    EXPECT_EQ(run.out, "") << c.named;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.named;
  }
}

TEST_F(StoreCli, ExportNeverReplacesAnInputFile) {
  // A raw file of a sample without options carries the sample file's own name, so exporting
  // into the samples' folder would overwrite the samples with their exports.
  std::string before;
  ASSERT_TRUE(ReadFileBytes(fileA, before));
  std::filesystem::path other = temp.path() / "other";
  std::filesystem::create_directories(other);
  // A different path with the same file name, for the case where two samples lead to one export
  // name.
  std::filesystem::copy_file(fileA, other / SampleFileName(a));
  const std::string in = (temp.path() / "in").string();
  const std::string raw = (temp.path() / "raw").string();
  // The path with "/../in" is the same folder spelled differently, so comparing path texts would
  // not notice that the samples are about to be overwritten.
  const std::vector<std::string> cases[] = {
      {"export", "--format", "raw", "--out", in, fileA, fileB},
      {"export", "--format", "raw", "--out", in + "/../in", fileA},
      {"export", "--format", "lab", "--out", fileA, fileA, fileB},
      {"export", "--format", "reflectance", "--out", fileB, fileA, fileB},
      {"export", "--format", "lab", "--white", white, "--dark", dark, "--out", dark, fileA},
      // Two samples that export to one file name: the second would silently replace the first.
      {"export", "--format", "raw", "--out", raw, fileA, (other / SampleFileName(a)).string()},
  };
  for (const std::vector<std::string>& args : cases) {
    CliResult run = RunCli(temp.path(), args);
    EXPECT_EQ(run.status, 2) << args[4];
    EXPECT_NE(run.err.find("would"), std::string::npos) << run.err;
    std::string after;
    ASSERT_TRUE(ReadFileBytes(fileA, after));
    // Compares the bytes, since an export written over the sample would leave a file of the same
    // name that still exists.
    EXPECT_EQ(after, before) << args[4];
  }
  // The clash of names has to be found before the out folder is created.
  EXPECT_FALSE(std::filesystem::exists(raw));
  std::vector<std::string> darkLines = ReadLines(dark);
  // The dark reference was itself an --out target above. Its length and heading show that it is
  // still the reference and not a list.
  ASSERT_EQ(darkLines.size(), 260u);
  EXPECT_EQ(darkLines[3], kDarkReferenceHeader);

  // The same file given twice exports once, without complaint.
  CliResult run = RunCli(temp.path(), {"export", "--format", "raw", "--out", raw, fileA, fileA});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(StoreCli, ShowTakesTheBandTablesFromTheProgramFolder) {
  PixelFloats vis = DefaultVisWavelengths();
  for (float& w : vis) w += 6.0f;  // another instrument's calibration moves the band pixels
  std::filesystem::path program = temp.path() / "program";
  ASSERT_EQ(WriteWavelengthFile(program, kVisChannelName, "id", vis), 0);
  SampleRecord s;
  // fileB because its peak sits on a band pixel of the default tables: once the bands move by 6
  // nm, the colour changes.
  ASSERT_TRUE(ReadSampleFile(s, fileB));
  ComputeColourOwn(s, LoadSpectralSetup(program).bandTables);
  const std::string expected = s.name + "," + s.dateTime + "," + FormatColourLine(s) + "\n";

  CliResult run = RunCli(temp.path(), {"show", "--program-folder", program.string(), fileB});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  // Only the VIS wavelength file was written, and that is enough for the run to give no warning.
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out, ShowLine(b, false));

  // Without the folder the defaults give other values: said on stderr, naming the file missing.
  run = RunCli(temp.path(), {"show", fileB});
  // Missing wavelength files are no error: the run still succeeds, with a warning.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("vis.nm"), std::string::npos) << run.err;
}

TEST_F(StoreCli, OutputsThatAreNoPlainFileAreLeftAlone) {
  // The atomic rename used to put a regular file in place of whatever had the name: a FIFO
  // here, /dev/null for an operator discarding the list.
  const std::filesystem::path fifo = temp.path() / "pipe.csv";
  // Nothing reads from this pipe. A plain open for writing would wait for a reader, so the program
  // has to recognise the pipe before opening it, or the test hangs.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path raw = temp.path() / "raw";
  std::filesystem::create_directories(raw);
  ASSERT_EQ(::mkfifo((raw / SampleFileName(a)).c_str(), 0600), 0);
  SampleRecord longName = a;
  // Longer than the 255 bytes Linux file systems commonly allow for a file name. The sample is
  // therefore stored under a short name and can be read; it is the name made for its export that
  // cannot be created.
  longName.name = std::string(300, 'L');
  std::string longBytes;
  ASSERT_TRUE(FormatSampleFile(longName, longBytes));
  const std::string longFile = (temp.path() / "long.csv").string();
  ASSERT_EQ(WriteFileAtomic(longFile, longBytes), 0);
  struct Case {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"export", "--format", "lab", "--out", fifo.string(), fileA}, fifo.string()},
      {{"export", "--format", "raw", "--out", raw.string(), fileB, fileA}, (raw / SampleFileName(a)).string()},
      // Checked before the first file is written, so the batch is not left half done.
      {{"export", "--format", "raw", "--out", (temp.path() / "raw2").string(), fileA, longFile}, longFile},
  };
  for (const Case& c : cases) {
    CliResult run = RunCli(temp.path(), c.args);
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_fifo(raw / SampleFileName(a)));
  // fileB came first and nothing stood in its way, so its absence shows that all targets are
  // checked before any is written.
  EXPECT_FALSE(std::filesystem::exists(raw / SampleFileName(b)));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "raw2"));

  // A symbolic link is written through; the link stays.
  const std::filesystem::path link = temp.path() / "link.csv";
  ASSERT_EQ(WriteFileAtomic(temp.path() / "target.csv", "old"), 0);
  // A relative link target is resolved from the link's own folder, whatever the current folder is.
  std::filesystem::create_symlink("target.csv", link);
  CliResult run = RunCli(temp.path(), {"export", "--format", "lab", "--out", link.string(), fileA});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The heading and one row have replaced "old" in the file behind the link.
  EXPECT_EQ(ReadLines(temp.path() / "target.csv").size(), 2u);
}

TEST_F(StoreCli, ResultsThatCannotBeWrittenToStandardOutputFail) {
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Each write to /dev/full fails as on a full disk. Output is usually buffered, so the error may
  // appear only when it is flushed, and the program has to check for it then. The shell's
  // redirection is what puts the device on standard output.
  const std::string show = "'" ORVANE_BUILD_DIR "/orvane-cli' show '" + fileA + "' >/dev/full 2>/dev/null";
  int raw = std::system(show.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
}

// Sample files a killed program left out of DataList.csv: repair adds them at the end in
// date-time order and prints them, once; anything else in the folder stays out.
TEST_F(StoreCli, RepairAddsUnlistedSamplesOnce) {
  const std::filesystem::path program = temp.path() / "program";
  const std::filesystem::path db = program / "DataBase";
  std::filesystem::create_directories(db);
  ASSERT_EQ(WriteSampleFile(a, db), 0);
  ASSERT_EQ(testing::WriteDataList(program, SampleFolder::DataBase, {SampleFileName(a)}), 0);
  const SampleRecord later = MakeSample("Sample3", "2024/05/02 10:00:00");
  const SampleRecord earlier = MakeSample("Sample2", "2024/05/01 10:00:00");
  // Written later one first, so the order in which the files were created is not the order
  // expected in the list.
  ASSERT_EQ(WriteSampleFile(later, db), 0);
  ASSERT_EQ(WriteSampleFile(earlier, db), 0);
  testing::WriteBytes(db / "notes.csv", "a,b\r\n");

  CliResult run = RunCli(temp.path(), {"repair", "--program-folder", "program"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "DataBase/" + SampleFileName(earlier) + "\nDataBase/" + SampleFileName(later) + "\n");
  EXPECT_EQ(run.err, "orvane-cli repair: 2 sample file(s) added to DataBase/DataList.csv\n");
  // The entry already listed keeps its place at the front, and the added ones follow.
  const std::vector<std::string> all = {SampleFileName(a), SampleFileName(earlier), SampleFileName(later)};
  EXPECT_EQ(ReadLines(db / "DataList.csv"), all);

  run = RunCli(program, {"repair"});  // the current folder is the program folder
  ASSERT_EQ(run.status, 0) << run.err;
  // A second run finds nothing to add, prints no names and leaves the list as it was.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "orvane-cli repair: 0 sample file(s) added to DataBase/DataList.csv\n");
  EXPECT_EQ(ReadLines(db / "DataList.csv"), all);

  // An unknown option, a folder that does not exist and an option without its value.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"repair", "--bogus"},
                                              {"repair", "--program-folder", "missing"},
                                              {"repair", "--program-folder"}}) {
    run = RunCli(temp.path(), bad);
    EXPECT_EQ(run.status, 2) << bad.back();
    // rfind with position 0 matches only at the start, so this is a test for the prefix.
    EXPECT_EQ(run.err.rfind("orvane-cli repair: ", 0), 0u) << run.err;
  }
  // A mistyped folder has to be refused, not created.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "missing"));
}

// Records of a copy that an earlier run could not store, kept in the program folder: repair
// stores them into BackUp once; while BackUp cannot take them they stay, and the run fails.
TEST_F(StoreCli, RepairStoresTheKeptRecordsOfACopyOnce) {
  const std::filesystem::path program = temp.path() / "program";
  std::filesystem::create_directories(program);
  std::string kept;
  for (const char* second : {"07", "08"}) {
    // A record is the date-time (19 characters), 9 more characters and six blocks of 1024 digits
    // each closed by "OK": 19 + 9 + 6 * 1026 = 6184, then a newline. The seconds 07 and 08 tell
    // the two records apart in the file names below.
    kept += std::string("2024/05/01 09:08:") + second + "6666,8000";
    for (int block = 0; block < 6; ++block) kept += std::string(1024, '1') + "OK";
    kept += "\n";
  }
  const std::filesystem::path keptFile = program / "BackUp-unstored-20270102-043011.records";
  testing::WriteBytes(keptFile, kept);
  // A plain file of that name keeps the folder BackUp from being created, which makes storing
  // fail.
  testing::WriteBytes(program / "BackUp", "not a folder");

  CliResult run = RunCli(program, {"repair"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("0 kept record(s) of a copy or move stored into BackUp\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" not stored: "), std::string::npos) << run.err;
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(keptFile, bytes));
  // After a failed run the records must be there byte for byte, or the next repair would have
  // nothing to store.
  EXPECT_EQ(bytes, kept);

  std::filesystem::remove(program / "BackUp");
  run = RunCli(program, {"repair"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The records carry no sample name; the files are numbered Sample1 and Sample2 in the order of
  // the records.
  EXPECT_EQ(run.out, "BackUp/20240501090807_Sample1.csv\nBackUp/20240501090808_Sample2.csv\n");
  // This program folder has no DataBase, which counts as 0 files added and not as a failure.
  EXPECT_EQ(run.err, "orvane-cli repair: 0 sample file(s) added to DataBase/DataList.csv\n"
                     "orvane-cli repair: 2 kept record(s) of a copy or move stored into BackUp\n");
  // Removed once its records are stored; left in place, it would have the next repair store them
  // again.
  EXPECT_FALSE(std::filesystem::exists(keptFile));
  EXPECT_EQ(ReadLines(program / "BackUp" / "DataList.csv"),
            (std::vector<std::string>{"20240501090807_Sample1.csv", "20240501090808_Sample2.csv"}));

  run = RunCli(program, {"repair"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // With no kept records, the line about them is left out altogether.
  EXPECT_EQ(run.err, "orvane-cli repair: 0 sample file(s) added to DataBase/DataList.csv\n");
}

TEST_F(StoreCli, UsageOnRequestGoesToStandardOutputAndOtherwiseIsAnError) {
  // A request for help wins over whatever else is amiss: the export case has no --out and no file,
  // yet ends with 0. An unknown command and an empty command line end with 2.
  const struct {
    std::vector<std::string> args;
    int status;
    bool onStdout;
  } cases[] = {
      {{"--help"}, 0, true},           {{"-h"}, 0, true},          {{"help"}, 0, true},
      {{"measure", "--help"}, 0, true}, {{"show", "-h"}, 0, true}, {{"export", "--format", "raw", "--help"}, 0, true},
      {{"bogus"}, 2, false},           {{}, 2, false},
  };
  for (const auto& c : cases) {
    CliResult run = RunCli(temp.path(), c.args);
    // The last case has no arguments, so args[0] must not be read there.
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_NE((c.onStdout ? run.out : run.err).find("usage: orvane-cli"), std::string::npos) << what;
    EXPECT_EQ((c.onStdout ? run.err : run.out), "") << what;
  }
}

// A file far beyond any sample file (sparse, so the test costs no disk): one line naming it,
// not an abort for want of memory.
TEST_F(StoreCli, AHugeFileIsRefusedWithOneLineNamingIt) {
  const std::filesystem::path huge = temp.path() / "huge.csv";
  testing::WriteBytes(huge, "");
  // Extends the file to 2,147,483,648 bytes without writing them. The shift is done in uintmax_t
  // because 2 << 30 does not fit a 32-bit int.
  std::filesystem::resize_file(huge, std::uintmax_t{2} << 30);
  // The huge file is given once as the sample and once as the white reference, since both kinds
  // are read from disk.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"show", huge.string()},
                                               {"show", "--white", huge.string(), "--dark", dark, fileA}}) {
    CliResult run = RunCli(temp.path(), args);
    EXPECT_EQ(run.status, 2);
    // Exactly one line: the warning about missing wavelength files, which a successful show gives
    // in this folder, must not accompany the refusal.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(huge.string() + ": larger than"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace orvane
