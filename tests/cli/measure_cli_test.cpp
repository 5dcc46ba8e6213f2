// orvane-cli measure against the simulator, over TCP and the pseudo-terminal, as a batch job
// would run it: exit codes, the printed lines and the files left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "tests/common/cli_run.h"
#include "tests/common/small_disk.h"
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
  EXPECT_NE(copy.err.find("3 record(s) in the instrument's memory"), std::string::npos) << copy.err;
  EXPECT_EQ(FileCount(program / "BackUp"), 3u);
  EXPECT_EQ(sim.Control("count"), "ok count 3");

  CliRun clear = RunMeasure(temp.path(), {"--serial", sim.linkPath(), "--program-folder", program.string(), "--clear"});
  ASSERT_EQ(clear.status, 0) << clear.err;
  EXPECT_EQ(sim.Control("count"), "ok count 0");
  CliRun after = RunMeasure(temp.path(), {"--serial", sim.linkPath(), "--program-folder", program.string(), "--count", "1"});
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_NE(after.err.find("0 record(s) in the instrument's memory"), std::string::npos) << after.err;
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

// A fault of the instrument ends the run with exit 4 and a message that names where the run
// was and why, with the command line that failed; nothing the instrument did not do is kept.
TEST_F(MeasureCli, InstrumentFaultsNameTheStageAndTheReason) {
  const std::string refused = "the instrument refused the command";
  struct Case {
    const char* fault;   // control line arming it
    const char* action;  // the run's action option
    bool serial;         // over the pseudo-terminal instead of TCP
    std::string stage;   // "failed during <stage>: ", or the clear's own message
    std::string reason;  // "<reason> (\"<command>\")"
  } cases[] = {
      {"fault meas error", "--count", false, "failed during measurement 1 of 1: ", refused + " (\"meas\")"},
      {"fault meas cut", "--count", false, "failed during measurement 1 of 1: ", "connection closed (\"meas\")"},
      {"fault meas drop", "--count", true, "failed during measurement 1 of 1: ", "connection closed (\"meas\")"},
      {"fault dcnt error", "--count", false, "failed during the connection sequence: ", refused + " (\"dcnt\")"},
      {"fault meas error", "--white", false, "failed during the white reference: ", refused + " (\"meas w\")"},
      {"fault meas cut", "--dark", false, "failed during the dark reference: ", "connection closed (\"meas d\")"},
      // The copy's own upload, not the references' uploads of the connection sequence.
      {"fault upld 2 0 error", "--copy", false, "failed during the copy of the memory: ", refused + " (\"upld 2 0\")"},
      {"fault mclr error", "--clear", false, "failed during the memory clear: ", refused + " (\"mclr\")"},
      {"fault mclr garbage", "--clear", false, "the instrument did not clear its memory: ", refused + " (\"mclr\")"},
      // Used to be reported as refused although the instrument never answered.
      {"fault mclr silent", "--clear", false, "the instrument did not clear its memory: ", "no reply in time (\"mclr\")"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = std::string(c.fault) + " " + c.action;
    TempFolder simFolder;
    testing::SimProcess sim(simFolder.path(), {"--records", "2"});
    ASSERT_TRUE(sim.ready()) << sim.failure();
    const std::string where = c.serial ? sim.linkPath() : Tcp(sim);
    std::vector<std::string> args = {c.serial ? "--serial" : "--tcp", where, "--program-folder",
                                     (temp.path() / ("program" + std::to_string(++n))).string(), c.action};
    if (std::string(c.action) == "--count") args.push_back("1");
    ASSERT_EQ(sim.Control(c.fault).rfind("ok", 0), 0u) << name;

    const CliRun run = RunMeasure(temp.path(), args);
    EXPECT_EQ(run.status, 4) << name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.stage + c.reason), std::string::npos) << name << "\n" << run.err;
    EXPECT_TRUE(run.out.empty()) << name << "\n" << run.out;
    EXPECT_EQ(sim.Control("count"), "ok count 2") << name;
  }
}

// A hostile instrument: one that floods its identity is not taken for an instrument, and the
// message says why; a copy of a count no upload can take fails naming the upload.
TEST_F(MeasureCli, FloodedIdentityAndHugeCopyNameTheirReason) {
  testing::SimProcess sim(temp.path(), {});
  ASSERT_TRUE(sim.ready());
  ASSERT_EQ(sim.Control("fault ssid flood always").rfind("ok", 0), 0u);
  CliRun flooded = RunMeasure(temp.path(), {"--tcp", Tcp(sim), "--program-folder", program.string(),
                                            "--timeout", "1"});
  EXPECT_EQ(flooded.status, 3) << flooded.err;
  EXPECT_NE(flooded.err.find("last attempt: reply too long (\"ssid\")"), std::string::npos) << flooded.err;

  ASSERT_EQ(sim.Control("clear-faults"), "ok faults cleared");
  ASSERT_EQ(sim.Control("claim 999999999"), "ok claim 999999999");
  CliRun copy = RunMeasure(temp.path(), {"--serial", sim.linkPath(), "--program-folder", program.string(), "--copy"});
  EXPECT_EQ(copy.status, 4) << copy.err;
  EXPECT_NE(copy.err.find("reply too long (\"upld 999999999 0\")"), std::string::npos) << copy.err;
  EXPECT_EQ(FileCount(program / "BackUp"), 0u);
}

TEST_F(MeasureCli, BadArgumentsAreNamedBeforeAnyConnection) {
  // Nothing listens on port 1 of the loopback; every case must fail before connecting.
  const std::string nowhere = "127.0.0.1:1";
  const std::string plain = (temp.path() / "plain").string();
  ASSERT_EQ(WriteFileAtomic(plain, "x"), 0);
  struct Case {
    std::vector<std::string> args;
    std::string named;  // must appear on stderr
  } cases[] = {
      {{"--tcp", nowhere, "--count", "0"}, "\"0\""},
      {{"--tcp", nowhere, "--count", "99999999999999999999"}, "--count"},
      {{"--tcp", nowhere, "--count"}, "--count needs a value"},
      {{"--tcp", nowhere, "--timeout", "0"}, "--timeout"},
      {{"--tcp", nowhere, "--timeout", "abc"}, "\"abc\""},
      {{"--tcp", nowhere, "--timeout", "5xyz"}, "\"5xyz\""},
      {{"--tcp", nowhere, "--timeout", "inf"}, "\"inf\""},  // used to overflow the deadline: exit 3 at once
      {{"--tcp", nowhere, "--tcp", nowhere}, "given twice"},
      {{"--tcp", nowhere, "--white", "--count", "2"}, "--count"},
      {{"--tcp", nowhere, "--copy", "--move"}, "--copy and --move"},
      {{"--tcp", "127.0.0.1:65536"}, "65536"},
      {{"--tcp", nowhere, "--verbose"}, "--verbose"},
      {{"--serial", plain}, plain},
      {{"--serial", "/dev/null"}, "not a terminal"},
      {{"--tcp", nowhere, "--program-folder", plain}, plain},
  };
  for (const Case& c : cases) {
    CliRun run = RunMeasure(temp.path(), c.args);
    EXPECT_EQ(run.status, 2) << c.named << "\n" << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << c.named;
  }

  // Started in a folder that was removed meanwhile: the current path cannot be had (this
  // used to abort with an uncaught exception, status 134).
  const std::string gone = (temp.path() / "gone").string();
  const std::string inGone = "mkdir '" + gone + "' && cd '" + gone + "' && rmdir '" + gone + "' && '" ORVANE_BUILD_DIR
                             "/orvane-cli' measure --tcp 127.0.0.1:1 2>/dev/null";
  const int raw = std::system(inGone.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);

  CliRun missing = RunMeasure(temp.path(), {"--serial", (temp.path() / "ttyNone").string(), "--timeout", "0.2",
                                            "--program-folder", program.string()});
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find("no such device"), std::string::npos) << missing.err;
}

TEST_F(MeasureCli, NothingIsTakenFromTheInstrumentThatCannotBeStored) {
  testing::SimProcess sim(temp.path(), {"--records", "3"});
  ASSERT_TRUE(sim.ready());
  // A file where the sample folder should be: the move used to erase the instrument's memory
  // and end with success although no record was stored.
  std::filesystem::create_directories(program);
  ASSERT_EQ(WriteFileAtomic(program / "BackUp", ""), 0);
  ASSERT_EQ(WriteFileAtomic(program / "DataBase", ""), 0);
  for (const char* action : {"--move", "--copy"}) {
    CliRun run = RunMeasure(temp.path(), {"--serial", sim.linkPath(), "--program-folder", program.string(), action});
    EXPECT_EQ(run.status, 2) << action;
    EXPECT_NE(run.err.find((program / "BackUp").string()), std::string::npos) << run.err;
  }
  EXPECT_EQ(sim.Control("count"), "ok count 3");
  CliRun measure = RunMeasure(temp.path(), {"--tcp", Tcp(sim), "--program-folder", program.string()});
  EXPECT_EQ(measure.status, 2);
  EXPECT_NE(measure.err.find((program / "DataBase").string()), std::string::npos) << measure.err;
  EXPECT_TRUE(measure.out.empty());

  // A reference that cannot replace white.csv (a folder of that name) is not reported as written.
  std::filesystem::create_directories(program / "white.csv");
  CliRun white = RunMeasure(temp.path(), {"--tcp", Tcp(sim), "--program-folder", program.string(), "--white"});
  EXPECT_EQ(white.status, 2) << white.err;
  EXPECT_NE(white.err.find("white.csv"), std::string::npos) << white.err;
  EXPECT_TRUE(white.out.empty()) << white.out;
}

// The kept files of the program folder and their bytes.
std::vector<std::pair<std::filesystem::path, uintmax_t>> KeptFiles(const std::filesystem::path& program) {
  std::vector<std::pair<std::filesystem::path, uintmax_t>> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(program, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("BackUp-unstored-", 0) == 0) files.emplace_back(entry.path(), entry.file_size(ec));
  }
  return files;
}

bool Gone(pid_t pid) {
  std::string status;
  if (!ReadFileBytes("/proc/" + std::to_string(pid) + "/stat", status)) return true;
  const size_t close = status.rfind(')');
  return close != std::string::npos && close + 2 < status.size() && status[close + 2] == 'Z';
}

// A run killed while it moves the instrument's memory (which the simulator empties as it sends)
// loses no record: those received are in a kept file, and repair stores them into BackUp.
TEST_F(MeasureCli, AMoveKilledPartWayLosesNoRecord) {
  constexpr int kRecords = 8;
  constexpr uintmax_t kKeptRecordBytes = 28 + 6 * 1026 + 1;
  testing::SimProcess sim(temp.path(), {"--records", std::to_string(kRecords)});
  ASSERT_TRUE(sim.ready());
  ASSERT_EQ(sim.Control("slow 2000 100").rfind("ok", 0), 0u);  // about 0.3 s a record
  ASSERT_EQ(sim.Control("fault upld 8 1 slow").rfind("ok", 0), 0u);  // not the references' uploads
  std::filesystem::create_directories(program);
  const std::filesystem::path pidFile = temp.path() / "pid";
  const std::string start = "'" ORVANE_BUILD_DIR "/orvane-cli' measure --serial '" + sim.linkPath() +
                            "' --program-folder '" + program.string() + "' --move >/dev/null 2>&1 & echo $! >'" +
                            pidFile.string() + "'";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string pidText;
  ASSERT_TRUE(ReadFileBytes(pidFile, pidText));
  const pid_t pid = static_cast<pid_t>(std::stol(pidText));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto received = [&] {
    const auto files = KeptFiles(program);
    return files.size() == 1 ? files[0].second / kKeptRecordBytes : 0;
  };
  while (received() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  while (!Gone(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(Gone(pid));
  const uintmax_t kept = received();
  ASSERT_GE(kept, 2u);
  ASSERT_LT(kept, static_cast<uintmax_t>(kRecords)) << "the move ended before the kill";
  EXPECT_EQ(sim.Control("count"), "ok count 0");  // the instrument has let go of every record

  const testing::CliResult repair = testing::RunCli(temp.path(), {"repair", "--program-folder", program.string()});
  ASSERT_EQ(repair.status, 0) << repair.err;
  EXPECT_EQ(FileCount(program / "BackUp"), kept);
  EXPECT_NE(repair.err.find(std::to_string(kept) + " kept record(s) of a copy or move stored into BackUp"), std::string::npos)
      << repair.err;
  EXPECT_TRUE(KeptFiles(program).empty());
}

// A program folder on a disk too small for the instrument's records: neither a move nor a copy
// is asked for, the instrument keeps every record, and the run fails saying why.
TEST_F(MeasureCli, NoMoveOrCopyIsAskedForThatTheDiskCannotTake) {
  testing::SmallDisk disk(program, "size=256k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  testing::SimProcess sim(temp.path(), {"--records", "10"});
  ASSERT_TRUE(sim.ready());
  for (const char* action : {"--move", "--copy"}) {
    CliRun run = RunMeasure(temp.path(), {"--tcp", Tcp(sim), "--program-folder", program.string(), action});
    EXPECT_EQ(run.status, 2) << action;
    EXPECT_NE(run.err.find("not enough free disk space"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  EXPECT_EQ(sim.Control("count"), "ok count 10");
}

// The index cannot be replaced (a folder with content in its place, which stops root too): the
// sample file is written but not listed, so the run fails and names the file it kept.
TEST_F(MeasureCli, ASampleWhoseIndexLineCannotBeWrittenFailsTheRunAndIsNamed) {
  testing::SimProcess sim(temp.path(), {});
  ASSERT_TRUE(sim.ready());
  std::filesystem::create_directories(program / "DataBase" / "DataList.csv" / "blocker");
  CliRun run = RunMeasure(temp.path(), {"--tcp", Tcp(sim), "--program-folder", program.string(), "--count", "1"});
  EXPECT_EQ(run.status, 2) << run.err;
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(program / "DataBase"))
    if (entry.is_regular_file()) kept.push_back(entry.path().filename().string());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(run.err.find("DataBase/" + kept[0] + ": written, but DataList.csv could not be updated"), std::string::npos)
      << run.err;
  SampleRecord stored;
  EXPECT_TRUE(ReadSampleFile(stored, program / "DataBase" / kept[0]));
}

TEST_F(MeasureCli, OneRunAtATimeStoresIntoAProgramFolder) {
  // Two runs at once each rewrote DataList.csv from their own list: the index lost samples.
  // The lock is held here as a second run would hold it.
  std::filesystem::create_directories(program);
  const int fd = ::open((program / ".orvane-cli.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  CliRun run = RunMeasure(temp.path(), {"--tcp", "127.0.0.1:1", "--program-folder", program.string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("another orvane-cli measure"), std::string::npos) << run.err;
  ::close(fd);

  testing::SimProcess sim(temp.path(), {});
  ASSERT_TRUE(sim.ready());
  run = RunMeasure(temp.path(), {"--tcp", Tcp(sim), "--program-folder", program.string()});
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace orvane
