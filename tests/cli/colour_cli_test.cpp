// orvane-cli colour, run as the operator or a script would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "foundation/text_io.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

struct CliRun {
  int status = -1;
  std::string out, err;
};

// Runs the tool through the shell with its three streams tied to files, so output and messages are
// captured apart. The paths stand in single quotes: blanks are fine, a single quote is not.
CliRun RunColour(const std::string& input) {
  TempFolder folder;
  std::filesystem::path in = folder.path() / "in", out = folder.path() / "out",
                        err = folder.path() / "err";
  EXPECT_EQ(WriteFileAtomic(in, input), 0);
  std::string command = std::string("'") + ORVANE_BUILD_DIR "/orvane-cli' colour <'" +
                        in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
  int raw = std::system(command.c_str());
  CliRun run;
  // std::system returns a wait status, and the exit code in it counts only after a normal exit. A
  // run ended by a signal gives -1, which matches no expected status.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  ReadFileBytes(out, run.out);
  ReadFileBytes(err, run.err);
  return run;
}

std::string Repeated(const std::string& value, int count, const std::string& separator) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? separator : "") + value;
  return text;
}

// Covers both accepted counts, 31 and 36, and mixed separators. Halving the input halves the first
// three figures (0.9478 to 0.4739) but not the rest.
TEST(ColourCli, PrintsOneColourLine) {
  struct Case {
    std::string input;
    std::string line;
  } cases[] = {
      {Repeated("1.0", 31, ",") + "\n", "0.9478,1.0000,1.0735,100.00,-0.05,-0.02,255,255,253\n"},
      {Repeated("1", 36, " , \t\n"), "0.9478,1.0000,1.0735,100.00,-0.05,-0.02,255,255,253\n"},
      {Repeated("0.5", 31, "\r\n"), "0.4739,0.5000,0.5368,76.07,-0.04,-0.01,187,188,186\n"},
  };
  for (const Case& c : cases) {
    CliRun run = RunColour(c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(run.err, "");
  }
}

// The counts 30, 33 and 37 lie around the accepted ones. The last three inputs do have 31 values,
// so only the final one can be refused: no number, trailing text, or beyond the range of a double.
TEST(ColourCli, RejectsBadInputWithOneMessageAndNoOutput) {
  for (std::string input : {Repeated("1", 30, ","), Repeated("1", 33, ","),
                            Repeated("1", 37, ","), std::string(),
                            Repeated("1", 30, ",") + ",abc", Repeated("1", 30, ",") + ",1.0x",
                            Repeated("1", 30, ",") + ",1e999"}) {
    CliRun run = RunColour(input);
    EXPECT_EQ(run.status, 2) << input;
    EXPECT_EQ(run.out, "");
    // Needed beside the next check: for an empty text find gives npos and size() - 1 wraps round
    // to the same value, so that check alone would pass.
    EXPECT_NE(run.err, "");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // exactly one line
  }
}

}  // namespace
}  // namespace orvane
