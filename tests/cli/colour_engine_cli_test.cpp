// orvane-cli lab, metamerism, whiteness and deltae --formula, run as a script would run them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/text_io.h"
#include "spectral/colour_engine.h"
#include "spectral/colour_formulas.h"
#include "spectral/metamerism.h"
#include "spectral/whiteness.h"
#include "store/sample_file.h"
#include "tests/common/cli_run.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

using testing::CliResult;
using testing::RunCli;

// Two sample files in a temporary folder of their own. The tests run the tool on them and compare
// its text with values computed here through the engine's functions, so they check reading, option
// handling and formatting rather than the colour formulas themselves.
struct ColourEngineCli : ::testing::Test {
  TempFolder temp;
  SampleRecord grey = testing::MakeSample("grey", "2024/05/01 09:08:01");
  SampleRecord white = testing::MakeSample("白", "2024/05/01 09:08:02");
  std::string greyFile, whiteFile;

  void SetUp() override {
    // Nearly the white plate itself, a little bluish: within the whiteness formula's range.
    for (size_t i = 0; i < white.joinedReflectance.size(); ++i)
      white.joinedReflectance[i] = white.joinedWavelength[i] < 480 ? 1.06f : 1.04f;
    // ASSERT rather than EXPECT: without both files each test would fail later with a misleading
    // message.
    ASSERT_EQ(WriteSampleFile(grey, temp.path()), 0);
    ASSERT_EQ(WriteSampleFile(white, temp.path()), 0);
    greyFile = SampleFileName(grey);
    whiteFile = SampleFileName(white);
  }

  // Reads the file back instead of using the record in memory, so that expected values start from
  // what the tool reads and any change made by writing the file affects both sides alike.
  EngineSpectrum SpectrumOfFile(const std::string& file) {
    SampleRecord s;
    EXPECT_TRUE(ReadSampleFile(s, temp.path() / file));
    return EngineSpectrumOf(s);
  }

  // The expected row: sample name (not file name), condition as typed, then XYZ and L*a*b* with
  // four decimals. The condition must be one ParseCondition accepts, because its result is
  // dereferenced unchecked.
  std::string LabLine(const std::string& name, const std::string& file, const char* condition) {
    const ConditionColour c = ColourUnder(SpectrumOfFile(file), *ParseCondition(condition));
    return name + "," + condition +
           FormatC(",%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n", c.xyz.x, c.xyz.y, c.xyz.z, c.lab.l, c.lab.a, c.lab.b);
  }
};

// Options and files are mixed on purpose: conditions apply to files named before them as well.
// Rows go file by file, and within a file in the order of the conditions, so two files under two
// conditions give four rows.
TEST_F(ColourEngineCli, LabPrintsEachFileUnderEachConditionInTheOrderGiven) {
  const CliResult run = RunCli(temp.path(), {"lab", "--condition", "A/2", whiteFile, "--condition", "D65/10", greyFile});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, LabLine("白", whiteFile, "A/2") + LabLine("白", whiteFile, "D65/10") +
                         LabLine("grey", greyFile, "A/2") + LabLine("grey", greyFile, "D65/10"));
  EXPECT_EQ(run.err, "");

  // Without --condition the one row is for D65/10.
  const CliResult plain = RunCli(temp.path(), {"lab", greyFile});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, LabLine("grey", greyFile, "D65/10"));
}

// The first file is the standard and gets no row of its own. Naming grey twice makes it a sample
// too, which must give exactly 0.0000 against itself, so three files print two rows.
TEST_F(ColourEngineCli, MetamerismAgainstTheFirstFile) {
  const CliResult run = RunCli(temp.path(), {"metamerism", "--reference", "D65/10", "--test", "A/10", "--formula",
                                             "cmc:2:1", greyFile, greyFile, whiteFile});
  ASSERT_EQ(run.status, 0) << run.err;
  const double index = MetamerismIndex(SpectrumOfFile(greyFile), SpectrumOfFile(whiteFile), *ParseCondition("D65/10"),
                                       *ParseCondition("A/10"), *ParseFormula("cmc:2:1"));
  EXPECT_EQ(run.out, "grey,0.0000\n白," + FormatC("%.4f", index) + "\n");

  // Leaves out --formula, so the expected index uses MetamerismIndex's own default, and gives
  // --test before --reference to show that their order does not matter.
  const CliResult byDefault =
      RunCli(temp.path(), {"metamerism", "--test", "F11/10", "--reference", "D65/10", greyFile, whiteFile});
  ASSERT_EQ(byDefault.status, 0) << byDefault.err;
  EXPECT_EQ(byDefault.out, "白," + FormatC("%.4f", MetamerismIndex(SpectrumOfFile(greyFile), SpectrumOfFile(whiteFile),
                                                                   *ParseCondition("D65/10"),
                                                                   *ParseCondition("F11/10"))) + "\n");
}

TEST_F(ColourEngineCli, WhitenessWithItsRangeForEitherObserver) {
  for (const char* observer : {"2", "10"}) {
    const CliResult run = RunCli(temp.path(), {"whiteness", "--observer", observer, whiteFile, greyFile});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (const auto& [name, file] : {std::pair{"白", whiteFile}, std::pair{"grey", greyFile}}) {
      const WhitenessValues w = WhitenessOf(SpectrumOfFile(file), *ParseObserver(observer));
      expected += std::string(name) + FormatC(",%.2f,%.2f,%.2f,%s\n", w.whiteness, w.tint, w.yellowness,
                                              w.inRange ? "valid" : "outside");
    }
    EXPECT_EQ(run.out, expected);
    // The expected text takes its range flag from the same function as the tool, so a wrong flag
    // could match on both sides. These searches pin it with literal text: white ends in valid with
    // grey's row right after it, and grey is outside.
    EXPECT_NE(run.out.find("白,") , std::string::npos);
    EXPECT_NE(run.out.find(",valid\ngrey,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(",outside\n"), std::string::npos) << run.out;
  }
  // Leaving out --observer must print the same as observer 10.
  EXPECT_EQ(RunCli(temp.path(), {"whiteness", whiteFile}).out, RunCli(temp.path(), {"whiteness", "--observer", "10", whiteFile}).out);
}

TEST_F(ColourEngineCli, DeltaEWithAFormulaPrintsItsOneValuePerLine) {
  // One pair per line, L*a*b* then L*a*b*. The CRLF ending and the blank line must both be
  // tolerated: three lines in, two values out. The second pair is the first one swapped: formula
  // 76 gives 20.0000 for both, but 94 and CMC weight by the standard's chroma, so mixing up
  // standard and sample would show.
  const std::string pairs = "50,20,0,50,0,0\r\n\n50,0,0,50,20,0\n";
  for (const char* formula : {"76", "94g", "94t", "cmc:2:1", "cmc:1:1", "00", "00:2:1:1"}) {
    const CliResult run = RunCli(temp.path(), {"deltae", "--formula", formula}, pairs);
    ASSERT_EQ(run.status, 0) << formula << ": " << run.err;
    const DeltaEFormula f = *ParseFormula(formula);
    EXPECT_EQ(run.out, FormatC("%.4f\n%.4f\n", DeltaE(f, {50, 20, 0}, {50, 0, 0}), DeltaE(f, {50, 0, 0}, {50, 20, 0})))
        << formula;
  }
}

TEST_F(ColourEngineCli, BadInputIsNamedWithStatusTwoAndNothingIsPrinted) {
  // Exists but is no regular file, unlike missing.csv, which does not exist at all.
  std::filesystem::create_directory(temp.path() / "folder");
  ASSERT_EQ(WriteFileAtomic(temp.path() / "short.csv", "a,b\r\n"), 0);
  SampleRecord cut = testing::MakeSample("cut", "2024/05/01 09:08:03");
  // Cuts the spectrum from its long-wave end down to 600 nm. Both arrays shrink together so that
  // wavelengths and reflectances stay paired; the empty check keeps back() from being called on an
  // empty array.
  while (!cut.joinedWavelength.empty() && cut.joinedWavelength.back() > 600) {
    cut.joinedWavelength.pop_back();
    cut.joinedReflectance.pop_back();
  }
  // This file is written like any good sample, so a refusal comes from its wavelength range and
  // not from its format.
  ASSERT_EQ(WriteSampleFile(cut, temp.path()), 0);
  // Arguments and a piece of text the error message must hold, mostly the offending value or file.
  // In several rows a good file stands before the bad one: output must wait until all files have
  // passed, or grey's row would already be printed. "d65/10" shows that condition names are
  // case-sensitive.
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"lab", "--condition", "D65/11", greyFile}, "\"D65/11\""},
      {{"lab", "--condition", "d65/10", greyFile}, "\"d65/10\""},
      {{"lab", "--condition"}, "--condition needs a value"},
      {{"lab", "--observer", "2", greyFile}, "unknown option --observer"},
      {{"lab"}, "no sample file"},
      {{"lab", greyFile, "missing.csv"}, "missing.csv"},
      {{"lab", greyFile, "folder"}, "folder"},
      {{"lab", greyFile, "short.csv"}, "short.csv"},
      {{"lab", greyFile, SampleFileName(cut)}, "does not cover 380-780 nm"},
      {{"metamerism", "--reference", "D65/10", greyFile, whiteFile}, "--test COND"},
      {{"metamerism", "--reference", "D65/10", "--test", "TL84/10", greyFile, whiteFile}, "\"TL84/10\""},
      {{"metamerism", "--reference", "D65/10", "--test", "A/10", "--formula", "cmc:2", greyFile, whiteFile},
       "\"cmc:2\""},
      {{"metamerism", "--reference", "D65/10", "--reference", "A/10", "--test", "A/10", greyFile, whiteFile},
       "given twice"},
      {{"metamerism", "--reference", "D65/10", "--test", "A/10", greyFile}, "a standard and at least one sample"},
      {{"metamerism", "--reference", "D65/10", "--test", "A/10", "missing.csv", greyFile}, "missing.csv"},
      {{"whiteness", "--observer", "5", greyFile}, "\"5\""},
      {{"whiteness", greyFile, "short.csv"}, "short.csv"},
      {{"whiteness", SampleFileName(cut)}, SampleFileName(cut)},
      {{"metamerism", "--reference", "D65/10", "--test", "A/10", greyFile, SampleFileName(cut)}, "cover"},
      {{"deltae", "--formula", "95"}, "\"95\""},
      {{"deltae", "--formula"}, "--formula"},
      {{"deltae", "--formula", "76", "extra"}, "--formula"},
  };
  for (const auto& c : cases) {
    // The pair on standard input is valid, so the deltae rows fail because of their arguments
    // alone.
    const CliResult run = RunCli(temp.path(), c.args, "50,0,0,50,1,1\n");
    EXPECT_EQ(run.status, 2) << c.args[0] << " " << c.named;
    EXPECT_EQ(run.out, "") << c.args[0] << " " << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace orvane
