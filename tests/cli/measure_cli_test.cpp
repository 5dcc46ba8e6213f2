// orvane-cli measure against the simulator, over TCP and the pseudo-terminal, as a batch job
// would run it: exit codes, the printed lines and the files left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/text_io.h"
#include "store/sample_file.h"
#include "tests/common/temp_folder.h"
#include "tests/common/sim_process.h"

namespace orvane {
namespace {

struct CliRun {
  int status = -1;
  std::string out, err;
};

CliRun RunMeasure(const std::filesystem::path& scratch, const std::vector<std::string>& args) {
  std::string command = "'" ORVANE_BUILD_DIR "/orvane-cli' measure";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >'" + (scratch / "out.txt").string() + "' 2>'" + (scratch / "err.txt").string() + "'";
  int raw = std::system(command.c_str());
  CliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  ReadFileBytes(scratch / "out.txt", run.out);
  ReadFileBytes(scratch / "err.txt", run.err);
  return run;
}

size_t FileCount(const std::filesystem::path& folder) {
  std::error_code ec;
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       ++it)
    if (it->path().filename() != "DataList.csv") ++n;
  return n;
}

struct MeasureCli : ::testing::Test {
  TempFolder temp;
  std::filesystem::path program = temp.path() / "program";

  std::string Tcp(const testing::SimProcess& sim) { return "127.0.0.1:" + std::to_string(sim.port()); }
};

TEST_F(MeasureCli, MeasuresAndStoresSamplesPrintingFileAndColourPerSample) {
  testing::SimProcess sim(temp.path(), {});
  ASSERT_TRUE(sim.ready());
  CliRun run = RunMeasure(temp.path(), {"--tcp", Tcp(sim), "--program-folder", program.string(), "--count", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  auto lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  for (std::string_view line : lines) {
    auto fields = SplitFields(line);
    ASSERT_EQ(fields.size(), 10u) << line;  // file name and the nine colour values
    SampleRecord stored;
    ASSERT_TRUE(ReadSampleFile(stored, program / "DataBase" / std::string(fields[0]))) << line;
    EXPECT_EQ(line.substr(fields[0].size() + 1), FormatColourLine(stored));
  }
  EXPECT_EQ(FileCount(program / "DataBase"), 2u);
  EXPECT_TRUE(std::filesystem::exists(program / "nm" / "vis.nm"));
  EXPECT_TRUE(std::filesystem::exists(program / "white.csv"));  // the instrument's stored references
}

TEST_F(MeasureCli, ReferencesAndMemoryActionsOverThePseudoTerminal) {
  testing::SimProcess sim(temp.path(), {"--records", "3"});
  ASSERT_TRUE(sim.ready());
  CliRun white = RunMeasure(temp.path(), {"--serial", sim.linkPath(), "--program-folder", program.string(), "--white"});
  ASSERT_EQ(white.status, 0) << white.err;
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(program / "white.csv", bytes));
  EXPECT_EQ(SplitLines(bytes).size(), 260u);

  CliRun copy = RunMeasure(temp.path(), {"--serial", sim.linkPath(), "--program-folder", program.string(), "--copy"});
  ASSERT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(FileCount(program / "BackUp"), 3u);
  EXPECT_EQ(sim.Control("count"), "ok count 3");

  CliRun clear = RunMeasure(temp.path(), {"--serial", sim.linkPath(), "--program-folder", program.string(), "--clear"});
  ASSERT_EQ(clear.status, 0) << clear.err;
  EXPECT_EQ(sim.Control("count"), "ok count 0");
}

TEST_F(MeasureCli, ExitCodesForBadArgumentsNoInstrumentAndLinkFailure) {
  CliRun bad = RunMeasure(temp.path(), {"--tcp", "not-an-address"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_FALSE(bad.err.empty());

  // A port nobody listens on: the simulator is started and stopped to find a free one.
  int freePort = 0;
  {
    TempFolder probeFolder;
    testing::SimProcess probe(probeFolder.path(), {});
    freePort = probe.port();
  }
  CliRun none = RunMeasure(temp.path(), {"--tcp", "127.0.0.1:" + std::to_string(freePort), "--timeout", "1",
                                         "--program-folder", program.string()});
  EXPECT_EQ(none.status, 3) << none.err;
  EXPECT_TRUE(none.out.empty());
  EXPECT_FALSE(none.err.empty());

  testing::SimProcess sim(temp.path(), {});
  ASSERT_TRUE(sim.ready());
  ASSERT_EQ(sim.Control("fault meas drop always").rfind("ok", 0), 0u);
  CliRun lost = RunMeasure(temp.path(), {"--tcp", Tcp(sim), "--program-folder", program.string(), "--timeout", "3"});
  EXPECT_EQ(lost.status, 4) << lost.err;
  EXPECT_FALSE(lost.err.empty());
  EXPECT_EQ(FileCount(program / "DataBase"), 0u);
}

}  // namespace
}  // namespace orvane
