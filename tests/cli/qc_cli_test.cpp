// orvane-cli standard and qc, run as a script would run them, over a real database in the
// program folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text_io.h"
#include "quality/evaluation.h"
#include "store/sample_file.h"
#include "tests/common/cli_run.h"
#include "tests/common/small_disk.h"
#include "tests/common/temp_folder.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

using testing::BumpSpectrum;

using testing::CliResult;
using testing::RunCli;

// Splits on the newline and drops it; a final newline adds no empty entry, so "a\nb\n" gives two
// lines and empty text gives none. That lets the tests take size() as the number of lines printed
// and back() as the last one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines qc prints for one sample, from the library itself.
std::vector<std::string> ExpectedLines(const EvaluationRecord& r) {
  std::vector<std::string> lines;
  // The order is part of what is checked, because the tests compare whole vectors: the condition
  // lines first, in the order of the result, then the metamerism lines, then the overall line.
  for (const ConditionResult& c : r.result.conditions) {
    const ColourDifference& d = c.components;
    // The format starts and ends with a comma, so a condition line has nine fields: sample name,
    // condition, the five components and deltaE with four decimals each, and the verdict word.
    lines.push_back(r.sampleName + "," + ConditionName(c.condition) +
                    FormatC(",%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,", d.dL, d.da, d.db, d.dC, d.dH, c.deltaE) +
                    std::string(VerdictWord(c.verdict)));
  }
  // A metamerism line has "MI" in its second field and ends with the index; it carries no verdict
  // of its own.
  for (const MetamerismResult& m : r.result.metamerism)
    lines.push_back(r.sampleName + ",MI," + ConditionName(m.condition) + FormatC(",%.4f", m.index));
  lines.push_back(r.sampleName + ",overall," + std::string(VerdictWord(r.result.verdict)));
  return lines;
}

// Gives each test a fresh program folder holding three stored samples. The tool is run with that
// folder as its first argument, and relative names such as batch.csv are then found in it.
struct QcCli : ::testing::Test {
  TempFolder temp;
  // Members are initialised in the order they are declared, so temp has to stand before program.
  std::filesystem::path program = temp.path();
  // Near differs from Std only in the last spectrum argument, 561 against 560, while Far differs
  // in all three. The tests rely on this: Near must not fail against Std, and Far must.
  std::vector<SampleRecord> samples = {testing::SampleWithSpectrum("Std", BumpSpectrum(0.2, 0.4, 560), "2024/05/01 09:00:00"),
                                       testing::SampleWithSpectrum("Near", BumpSpectrum(0.2, 0.4, 561), "2024/05/01 09:00:01"),
                                       testing::SampleWithSpectrum("Far", BumpSpectrum(0.25, 0.3, 600), "2024/05/01 09:00:02")};
  std::vector<std::string> files;

  // Keeps files[i] and samples[i] in step, which the tests use when they pass a file to the tool
  // and judge the matching sample through the library. A failed ASSERT here keeps the test body
  // from running.
  void SetUp() override {
    for (SampleRecord& s : samples) {
      ASSERT_EQ(WriteSampleFile(s, program / "DataBase"), 0);
      // The name is built from the sample's contents, so it has to be taken before s is reset
      // below.
      files.push_back("DataBase/" + SampleFileName(s));
      // What the tool reads: the file's own precision.
      s = SampleRecord{};
      ASSERT_TRUE(ReadSampleFile(s, program / files.back()));
    }
  }
  // Builds in memory the standard that the tool is expected to have stored from a sample. The
  // fields not set here keep their defaults, and the name matches the "Red" used on the command
  // lines.
  Standard StandardOf(const SampleRecord& s, ToleranceSet t) {
    Standard standard;
    standard.name = "Red";
    standard.colour.spectrum = EngineSpectrumOf(s);
    standard.tolerance = std::move(t);
    return standard;
  }
  // Joins fixed options with file names known only at run time. head is taken by value, so the
  // caller's list stays as it was.
  std::vector<std::string> Args(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
};

TEST_F(QcCli, StandardFromASampleJudgesEachSampleLineByLine) {
  CliResult run = RunCli(program, {"standard", "add", "Red", "--from", files[0], "--conditions", "D65/10,A/10",
                                   "--formula", "00", "--limit", "1.5", "--warn", "0.5", "--dl", "-2:2", "--mi-limit", "0.8"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The formula given as "00" is expected to print the same name as a default-constructed
  // DeltaEFormula, and the limit prints as 1.5 without padding zeros.
  EXPECT_EQ(run.out, "Red,D65/10 A/10," + FormulaName(DeltaEFormula{}) + ",1.5\n");
  // Must mirror the options given above, value for value: a change to one side alone makes the
  // expected lines differ from the printed ones.
  ToleranceSet t;
  // The default ColourCondition stands for D65/10 here. The order follows --conditions, since it
  // decides the order of the expected lines.
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10}};
  t.limit = 1.5;
  t.warnFraction = 0.5;
  t.dL = ComponentRange{-2, 2};
  t.metamerismLimit = 0.8;
  const Standard standard = StandardOf(samples[0], t);

  run = RunCli(program, Args({"qc", "--standard", "Red"}, {files[0], files[1]}));
  std::vector<std::string> expected;
  Verdict worst = Verdict::Pass;
  // The samples are judged in the order their files stand on the command line, so the expected
  // lines can be compared as one sequence.
  for (size_t i : {0, 1}) {
    const EvaluationRecord r = EvaluateSample(standard, samples[i], "", "");
    for (const std::string& line : ExpectedLines(r)) expected.push_back(line);
    worst = Worse(worst, r.result.verdict);
  }
  // Exit 0 below holds only while neither sample fails. Checking the library's verdict first tells
  // a changed fixture apart from a wrong exit status.
  ASSERT_NE(worst, Verdict::Fail) << "the fixture's near sample should not fail";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out), expected);

  run = RunCli(program, Args({"qc", "--standard", "Red"}, files));
  const EvaluationRecord far = EvaluateSample(standard, samples[2], "", "");
  ASSERT_EQ(far.result.verdict, Verdict::Fail);
  // Exit 1 means that the judging worked and a sample failed; errors such as bad arguments end
  // with 2 in the tests below.
  EXPECT_EQ(run.status, 1) << "a failing sample: " << run.err;
  EXPECT_EQ(Lines(run.out).back(), "Far,overall,fail");
}

TEST_F(QcCli, RecordedEvaluationsMakeTheBatchCsvAndItsStatistics) {
  ASSERT_EQ(RunCli(program, {"standard", "add", "Red", "--from", files[0]}).status, 0);
  CliResult run = RunCli(program, Args({"qc", "--standard", "Red", "--record"}, files));
  // Exit 1 comes from Far, and its evaluation is recorded all the same: the report below counts
  // three evaluations, one of them failed.
  ASSERT_EQ(run.status, 1) << run.err;
  // The count of 3 depends on this run leaving no trace; had it been recorded, the report would
  // count 4.
  run = RunCli(program, {"qc", "--standard", "Red", files[1]});  // not recorded
  run = RunCli(program, {"qc", "report", "--standard", "Red", "--csv", "batch.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("count,3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("fail,1\n"), std::string::npos) << run.out;
  std::string csv;
  ASSERT_TRUE(ReadFileBytes(program / "batch.csv", csv));
  // The file starts with the three-byte UTF-8 byte order mark, which is why the header is read
  // from offset 3 below.
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<std::string> rows = Lines(csv);
  // One header row and three recorded evaluations.
  ASSERT_EQ(rows.size(), 4u);
  // The three characters take three bytes each in UTF-8, so with the comma the first field is 10
  // bytes long.
  EXPECT_EQ(rows[0].substr(3, 10), "試料名,");
  EXPECT_EQ(rows[3].substr(0, 4), "Far,");
  // The CSV has the verdict in Japanese, unlike the printed "fail", and then the bare file name
  // without its DataBase folder.
  EXPECT_NE(rows[3].find(",不合格," + SampleFileName(samples[2]) + ","), std::string::npos) << rows[3];
}

// The output of a shell command, or "" when it failed.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // pclose waits for the command and returns its status; on anything but 0 the partial output is
    // thrown away, so a caller's find simply has no match.
    if (::pclose(pipe) != 0) out.clear();
  }
  return out;
}

TEST_F(QcCli, TheQualityControlReportHasTheStandardTheTableAndAPagePerSample) {
  const std::string cli = ORVANE_BUILD_DIR "/orvane-cli";
  // The report command's help serves as a probe: a non-zero status skips the test.
  if (std::system(("'" + cli + "' report --help >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "built without the GUI";
  if (std::system("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null") != 0) GTEST_SKIP() << "no poppler-utils";
  ASSERT_EQ(RunCli(program, {"standard", "add", "Red", "--from", files[0], "--conditions", "D65/10,A/10", "--note", "Kunde 7"}).status, 0);
  ASSERT_EQ(RunCli(program, Args({"qc", "--standard", "Red", "--record"}, files)).status, 1);
  const CliResult run = RunCli(program, {"qc", "report", "--standard", "Red", "--out", "qc.pdf"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string pdf = (program / "qc.pdf").string();
  // The spaces are pdfinfo's own column padding and belong to the match. Four pages are the first
  // one plus one for each of the three recorded samples.
  EXPECT_NE(Output("pdfinfo '" + pdf + "'").find("Pages:           4"), std::string::npos) << "the first page and one per sample";
  const std::string text = Output("pdftotext '" + pdf + "' -");
  for (const char* expected : {"Red", "Kunde 7", "D65/10 A/10", "Std", "Near", "Far", "合格", "不合格", "MI A/10", "総合判定"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // Each sample's page shows it as the sample report does (its date-time, temperature and
  // humidity line, chart and colour values) above its evaluation.
  size_t samplePages = 0;
  // Counts the label once per occurrence. Going on from at + 1 lands inside a UTF-8 character,
  // which is harmless because a match can only start at a character's first byte.
  for (size_t at = text.find("温度(℃)"); at != std::string::npos; at = text.find("温度(℃)", at + 1)) ++samplePages;
  EXPECT_EQ(samplePages, 3u);
  // DataBase is a folder made by the fixture, so it cannot be the output file.
  EXPECT_EQ(RunCli(program, {"qc", "report", "--standard", "Red", "--out", "DataBase"}).status, 2);
}

TEST_F(QcCli, ALabStandardTakesOneConditionOnly) {
  CliResult run = RunCli(program, {"standard", "add", "Paper", "--lab", "95,0.5,-2", "--condition", "D50/2"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Without --limit the standard gets a limit of 1.
  EXPECT_EQ(run.out, "Paper,D50/2," + FormulaName(DeltaEFormula{}) + ",1\n");
  // Lab values hold only for the condition they are given for; unlike a spectrum they cannot be
  // worked out for D65/10, so a second condition is refused.
  run = RunCli(program, {"standard", "add", "Paper2", "--lab", "95,0.5,-2", "--condition", "D50/2", "--conditions", "D50/2,D65/10"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("that condition only"), std::string::npos) << run.err;
  run = RunCli(program, {"qc", "--standard", "Paper", files[0]});
  // Whether Std passes or fails against this colour does not matter here; only an error, status 2,
  // stops the test.
  ASSERT_LE(run.status, 1) << run.err;
  // One condition line and the overall line: with a single condition there is no metamerism line.
  ASSERT_EQ(Lines(run.out).size(), 2u) << run.out;
  EXPECT_EQ(Lines(run.out)[0].substr(0, 10), "Std,D50/2,");
}

TEST_F(QcCli, ImportedAndExportedStandardsJudgeAlike) {
  std::string cgats = "CTI3\nBEGIN_DATA_FORMAT\nSAMPLE_NAME";
  // This loop and the one for the values must cover the same range, 380 to 780 in steps of 10, so
  // that each of the 41 columns has its value.
  for (int nm = 380; nm <= 780; nm += 10) cgats += " SPEC_" + std::to_string(nm);
  cgats += "\nEND_DATA_FORMAT\nBEGIN_DATA\n\"Green A\"";
  // A bell curve on a base of 20 with its peak at 530: 50.000 there, and 20 + 30/e = 31.036 at
  // 580.
  for (int nm = 380; nm <= 780; nm += 10) cgats += FormatC(" %.3f", 20 + 30 * std::exp(-std::pow((nm - 530) / 50.0, 2)));
  cgats += "\nEND_DATA\n";
  ASSERT_EQ(WriteFileAtomic(program / "green.ti3", cgats), 0);
  CliResult run = RunCli(program, {"standard", "import", "green.ti3"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Green A,D65/10," + FormulaName(DeltaEFormula{}) + ",1\n");
  // A second import of the same name is refused instead of replacing the stored standard.
  run = RunCli(program, {"standard", "import", "green.ti3"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("exists already"), std::string::npos) << run.err;
  ASSERT_EQ(RunCli(program, {"standard", "add", "Red", "--from", files[0], "--conditions", "D65/10,F11/2,A/2"}).status, 0);

  run = RunCli(program, {"standard", "export", "Green A", "Red", "--out", "both.cxf"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::filesystem::path schema = ORVANE_SOURCE_DIR "/../shared/formats/CxF3_Core.xsd";
  // The schema check is an extra that needs both the schema file and xmllint; without them the
  // rest of the test still runs.
  if (std::filesystem::exists(schema) && std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const std::string check = "xmllint --noout --nonet --schema '" + schema.string() + "' '" + (program / "both.cxf").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << "the export does not validate";
  }
  // A fresh folder without a database, so the standards found there can only have come from
  // both.cxf.
  TempFolder elsewhere;
  ASSERT_TRUE(std::filesystem::copy_file(program / "both.cxf", elsewhere.path() / "both.cxf"));
  for (const std::string& f : files) {
    std::filesystem::create_directories(elsewhere.path() / "DataBase");
    // The samples keep the same relative paths, so the same qc arguments work in both folders.
    std::filesystem::copy_file(program / f, elsewhere.path() / f);
  }
  run = RunCli(elsewhere.path(), {"standard", "import", "both.cxf"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"Green A", "Red"}) {
    const CliResult here = RunCli(program, Args({"qc", "--standard", name}, files));
    const CliResult there = RunCli(elsewhere.path(), Args({"qc", "--standard", name}, files));
    EXPECT_EQ(here.status, there.status) << name;
    // Comparing the whole output catches any loss in the export that shifts a difference in its
    // fourth decimal, as well as a lost condition or tolerance that changes a line.
    EXPECT_EQ(there.out, here.out) << name;
  }
}

TEST_F(QcCli, CommandsThatOnlyReadMakeNoDatabase) {
  EXPECT_EQ(RunCli(program, {"standard", "list"}).status, 0);
  // The sample file exists, so the missing standard is the only thing left to complain about.
  const CliResult qc = RunCli(program, {"qc", "--standard", "Red", files[0]});
  EXPECT_EQ(qc.status, 2);
  EXPECT_NE(qc.err.find("no standard yet"), std::string::npos) << qc.err;
  EXPECT_EQ(RunCli(program, {"standard", "export", "Red", "--out", "x.cxf"}).status, 2);
  EXPECT_EQ(RunCli(program, {"qc", "report", "--standard", "Red", "--csv", "x.csv"}).status, 2);
  // Checked after all four commands, so the test fails if any one of them creates the folder.
  EXPECT_FALSE(std::filesystem::exists(program / "QC"));
}

TEST_F(QcCli, BadInputIsNamedWithExitStatusTwoAndStoresNothing) {
  // Red has to exist for the "exists already" case, and so that the qc cases naming it fail on
  // their files or arguments and not on the standard.
  ASSERT_EQ(RunCli(program, {"standard", "add", "Red", "--from", files[0]}).status, 0);
  // A document type with an entity of its own: the import must refuse the file and name it.
  ASSERT_EQ(WriteFileAtomic(program / "bomb.cxf", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"aaaa\">]><a>&a;</a>"), 0);
  ASSERT_EQ(WriteFileAtomic(program / "not-a-sample.csv", "1,2,3\r\n"), 0);
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"standard", "add", "Blue", "--from", files[0], "--limit", "x"}, "--limit"},
      {{"standard", "add", "Blue", "--from", files[0], "--dl", "1:0"}, "--dl"},
      {{"standard", "add", "Blue", "--from", files[0], "--formula", "99"}, "--formula"},
      {{"standard", "add", "Blue", "--from", files[0], "--conditions", "D65/10,X/2"}, "--conditions"},
      {{"standard", "add", "Blue", "--from", files[0], "--dc", "0:1", "--da", "0:1"}, "not both"},
      {{"standard", "add", "Bl,ue", "--from", files[0]}, "commas"},
      {{"standard", "add", "Blue", "--from", "not-a-sample.csv"}, "not-a-sample.csv"},
      {{"standard", "add", "Blue", "--lab", "1,2", "--condition", "D65/10"}, "--lab"},
      {{"standard", "add", "Blue", "--from", files[0], "--bogus"}, "--bogus"},
      {{"standard", "add", "Red", "--from", files[0]}, "exists already"},
      {{"standard", "import", "bomb.cxf"}, "bomb.cxf"},
      {{"standard", "export", "Nobody", "--out", "x.cxf"}, "Nobody"},
      {{"standard", "frobnicate"}, "add, list, import or export"},
      {{"qc", "--standard", "Nobody", files[0]}, "Nobody"},
      {{"qc", "--standard", "Red", "not-a-sample.csv"}, "not-a-sample.csv"},
      {{"qc", "--standard", "Red"}, "at least one sample file"},
      {{"qc", "report", "--standard", "Red", "--csv", "DataBase"}, "not a regular file"},
  };
  // The cases share one database, so anything a refused command stored would still be there for
  // the list at the end.
  for (const auto& c : cases) {
    const CliResult run = RunCli(program, c.args);
    EXPECT_EQ(run.status, 2) << c.args[1] << " " << c.named << ": " << run.out;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
  const CliResult list = RunCli(program, {"standard", "list"});
  // One line per standard: only Red, so none of the refused commands added another.
  EXPECT_EQ(Lines(list.out).size(), 1u) << list.out;
}

TEST_F(QcCli, ADatabaseThatCannotBeWrittenIsExitTwo) {
  testing::SmallDisk qc(program / "QC", "size=1m");
  if (!qc.mounted()) GTEST_SKIP() << qc.why();
  // Red must be stored before the remount; otherwise the add itself could not write, and qc would
  // end with 2 for want of the standard.
  ASSERT_EQ(RunCli(program, {"standard", "add", "Red", "--from", files[0]}).status, 0);
  ASSERT_TRUE(qc.Remount(true));
  // --record is what makes qc write to the database, and the failed write decides the exit status
  // whatever the sample's verdict.
  const CliResult run = RunCli(program, {"qc", "--standard", "Red", "--record", files[0]});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot be written"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace orvane
