// orvane-cli report: the PDF rendered back with pdftoppm, a page per sample, each showing the
// chart with the sample's curve and, given a comparison sample, the red comparison curve.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "foundation/text_io.h"
#include "spectral/colour_engine.h"
#include "spectral/metamerism.h"
#include "spectral/reference_file.h"
#include "store/sample_file.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Runs the orvane-cli binary through the shell on sample files written to a temporary folder, then
// checks the PDF it leaves: as pixels after pdftoppm, or as text after pdftotext. Expected values
// come from the same program's show command or from the colour engine called in-process. Each test
// first tries report --help and skips itself when that fails. Shell supplies an exit status and
// Output the captured text.
int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  // A command that did not end by a normal exit gives -1, which is neither of the statuses 0 and 2
  // the tests expect, so the check fails.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A binary PPM (P6, maxval 255) as pdftoppm writes it.
struct Picture {
  int width = 0, height = 0;
  std::string rgb;
  // Fails on an unreadable file, a header that does not parse, a maxval other than 255 or a pixel
  // count that does not fit: a 2 by 3 picture needs exactly 18 bytes. CountNear indexes rgb by
  // width and height unchecked, so call it only after Read returned true.
  bool Read(const fs::path& path) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    int maxval = 0, consumed = 0;
    // %n stores the length of the header and does not count as a conversion, hence 3 and not 4.
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3) return false;
    // One whitespace byte separates maxval from the pixels. Skipping more would eat pixels whose
    // value happens to be that of a space or newline.
    rgb = bytes.substr(static_cast<size_t>(consumed) + 1);
    return maxval == 255 && rgb.size() == static_cast<size_t>(width) * height * 3;
  }
  // Pixels near the colour in the part of the page from top to bottom (fractions of the height).
  int CountNear(int red, int green, int blue, double top, double bottom) const {
    int n = 0;
    // The top row is included and the bottom row is not: at height 440, 0.12 and 0.52 give rows 52
    // to 227.
    for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y) {
      for (int x = 0; x < width; ++x) {
        // Plain char may be signed, and 255 would then read as -1 and never come near a bright
        // channel.
        const auto* p = reinterpret_cast<const unsigned char*>(&rgb[(static_cast<size_t>(y) * width + x) * 3]);
        // The tolerance takes in pixels blended at the edge of a thin line. The three colours
        // counted below stay apart: black needs red under 40, the sample curve 40 to 118, the
        // comparison curve at least 216.
        if (std::abs(p[0] - red) < 40 && std::abs(p[1] - green) < 40 && std::abs(p[2] - blue) < 40) ++n;
      }
    }
    return n;
  }
};

TEST(ReportCli, APagePerSampleEachWithTheChartAndTheComparisonCurve) {
  TempFolder temp;
  const std::string cli = ORVANE_BUILD_DIR "/orvane-cli";
  if (Shell("'" + cli + "' report --help >/dev/null") != 0) GTEST_SKIP() << "built without the GUI";
  std::vector<std::string> files;
  for (const char* name : {"A", "試料B", "C"}) {
    SampleRecord s = testing::MakeSample(name);
    for (float& r : s.joinedReflectance) r *= name[0] == 'A' ? 0.5f : 0.8f;
    ASSERT_EQ(WriteSampleFile(s, temp.path()), 0);
    files.push_back((temp.path() / SampleFileName(s)).string());
  }
  SampleRecord compare = testing::MakeSample("Standard");
  // A factor other than the samples' 0.5 and 0.8; were two curves to coincide, one would cover the
  // other and a colour count could fall short.
  for (float& r : compare.joinedReflectance) r *= 0.3f;
  ASSERT_EQ(WriteSampleFile(compare, temp.path() / "standard"), 0);

  const fs::path pdf = temp.path() / "report.pdf";
  // The paths stand in single quotes for the shell, so none of them may contain a single quote.
  std::string command = "cd '" + temp.path().string() + "' && '" + cli + "' report --tolerance 1 --compare '" +
                        (temp.path() / "standard" / SampleFileName(compare)).string() + "' --out '" +
                        pdf.string() + "'";
  for (const std::string& f : files) command += " '" + f + "'";
  ASSERT_EQ(Shell(command + " >/dev/null"), 0);
  // pdftoppm pads page numbers to the width of the last one. Three pages give page-1.ppm, but with
  // ten or more the first would be page-01.ppm and the names read below would no longer fit.
  ASSERT_EQ(Shell("pdftoppm -r 40 '" + pdf.string() + "' '" + (temp.path() / "page").string() + "'"), 0);

  for (int page = 1; page <= 3; ++page) {
    Picture picture;
    ASSERT_TRUE(picture.Read(temp.path() / ("page-" + std::to_string(page) + ".ppm"))) << page;
    // The chart lies between about 13 % and 50 % of the page's height.
    EXPECT_GT(picture.CountNear(79, 129, 189, 0.12, 0.52), 50) << "sample curve, page " << page;
    EXPECT_GT(picture.CountNear(255, 0, 0, 0.12, 0.52), 50) << "comparison curve, page " << page;
    EXPECT_GT(picture.CountNear(0, 0, 0, 0.12, 0.52), 200) << "frame and labels, page " << page;
  }
  // The comparison sample is drawn into the other pages and gets no page of its own.
  EXPECT_FALSE(fs::exists(temp.path() / "page-4.ppm"));
}

// Standard output of a command, or "" when it failed.
std::string Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  // A failing command loses whatever it printed, and "" also stands for a command that printed
  // nothing; callers check for a result before using it.
  return pclose(pipe) == 0 ? text : "";
}

// X and L* of the first line of "show" ("name,date-time,X,Y,Z,L*,...") as the report prints them.
std::vector<std::string> ShownXAndL(const std::string& showLine) {
  double values[4] = {};
  // Skips name and date-time by going past the second comma, so the name must hold no comma. For
  // empty text npos + 1 wraps to 0 both times, sscanf then reads nothing and the result is {}.
  const size_t colours = showLine.find(',', showLine.find(',') + 1) + 1;
  if (std::sscanf(showLine.c_str() + colours, "%lf,%lf,%lf,%lf", &values[0], &values[1], &values[2], &values[3]) != 4)
    return {};
  return {FormatC("%.4f", values[0]), FormatC("%.2f", values[3])};
}

// With --white and --dark the report's values are those "show" prints against the same custom
// reference, and differ from the own-reference report's.
TEST(ReportCli, CustomReferenceGivesTheValuesOfShowWithIt) {
  TempFolder temp;
  const std::string cli = ORVANE_BUILD_DIR "/orvane-cli";
  if (Shell("'" + cli + "' report --help >/dev/null") != 0) GTEST_SKIP() << "built without the GUI";
  const SampleRecord sample = testing::MakeSample("A");
  ASSERT_EQ(WriteSampleFile(sample, temp.path()), 0);
  const std::string file = "'" + (temp.path() / SampleFileName(sample)).string() + "'";
  PixelInts values{};
  values.fill(30000);
  ASSERT_EQ(WriteReferenceFile(temp.path() / "w.csv", "2024/05/01 09:00:00", 23, 45, kWhiteReferenceHeader,
                               values, values), 0);
  values.fill(3000);
  ASSERT_EQ(WriteReferenceFile(temp.path() / "d.csv", "2024/05/01 09:00:00", 23, 45, kDarkReferenceHeader,
                               values, values), 0);
  const std::string in = "cd '" + temp.path().string() + "' && '" + cli + "' ";
  // The blanks at both ends let this be joined straight onto "show" or "report" and the next
  // argument.
  const std::string custom = " --white w.csv --dark d.csv ";

  const std::vector<std::string> own = ShownXAndL(Output(in + "show " + file));
  const std::vector<std::string> withCustom = ShownXAndL(Output(in + "show" + custom + file));
  ASSERT_EQ(own.size(), 2u);
  ASSERT_EQ(withCustom.size(), 2u);
  // Were the values equal under both references, finding them in the PDFs would not tell which
  // reference the report had used.
  ASSERT_NE(own, withCustom);
  ASSERT_EQ(Shell(in + "report --out own.pdf " + file + " >/dev/null"), 0);
  ASSERT_EQ(Shell(in + "report" + custom + "--out custom.pdf " + file + " >/dev/null"), 0);
  const std::string ownText = Output("pdftotext '" + (temp.path() / "own.pdf").string() + "' -");
  const std::string customText = Output("pdftotext '" + (temp.path() / "custom.pdf").string() + "' -");
  for (size_t i = 0; i < own.size(); ++i) {
    EXPECT_NE(ownText.find(own[i]), std::string::npos) << own[i];
    EXPECT_NE(customText.find(withCustom[i]), std::string::npos) << withCustom[i];
    // A substring search over all the page text: it also fails if an own-reference value turns up
    // inside a longer number.
    EXPECT_EQ(customText.find(own[i]), std::string::npos) << own[i];
  }
}

// Each page carries L*a*b* under four conditions by the colour engine and, with a comparison
// sample, the metamerism indices from D65/10 to A/10 and to F11/10.
TEST(ReportCli, ConditionTableAndMetamerismIndicesOnTheSamplesPage) {
  TempFolder temp;
  const std::string cli = ORVANE_BUILD_DIR "/orvane-cli";
  if (Shell("'" + cli + "' report --help >/dev/null") != 0) GTEST_SKIP() << "built without the GUI";
  SampleRecord sample = testing::MakeSample("A");
  SampleRecord standard = testing::MakeSample("Standard");
  // Tilts the spectrum around 550 instead of scaling it evenly, so the difference from the sample
  // changes with the light; 550 itself takes the factor 1.1.
  for (size_t i = 0; i < standard.joinedReflectance.size(); ++i)
    standard.joinedReflectance[i] *= standard.joinedWavelength[i] < 550 ? 0.9f : 1.1f;
  ASSERT_EQ(WriteSampleFile(sample, temp.path()), 0);
  ASSERT_EQ(WriteSampleFile(standard, temp.path() / "standard"), 0);
  const std::string in = "cd '" + temp.path().string() + "' && '" + cli + "' report ";
  const std::string file = " '" + (temp.path() / SampleFileName(sample)).string() + "'";
  ASSERT_EQ(Shell(in + "--out plain.pdf" + file + " >/dev/null"), 0);
  ASSERT_EQ(Shell(in + "--compare standard/" + SampleFileName(standard) + " --out compared.pdf" + file + " >/dev/null"), 0);
  const std::string plain = Output("pdftotext -layout '" + (temp.path() / "plain.pdf").string() + "' -");
  const std::string compared = Output("pdftotext -layout '" + (temp.path() / "compared.pdf").string() + "' -");
  ASSERT_FALSE(plain.empty());

  // The expected values start from the files read back, as the program's do, so any rounding done
  // in writing them affects both sides alike.
  SampleRecord read, readStandard;
  ASSERT_TRUE(ReadSampleFile(read, temp.path() / SampleFileName(sample)));
  ASSERT_TRUE(ReadSampleFile(readStandard, temp.path() / "standard" / SampleFileName(standard)));
  const EngineSpectrum spectrum = EngineSpectrumOf(read);
  for (const char* name : {"D65/10", "D50/2", "A/10", "F11/10"}) {
    const LabValues lab = ColourUnder(spectrum, *ParseCondition(name)).lab;
    // One line of the table: the condition, then L*, a*, b* with two decimals.
    for (const std::string* text : {&plain, &compared}) {
      // The leading newline ties the match to the start of a row; "A/10" also occurs inside the
      // label "D65/10 → A/10".
      const size_t at = text->find(std::string("\n") + name + " ");
      ASSERT_NE(at, std::string::npos) << name;
      // Cuts out the row without its newlines: with at = 10 and the next newline at 50, it takes
      // 39 characters from 11 on. It relies on -layout keeping a row's cells on one line.
      const std::string line = text->substr(at + 1, text->find('\n', at + 1) - at - 1);
      size_t from = 0;
      for (double value : {lab.l, lab.a, lab.b}) {
        // The search goes on from the previous hit, so the values have to stand in the order L*,
        // a*, b*.
        from = line.find(FormatC("%.2f", value), from);
        ASSERT_NE(from, std::string::npos) << FormatC("%.2f", value) << " in " << line;
      }
    }
  }
  EXPECT_EQ(plain.find("Metamerism"), std::string::npos);
  const EngineSpectrum standardSpectrum = EngineSpectrumOf(readStandard);
  for (const char* test : {"A/10", "F11/10"}) {
    const double index = MetamerismIndex(standardSpectrum, spectrum, {}, *ParseCondition(test));
    // Keeps the comparison below from being met by a mere 0.00.
    EXPECT_GT(index, 0.05) << test;
    const std::string label = std::string("D65/10 → ") + test;
    size_t at = compared.find(label);
    ASSERT_NE(at, std::string::npos) << label;
    at = compared.find_first_not_of(' ', at + label.size());
    // Compares the whole word after the label, so "0.841" would not pass for "0.84".
    EXPECT_EQ(compared.substr(at, compared.find_first_of(" \n", at) - at), FormatC("%.2f", index)) << label;
  }
}

TEST(ReportCli, RefusesWithoutOutputOrSamplesAndLeavesNoFile) {
  TempFolder temp;
  const std::string cli = ORVANE_BUILD_DIR "/orvane-cli";
  if (Shell("'" + cli + "' report --help >/dev/null") != 0) GTEST_SKIP() << "built without the GUI";
  const std::string out = (temp.path() / "r.pdf").string();
  // The folder is empty, so the relative names here refer to no file. The cases leave out --out,
  // leave out the samples, give a tolerance that is no number, name a missing sample, and give
  // --white without --dark.
  for (const std::string& args : {std::string(" report '") + out + "'", std::string(" report --out '") + out + "'",
                                 " report --out '" + out + "' --tolerance x a.csv",
                                 " report --out '" + out + "' missing.csv",
                                 " report --white w.csv --out '" + out + "' a.csv"}) {
    EXPECT_EQ(Shell("cd '" + temp.path().string() + "' && '" + cli + "'" + args + " 2>/dev/null"), 2) << args;
    EXPECT_FALSE(fs::exists(out)) << args;
  }
}

}  // namespace
}  // namespace orvane
