// Standards from CGATS files of the dialects colour tools write, and files refused whole.
#include <gtest/gtest.h>

#include "foundation/text_io.h"
#include "quality/standard_import.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

// Builds CGATS text in memory, passes it to ReadCgatsStandards and checks the standards, remarks
// and error that come back. SpectralFile and LabFile give well-formed files in several dialects;
// the refusal test mostly takes one good file and damages it in one place, so a case has one
// reason to fail. Spectra are looked up through At, on the engine's own grid and not at the file's
// wavelengths, so interpolation and holding at the ends are tested too. The last test writes real
// files and goes through ReadStandardsFile, which picks the format.
constexpr const char* kCreated = "2024/05/01 09:00:00";

// A spectral CGATS file of two sets at 400..700 nm; fields named with prefix, values v(nm) =
// scale * (0.2 + nm / 2000) for the first set and half of that for the second.
std::string SpectralFile(const std::string& prefix, double scale, char decimal, const std::string& extraKeywords = "",
                         int step = 10) {
  // The field count is written as 0 although a 10 nm file has 2 + 31 = 33 fields. The dialect test
  // expects such files to be read, so this count is not held against them, while a wrong
  // NUMBER_OF_SETS is.
  std::string text = "CTI3\n\nDESCRIPTOR \"test\"\n" + extraKeywords + "NUMBER_OF_FIELDS 0\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME";
  for (int nm = 400; nm <= 700; nm += step) text += " " + prefix + std::to_string(nm);
  text += "\nEND_DATA_FORMAT\n\nNUMBER_OF_SETS 2\nBEGIN_DATA\n";
  for (int set = 1; set <= 2; ++set) {
    // The quoted name contains a space, so a row split at blanks without regard to quotes would
    // have one column too many.
    text += std::to_string(set) + " \"Set " + std::to_string(set) + "\"";
    for (int nm = 400; nm <= 700; nm += step) {
      // Six decimals keep the rounding error of a value on 0..1 at or below 0.0000005, inside the
      // 1e-6 margin of the checks.
      std::string v = FormatC("%.6f", scale * (0.2 + nm / 2000.0) / set);
      if (decimal == ',') v[v.find('.')] = ',';
      text += " " + v;
    }
    text += "\n";
  }
  return text + "END_DATA\n";
}

// The standard must have a spectrum, and nm must be a point of the engine grid: 555 gives (555 -
// 380) / 5 = 35.
double At(const Standard& s, int nm) { return (*s.colour.spectrum)[(nm - kEngineFirstNm) / kEngineStepNm]; }

TEST(CgatsImport, SpectralDialects) {
  const struct {
    const char* what;
    std::string file;
  } dialects[] = {
      {"SPEC_ on 0..100", SpectralFile("SPEC_", 100, '.')},
      {"nm on 0..1", SpectralFile("nm", 1, '.')},
      {"SPECTRAL_NM with comma decimals", SpectralFile("SPECTRAL_NM", 100, ',')},
      {"SPECTRAL_NORM 100 on values that would pass for 0..1", SpectralFile("SPEC_", 1, '.', "SPECTRAL_NORM \"1\"\n")},
      {"SPECTRAL_NORM 50", SpectralFile("SPEC_", 50, '.', "SPECTRAL_NORM 50\n")},
      {"20 nm", SpectralFile("SPEC_", 100, '.', "", 20)},
      {"1 nm", SpectralFile("SPEC_", 100, '.', "", 1)},
  };
  // The dialects all describe the same two curves, so one set of expectations serves them: the
  // first runs from 0.4 at 400 nm to 0.55 at 700 nm. With a norm of 50 the first value is written
  // as 20, and 20 / 50 = 0.4; taken as a percentage it would be 0.2.
  for (const auto& d : dialects) {
    const ImportedStandards in = ReadCgatsStandards(d.file, "x.ti3", kCreated);
    ASSERT_EQ(in.error, "") << d.what;
    ASSERT_EQ(in.standards.size(), 2u) << d.what;
    const Standard& first = in.standards[0];
    EXPECT_EQ(first.name, "Set 1") << d.what;
    EXPECT_EQ(first.createdAt, kCreated);
    ASSERT_TRUE(first.colour.spectrum) << d.what;
    EXPECT_NEAR(At(first, 380), 0.4, 1e-6) << d.what << ": held before the first value";
    // The 20 nm file has no point at 550, so 555 lies between 540 (0.47) and 560 (0.48): 0.47 +
    // 0.01 * 15 / 20 = 0.4775.
    EXPECT_NEAR(At(first, 555), 0.2 + 555 / 2000.0, 1e-6) << d.what << ": linear between points";
    EXPECT_NEAR(At(first, 780), 0.55, 1e-6) << d.what << ": held after the last value";
    EXPECT_NEAR(At(in.standards[1], 500), (0.2 + 0.25) / 2, 1e-6) << d.what;
    EXPECT_EQ(first.tolerance.conditions, std::vector<ColourCondition>{ColourCondition{}}) << "the default tolerance set";
  }
}

TEST(CgatsImport, SampleIdNamesTheSetWithoutASampleName) {
  // Neither count keyword is present, so both are optional. Two points are enough for a spectrum:
  // A2 has 0.3 at 380 and 0.4 at 400, which makes 0.35 at 390 and holds 0.4 up to 780.
  const std::string file =
      "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPEC_380 SPEC_400\nEND_DATA_FORMAT\nBEGIN_DATA\nA1 10 20\nA2 30 40\nEND_DATA\n";
  const ImportedStandards in = ReadCgatsStandards(file, "x.txt", kCreated);
  ASSERT_EQ(in.error, "");
  ASSERT_EQ(in.standards.size(), 2u);
  EXPECT_EQ(in.standards[1].name, "A2");
  EXPECT_NEAR(At(in.standards[1], 390), 0.35, 1e-12);
  EXPECT_NEAR(At(in.standards[1], 780), 0.4, 1e-12);
}

// Each keyword line passed in must end with its own newline, because the next header line follows
// directly. The row mixes 95.5 with 0,5, so the decimal sign has to be recognised value by value.
std::string LabFile(const std::string& keywords) {
  return "CGATS.17\n" + keywords +
         "NUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\n"
         "BEGIN_DATA\nPaper 95.5 0,5 -2.25\nEND_DATA\n";
}

TEST(CgatsImport, LabSetsUnderTheNamedConditionOrD50Slash2) {
  const struct {
    std::string keywords;
    ColourCondition condition;
    size_t remarks;
  } cases[] = {
      {"", {Illuminant::D50, Observer::Deg2}, 0},
      {"ILLUMINATION_NAME \"D65\"\nOBSERVER_ANGLE \"10\"\n", {Illuminant::D65, Observer::Deg10}, 0},
      {"ILLUMINANT A\nOBSERVER 2\n", {Illuminant::A, Observer::Deg2}, 0},
      {"ILLUMINANT \"TL84\"\nOBSERVER \"10_DEGREE\"\n", {Illuminant::F11, Observer::Deg10}, 1},
  };
  // TL84 is read as F11 and costs one remark; the names that need no such substitution leave the
  // remarks empty.
  for (const auto& c : cases) {
    const ImportedStandards in = ReadCgatsStandards(LabFile(c.keywords), "lab.txt", kCreated);
    ASSERT_EQ(in.error, "") << c.keywords;
    ASSERT_EQ(in.standards.size(), 1u);
    const Standard& s = in.standards[0];
    EXPECT_FALSE(s.colour.spectrum);
    EXPECT_EQ(s.colour.labCondition, c.condition) << c.keywords;
    // A L*a*b* value without a spectrum cannot be recomputed for another light, so the tolerance
    // set holds just the condition the value was given under.
    EXPECT_EQ(s.tolerance.conditions, std::vector<ColourCondition>{c.condition});
    EXPECT_EQ(s.colour.lab.l, 95.5);
    EXPECT_EQ(s.colour.lab.a, 0.5);
    EXPECT_EQ(s.colour.lab.b, -2.25);
    EXPECT_EQ(in.remarks.size(), c.remarks) << c.keywords;
    EXPECT_EQ(StandardProblem(s), "");
  }
}

TEST(CgatsImport, RefusedFilesNameTheFileAndWhatIsWrongAndGiveNoStandard) {
  const std::string good = SpectralFile("SPEC_", 100, '.');
  // Changes the first occurrence only. The text must be present: replace at npos throws
  // std::out_of_range, so a case cannot run on an undamaged file unnoticed.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Cutting 20 characters removes END_DATA with its newline (9) and the last value, 27.500000,
  // with its space and newline (11). The 40.000000 that is replaced is the first set's value at
  // 400 nm, 100 * (0.2 + 400 / 2000). Renaming SPEC_450 to SPEC_455 leaves steps of 15 and 5 among
  // tens.
  const struct {
    std::string file;
    const char* expected;
  } cases[] = {
      {good.substr(0, good.size() - 20), "END_DATA"},
      {replaced("NUMBER_OF_SETS 2", "NUMBER_OF_SETS 3"), "NUMBER_OF_SETS"},
      {replaced("\"Set 2\"", "\"Set 1\""), "two sets"},
      {replaced("\"Set 2\"", "\"Set,2\""), "comma"},
      {replaced(" SPEC_450", " SPEC_455"), "equal intervals"},
      {replaced(" SPEC_450", " SPEC_400"), "twice"},
      {replaced("SAMPLE_ID SAMPLE_NAME", "SAMPLE_X SAMPLE_Y"), "SAMPLE_NAME"},
      {replaced("\"Set 1\" 40.000000", "\"Set 1\" nan"), "not a number"},
      {replaced("\"Set 1\" 40.000000", "\"Set 1\" 5x"), "not a number"},
      {replaced("\"Set 1\"", "\"Set 1"), "quote"},
      {LabFile("ILLUMINANT D93\n"), "illuminant"},
      {LabFile("OBSERVER_ANGLE 5\n"), "observer"},
      {SpectralFile("X_", 100, '.'), "neither spectral fields"},
      {"CTI3\nBEGIN_DATA\n1 2\nEND_DATA\n", "before the data format"},
      {"", "no BEGIN_DATA_FORMAT"},
  };
  for (const auto& c : cases) {
    const ImportedStandards in = ReadCgatsStandards(c.file, "customer/red.ti3", kCreated);
    EXPECT_TRUE(in.standards.empty()) << c.expected;
    // rfind from position 0 can match only at the start, so the message must begin with the path
    // as it was passed in.
    EXPECT_EQ(in.error.rfind("customer/red.ti3: ", 0), 0u) << in.error;
    EXPECT_NE(in.error.find(c.expected), std::string::npos) << in.error;
  }
}

TEST(CgatsImport, AFileIsTakenForCgatsOrCxf3ByItsFirstCharacter) {
  TempFolder temp;
  ASSERT_EQ(WriteFileAtomic(temp.path() / "a.txt", SpectralFile("nm", 1, '.')), 0);
  // A byte order mark, a newline and blanks come before the bracket, so the first character that
  // counts is the first one after them. The content is no usable CxF3; the error naming that
  // format shows which reader got it.
  ASSERT_EQ(WriteFileAtomic(temp.path() / "b.cxf", "\xEF\xBB\xBF\n  <nothing/>"), 0);
  EXPECT_EQ(ReadStandardsFile(temp.path() / "a.txt", kCreated).standards.size(), 2u);
  const ImportedStandards xml = ReadStandardsFile(temp.path() / "b.cxf", kCreated);
  EXPECT_NE(xml.error.find("CxF3"), std::string::npos) << xml.error;
  EXPECT_NE(ReadStandardsFile(temp.path() / "missing.txt", kCreated).error.find("no such file"), std::string::npos);
  EXPECT_NE(ReadStandardsFile(temp.path(), kCreated).error.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace orvane
