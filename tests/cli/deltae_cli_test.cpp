// orvane-cli deltae on the published CIEDE2000 pairs and on bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text_io.h"
#include "spectral/colour_difference.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

struct CliRun {
  int status = -1;
  std::string out, err;
};

// Input reaches the tool as a file on standard input, so its bytes, CR LF included, arrive
// unchanged.
CliRun RunDeltaE(const std::string& input) {
  TempFolder folder;
  const std::filesystem::path in = folder.path() / "in", out = folder.path() / "out", err = folder.path() / "err";
  EXPECT_EQ(WriteFileAtomic(in, input), 0);
  const std::string command = std::string("'") + ORVANE_BUILD_DIR "/orvane-cli' deltae <'" + in.string() + "' >'" +
                              out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  CliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  ReadFileBytes(out, run.out);
  ReadFileBytes(err, run.err);
  return run;
}

// A line feed at the very end adds no empty line, so the number of lines can be compared with the
// number of pairs.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DeltaECli, PublishedPairsGiveThePublishedDeltaE00) {
  std::string published;
  ASSERT_TRUE(ReadFileBytes(ORVANE_SOURCE_DIR "/tests/data/ciede2000_pairs.csv", published));
  std::vector<std::string> rows = Lines(published);
  rows.erase(rows.begin());  // header
  std::string input;
  std::vector<std::string> expected;
  for (const std::string& row : rows) {
    // The last comma splits the row: the colour values before it are the input, the figure after
    // it is the expected result.
    const size_t last = row.rfind(',');
    input += row.substr(0, last) + "\r\n";  // CR LF lines as a code page 932 file has them
    expected.push_back(row.substr(last + 1));
  }
  const CliRun run = RunDeltaE(input);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> out = Lines(run.out);
  // Must stop the test on a mismatch, because the loop indexes expected by the output's line
  // number.
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) {
    // Compared as text, so the number of decimals has to agree as well as the value.
    EXPECT_EQ(out[i].substr(out[i].rfind(',') + 1), expected[i]) << "pair " << i + 1 << ": " << out[i];
  }
}

// Differences are second minus first. For the first pair they are 5, -10 and 10; both chromas are
// 10, so that difference is 0, the hue part is sqrt(200) = 14.1421 and the total sqrt(225) = 15.
// The last figure comes from DeltaE2000 itself, so here only its place and format are tested. The
// input also shows that empty lines are skipped and blanks around values accepted.
TEST(DeltaECli, PrintsAllSevenDifferencesInOrder) {
  const CliRun run = RunDeltaE("50,10,0,55,0,10\n\n 50 , 0 , 0 , 50 , 3 , 4 \n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "5.0000,-10.0000,10.0000,0.0000,14.1421,15.0000," +
                         FormatC("%.4f", DeltaE2000({50, 10, 0}, {55, 0, 10})) +
                         "\n0.0000,3.0000,4.0000,5.0000,0.0000,5.0000," +
                         FormatC("%.4f", DeltaE2000({50, 0, 0}, {50, 3, 4})) + "\n");
}

TEST(DeltaECli, BadLineIsNamedByNumberAndNothingIsPrinted) {
  for (const char* bad : {"50,0,0,50,0", "50,0,0,50,0,0,1", "50,0,0,50,0,x", "50,0,0,50,0,nan", "50,,0,50,0,0"}) {
    const CliRun run = RunDeltaE(std::string("50,0,0,50,0,0\n\n") + bad + "\n50,0,0,50,0,0\n");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_EQ(run.out, "") << bad;
    EXPECT_NE(run.err.find("line 3"), std::string::npos) << bad << ": " << run.err;
  }
}

}  // namespace
}  // namespace orvane
