// The worker against orvane-sim over TCP (127.0.0.1, ephemeral port) and over a
// pseudo-terminal: connection sequence, every command family, link loss and stop.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "tests/common/temp_folder.h"
#include "device/device.h"
#include "device/kept_records.h"
#include "tests/device/worker_rig.h"
#include "spectral/spectral.h"
#include "store/store.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::steady_clock;

using testing::kConnectWait;

size_t CsvFilesIn(const fs::path& folder) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".csv" && entry.path().filename() != "DataList.csv") ++n;
  }
  return n;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class WorkerTest : public ::testing::TestWithParam<LinkKind>, protected testing::WorkerRig {
 protected:
  WorkerTest() : WorkerRig(GetParam()) {}

  void StartSim(const std::vector<std::string>& extra = {}) {
    ASSERT_TRUE(WorkerRig::StartSim(extra));
  }
  void Connect() { ASSERT_TRUE(WorkerRig::Connect()); }
  using WorkerRig::Run;
};

TEST_P(WorkerTest, ConnectionSequenceTakesOverCalibrationReferencesAndCount) {
  StartSim({"--records", "3"});
  Connect();
  EXPECT_EQ(state.knownCount, 3);
  EXPECT_EQ(state.deviceId.rfind("ORVANE-SIM-", 0), 0u) << state.deviceId;
  // The calibration was decoded, not replaced by the defaults.
  const std::shared_ptr<const SpectralSetup> setup = workspace.spectral();
  EXPECT_NE(setup->nirWavelengths, DefaultNirWavelengths());
  EXPECT_GT(setup->visWavelengths[255], setup->visWavelengths[0]);
  EXPECT_GT(setup->visJoinIndex, 0);
  EXPECT_NE(state.reference.nirWhite, PixelInts{});
  EXPECT_NE(state.reference.visDark, PixelInts{});
  for (const char* name : {"white.csv", "dark.csv", "nm/nir.nm", "nm/vis.nm"}) {
    EXPECT_TRUE(fs::exists(folder.path() / name)) << name;
  }
  EXPECT_EQ(CsvFilesIn(DataBase()), 0u);  // the count-only "dcnt" uploads nothing
  EXPECT_TRUE(prompt.Texts().empty());
}

// A calibration address refused in the middle of the read fails the connection sequence: the
// wavelength files are not written from a short read; the next connection reads the whole
// calibration and writes it.
TEST_P(WorkerTest, CalibrationReadCutShortWritesNoWavelengthFiles) {
  StartSim();
  ASSERT_EQ(sim->Control("fault fram 1 2a error"), "ok fault fram 1 2a error 1");
  EXPECT_FALSE(WorkerRig::Connect());
  const DeviceResult lost = workspace.lastResult();
  EXPECT_EQ(lost.kind, RequestKind::ReadCalibration);
  EXPECT_EQ(lost.failure, FailureReason::ErrorReply);
  EXPECT_EQ(lost.failedCommand, "fram 1 2a");
  EXPECT_FALSE(fs::exists(folder.path() / "nm" / "vis.nm"));
  EXPECT_FALSE(fs::exists(folder.path() / "nm" / "nir.nm"));
  Connect();
  // The set-up is the one the written files give...
  const std::shared_ptr<const SpectralSetup> setup = workspace.spectral();
  EXPECT_NE(setup->visWavelengths, DefaultVisWavelengths());
  const SpectralSetup written = LoadSpectralSetup(folder.path());
  EXPECT_EQ(setup->visWavelengths, written.visWavelengths);
  EXPECT_EQ(setup->nirWavelengths, written.nirWavelengths);
  EXPECT_EQ(setup->bandPixel, written.bandPixel);
  EXPECT_EQ(setup->bandTables, written.bandTables);
  // ...and the one a measurement is decoded, joined and stored with.
  ASSERT_TRUE(Run(RequestKind::Measure));
  const SampleRecord& sample = *workspace.SampleOf(0);
  EXPECT_EQ(sample.visJoinIndex, setup->visJoinIndex);
  EXPECT_EQ(sample.nirJoinIndex, setup->nirJoinIndex);
  EXPECT_EQ(sample.vis.wavelength, setup->visWavelengths);
  ASSERT_GT(sample.joinedWavelength.size(), static_cast<size_t>(setup->visJoinIndex) + 1);
  EXPECT_EQ(sample.joinedWavelength[0], setup->visWavelengths[0]);
  EXPECT_EQ(sample.joinedWavelength[setup->visJoinIndex + 1],
            setup->nirWavelengths[setup->nirJoinIndex]);
}

TEST_P(WorkerTest, MeasurementIsStoredInDataBase) {
  StartSim();
  Connect();
  const int repaintsBefore = host.repaints.load();
  host.messages.Clear();
  ASSERT_TRUE(Run(RequestKind::Measure));
  EXPECT_TRUE(last.ok());
  ASSERT_EQ(lists.rowCount(), 1u);
  EXPECT_EQ(last.stored, std::vector<std::string>{"DataBase/" + lists.files(SampleFolder::DataBase)[0]});
  EXPECT_EQ(lists.SampleAt(0)->name, "Sample1");
  EXPECT_TRUE(fs::exists(DataBase() / lists.files(SampleFolder::DataBase)[0]));
  EXPECT_TRUE(host.messages.WaitFor(DeviceMessage::CommandDone, steady_clock::now()));
  EXPECT_GT(host.repaints.load(), repaintsBefore);
  EXPECT_GT(host.pollRearms.load(), 0);
  // The sample carries the instrument's own white and dark and a joined spectrum.
  EXPECT_NE(lists.SampleAt(0)->vis.white, PixelInts{});
  EXPECT_FALSE(lists.SampleAt(0)->joinedReflectance.empty());
}

TEST_P(WorkerTest, ReferenceMeasurementsWriteTheirOwnFileOrTheChosenOne) {
  StartSim();
  Connect();
  const fs::path dark = folder.path() / "dark.csv";
  const fs::path white = folder.path() / "white.csv";
  fs::remove(dark);
  fs::remove(white);

  ASSERT_TRUE(Run(RequestKind::MeasureDark));
  EXPECT_TRUE(fs::exists(dark));
  EXPECT_FALSE(fs::exists(white));
  EXPECT_EQ(last.written, std::vector<fs::path>{dark});
  EXPECT_GT(state.temperature, 10.0f);
  EXPECT_GT(state.humidity, 10.0f);

  ASSERT_TRUE(Run(RequestKind::MeasureWhite));
  EXPECT_TRUE(fs::exists(white));
  EXPECT_EQ(last.written, std::vector<fs::path>{white});
  PixelInts nir{}, vis{};
  ReadReferenceFile(white, nir, vis);
  EXPECT_EQ(nir, state.reference.nirWhite);
  EXPECT_EQ(vis, state.reference.visWhite);

  const fs::path chosen = folder.path() / "chosen dark.csv";
  ASSERT_TRUE(Run(RequestKind::MeasureDark, chosen));
  EXPECT_TRUE(fs::exists(chosen));
  EXPECT_TRUE(last.ok());
  std::vector<std::string> shown = prompt.Texts();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], device_text::kDarkMeasured);
  EXPECT_EQ(shown[1], device_text::kWhiteMeasured);
  EXPECT_EQ(shown[2], device_text::kDarkMeasuredSavedAs);

  // A chosen file that cannot be written is named in the message, not announced as saved, and
  // the request fails while the link stays.
  const fs::path unwritable = folder.path() / "no such folder" / "dark.csv";
  ASSERT_TRUE(Run(RequestKind::MeasureDark, unwritable));
  EXPECT_FALSE(fs::exists(unwritable));
  EXPECT_EQ(last.failure, FailureReason::FileNotWritten);
  EXPECT_EQ(last.notWritten, std::vector<fs::path>{unwritable});
  shown = prompt.Texts();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[3], std::string(device_text::kDarkNotSaved) + unwritable.string());
}

TEST_P(WorkerTest, NewRecordsAreTakenOverOneAtATime) {
  StartSim({"--records", "3"});
  Connect();
  ASSERT_TRUE(Run(RequestKind::Poll));
  EXPECT_EQ(CsvFilesIn(DataBase()), 0u);
  EXPECT_EQ(last.count, 3);

  ASSERT_EQ(sim->Control("add 2"), "ok count 5");
  ASSERT_TRUE(Run(RequestKind::Poll));
  EXPECT_EQ(state.knownCount, 5);
  ASSERT_EQ(lists.rowCount(), 1u);  // only the newest record
  // Newest records carry the device reference as white and dark.
  EXPECT_EQ(lists.SampleAt(0)->nir.white, state.reference.nirWhite);

  ASSERT_TRUE(Run(RequestKind::Poll));
  EXPECT_EQ(lists.rowCount(), 1u);
  EXPECT_EQ(host.repaints.load(), 4);  // fram, upld 0 1, upld 0 2 and ssid; never after "dcnt"
}

TEST_P(WorkerTest, CopyAndMoveTwelveRecordsIntoBackUp) {
  StartSim({"--records", "12"});
  Connect();
  ASSERT_TRUE(Run(RequestKind::CopyAll));
  EXPECT_EQ(CsvFilesIn(BackUp()), 12u);
  EXPECT_EQ(lists.files(SampleFolder::BackUp).size(), 12u);
  EXPECT_EQ(last.stored.size(), 12u);
  EXPECT_EQ(state.knownCount, 12);
  EXPECT_EQ(sim->Control("count"), "ok count 12");

  ASSERT_TRUE(Run(RequestKind::MoveAll));
  EXPECT_EQ(CsvFilesIn(BackUp()), 24u);
  EXPECT_EQ(state.knownCount, 0);
  EXPECT_EQ(sim->Control("count"), "ok count 0");
  EXPECT_TRUE(lists.files(SampleFolder::DataBase).empty());  // BackUp samples are not listed

  ASSERT_TRUE(Run(RequestKind::CopyAll));
  std::vector<std::string> shown = prompt.Texts();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], device_text::kCopyDone);
  EXPECT_EQ(shown[1], device_text::kMoveDone);
  EXPECT_EQ(shown[2], device_text::kNoDeviceData);
}

TEST_P(WorkerTest, CopyReportsItsBytesInOrderUpToTheTotalAndOtherCommandsReportNothing) {
  std::mutex mutex;
  std::vector<std::pair<size_t, size_t>> reports;
  host.onUpload = [&](size_t received, size_t expected) {
    std::lock_guard lock(mutex);
    reports.emplace_back(received, expected);
  };
  StartSim({"--records", "5"});
  Connect();
  ASSERT_TRUE(Run(RequestKind::Measure));
  {  // the connection sequence's reference uploads and a measurement: no progress
    std::lock_guard lock(mutex);
    EXPECT_TRUE(reports.empty());
  }
  ASSERT_TRUE(Run(RequestKind::MoveAll));
  std::lock_guard lock(mutex);
  ASSERT_GE(reports.size(), 2u);
  const size_t total = 5 * kUploadBytesPerRecord;
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].second, total);
    EXPECT_LE(reports[i].first, total);
    if (i > 0) {
      EXPECT_GE(reports[i].first, reports[i - 1].first) << "report " << i;
    }
  }
  EXPECT_GT(reports.front().first, 0u);
  EXPECT_EQ(reports.back().first, total);
}

TEST_P(WorkerTest, CopyThatCannotStoreNamesTheUnwrittenFiles) {
  StartSim({"--records", "2"});
  Connect();
  {
    std::ofstream blocker(BackUp());  // a file where the folder should be
  }
  ASSERT_TRUE(Run(RequestKind::MoveAll));
  EXPECT_EQ(last.failure, FailureReason::FileNotWritten);
  EXPECT_EQ(last.unstored.size(), 2u);
  std::vector<std::string> shown = prompt.Texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind(device_text::kStoreFailed, 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("_Sample1.csv"), std::string::npos) << shown[0];
  // The moved records are not lost: they are kept in a file the message names.
  EXPECT_EQ(last.kept.count, 2u);
  EXPECT_TRUE(std::filesystem::is_regular_file(last.kept.file));
  EXPECT_EQ(shown[0], UnstoredSamplesText(device_text::kStoreFailed, last.unstored) + "\n\n" + KeptRecordsText(last.kept));
}

// A move whose link goes part way stores nothing, but the records that came whole are kept (the
// simulator, like an instrument may, let go of them as it sent them) and the operator is told.
TEST_P(WorkerTest, MoveCutShortKeepsTheRecordsThatCameWhole) {
  StartSim({"--records", "6"});
  Connect();
  ASSERT_EQ(sim->Control("fault upld 6 1 cut").rfind("ok", 0), 0u);
  EXPECT_FALSE(Run(RequestKind::MoveAll));
  EXPECT_EQ(sim->Control("count"), "ok count 0");
  EXPECT_TRUE(last.stored.empty());
  EXPECT_FALSE(std::filesystem::exists(BackUp() / kDataListFileName));
  ASSERT_GE(last.kept.count, 1u);
  EXPECT_LT(last.kept.count, 6u);
  EXPECT_EQ(FindKeptRecordFiles(folder.path()), std::vector<std::filesystem::path>{last.kept.file});
  EXPECT_EQ(CountKeptRecords({last.kept.file}), last.kept.count);
  EXPECT_TRUE(Contains(prompt.Texts(), std::string(device_text::kMoveCutShort) + "\n" + KeptRecordsText(last.kept)));
}

TEST_P(WorkerTest, ClearEmptiesTheMemory) {
  StartSim({"--records", "4"});
  Connect();
  ASSERT_TRUE(Run(RequestKind::ClearMemory));
  EXPECT_TRUE(last.ok());
  EXPECT_EQ(state.knownCount, 0);
  EXPECT_EQ(sim->Control("count"), "ok count 0");
  EXPECT_TRUE(Contains(prompt.Texts(), device_text::kCleared));
}

TEST_P(WorkerTest, ClockIsSetOnlyWhenTheOperatorAgrees) {
  StartSim({"--clock", "2001/02/03 04:05:06"});
  Connect();
  prompt.AnswerOkCancelWith(PromptAnswer::Cancel);
  ASSERT_TRUE(Run(RequestKind::SetClock));
  std::vector<std::string> shown = prompt.Texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind(device_text::kSetClockQuestion, 0), 0u);
  EXPECT_NE(shown[0].find("2001/02/03 04:0"), std::string::npos);

  prompt.AnswerOkCancelWith(PromptAnswer::Ok);
  ASSERT_TRUE(Run(RequestKind::SetClock));
  EXPECT_TRUE(last.ok());
  shown = prompt.Texts();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2], device_text::kClockSet);
}

TEST_P(WorkerTest, PollPlacedWhileTheLinkIsDownGivesWayToTheFirstCommand) {
  if (GetParam() != LinkKind::Serial) GTEST_SKIP() << "needs the device path before the sim";
  LinkTarget target;
  target.serialDevice = (folder.path() / "tty").string();
  workspace.Connect(target);  // the port does not exist yet: the worker keeps trying
  ASSERT_TRUE(workspace.Submit({RequestKind::Poll}));
  EXPECT_FALSE(workspace.Submit({RequestKind::Measure}));  // the slot is taken
  StartSim({"--records", "3"});
  ASSERT_TRUE(host.messages.WaitFor(DeviceMessage::Connected, steady_clock::now() + kConnectWait));
  ASSERT_EQ(workspace.RunConnectionSequence([this] { return workspace.WaitIdle(); }), 0);
  // The poll was replaced by "ssid": nothing was taken over before the count was known.
  EXPECT_TRUE(lists.files(SampleFolder::DataBase).empty());
  EXPECT_EQ(state.knownCount, 3);
}

TEST_P(WorkerTest, ErrorReplyLosesTheLinkAndANewWorkerRunsTheSequenceAgain) {
  StartSim();
  Connect();
  host.messages.Clear();
  ASSERT_EQ(sim->Control("fault meas error"), "ok fault meas error 1");
  EXPECT_FALSE(Run(RequestKind::Measure));
  EXPECT_EQ(last.failure, FailureReason::ErrorReply);
  EXPECT_EQ(last.failedCommand, "meas");
  EXPECT_TRUE(last.stored.empty());
  EXPECT_TRUE(host.messages.WaitFor(DeviceMessage::LinkLost, steady_clock::now() + kConnectWait));
  EXPECT_FALSE(workspace.running());
  EXPECT_TRUE(lists.files(SampleFolder::DataBase).empty());

  Connect();
  ASSERT_TRUE(Run(RequestKind::Measure));
  EXPECT_EQ(lists.rowCount(), 1u);
}

TEST_P(WorkerTest, InstrumentClosingInTheMiddleOfAReplyLosesTheLink) {
  StartSim();
  Connect();
  host.messages.Clear();
  ASSERT_EQ(sim->Control("fault meas cut"), "ok fault meas cut 1");
  EXPECT_FALSE(Run(RequestKind::Measure));
  // Over TCP the close is seen; over the pseudo-terminal the reply just stops.
  EXPECT_TRUE(last.failure == FailureReason::ConnectionClosed ||
              last.failure == FailureReason::ShortReply)
      << FailureReasonText(last.failure);
  EXPECT_TRUE(host.messages.WaitFor(DeviceMessage::LinkLost, steady_clock::now() + kConnectWait));
  EXPECT_TRUE(lists.files(SampleFolder::DataBase).empty());
  Connect();  // a new worker finds the instrument again
  ASSERT_TRUE(Run(RequestKind::Measure));
  EXPECT_EQ(lists.rowCount(), 1u);
}

TEST_P(WorkerTest, StopEndsALongUploadWithoutStoringOrReportingALostLink) {
  StartSim({"--records", "40", "--slow-piece", "64", "--slow-gap", "20"});
  Connect();
  ASSERT_EQ(sim->Control("fault upld slow"), "ok fault upld slow 1");
  host.messages.Clear();
  ASSERT_TRUE(workspace.Submit({RequestKind::MoveAll}));
  // The upload runs for tens of seconds at this pace; stop it once it is under way.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  workspace.Disconnect();
  EXPECT_FALSE(workspace.running());
  EXPECT_EQ(CsvFilesIn(BackUp()), 0u);
  EXPECT_FALSE(host.messages.Contains(DeviceMessage::LinkLost));
  EXPECT_FALSE(host.messages.Contains(DeviceMessage::CommandDone));
}

// An instrument that floods a reply without end: the exchange stops at the reply's byte cap,
// the link is lost, and the next worker measures once the instrument talks sense again.
TEST_P(WorkerTest, FloodedReplyLosesTheLinkAtItsCap) {
  StartSim();
  Connect();
  host.messages.Clear();
  ASSERT_EQ(sim->Control("fault meas flood"), "ok fault meas flood 1");
  EXPECT_FALSE(Run(RequestKind::Measure));
  EXPECT_EQ(last.failure, FailureReason::ReplyTooLong);
  EXPECT_EQ(last.failedCommand, "meas");
  EXPECT_TRUE(host.messages.WaitFor(DeviceMessage::LinkLost, steady_clock::now() + kConnectWait));
  EXPECT_TRUE(lists.files(SampleFolder::DataBase).empty());
  if (GetParam() == LinkKind::Tcp) {
    // Over serial nothing stops an instrument that keeps talking; over TCP the new
    // connection ends the flood.
    Connect();
    ASSERT_TRUE(Run(RequestKind::Measure));
    EXPECT_EQ(lists.rowCount(), 1u);
  }
}

// A count of 999,999,999: the poll still takes over the newest record only; a copy of it fails
// before its upload is sent, storing nothing.
TEST_P(WorkerTest, HugeClaimedCountTakesTheNewestAndRefusesTheCopy) {
  StartSim({"--records", "2"});
  Connect();
  ASSERT_EQ(sim->Control("claim 999999999"), "ok claim 999999999");
  ASSERT_TRUE(Run(RequestKind::Poll));
  EXPECT_EQ(state.knownCount, 999999999);
  EXPECT_EQ(lists.rowCount(), 1u);
  host.messages.Clear();
  EXPECT_FALSE(Run(RequestKind::CopyAll));
  EXPECT_EQ(last.failure, FailureReason::ReplyTooLong);
  EXPECT_EQ(last.failedCommand, "upld 999999999 0");
  EXPECT_EQ(CsvFilesIn(BackUp()), 0u);
  EXPECT_TRUE(host.messages.WaitFor(DeviceMessage::LinkLost, steady_clock::now() + kConnectWait));
}

TEST_P(WorkerTest, FailedIdentityLosesTheLinkWithoutConnecting) {
  StartSim();
  ASSERT_EQ(sim->Control("fault ssid error"), "ok fault ssid error 1");
  workspace.Connect(Target());
  std::optional<DeviceMessage> first = host.messages.Next(steady_clock::now() + kConnectWait);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, DeviceMessage::LinkLost);
  Connect();  // the next worker identifies the instrument
  EXPECT_FALSE(state.deviceId.empty());
}

TEST_P(WorkerTest, StopWhileNoInstrumentAnswersEndsTheWorkerSilently) {
  LinkTarget target;
  target.connectionType = GetParam() == LinkKind::Tcp ? 1 : 0;
  target.serialDevice = (folder.path() / "no-such-tty").string();
  target.address = "127.0.0.1";
  target.port = 1;  // nothing listens there: every attempt is refused
  workspace.Connect(target);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));  // a few attempts
  EXPECT_TRUE(workspace.running());
  workspace.Disconnect();
  EXPECT_FALSE(workspace.running());
  EXPECT_FALSE(host.messages.Next(steady_clock::now()).has_value());  // no LinkLost, no Connected
}

// A serial port that cannot be used (here a plain file: not a terminal) is tried 500 ms apart,
// not every 100 ms. Counted by inotify over 1.2 s: opens at about 0, 0.5 and 1.0 s.
TEST(SerialOpen, AnUnusablePortIsTriedHalfASecondApart) {
  TempFolder folder;
  const fs::path port = folder.path() / "ttyUSB9";
  { std::ofstream(port) << ""; }
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Closes too: identical events in a row would be merged into one.
  ASSERT_GE(::inotify_add_watch(watch, port.c_str(), IN_OPEN | IN_CLOSE), 0);
  testing::WorkerRig rig(LinkKind::Serial);
  LinkTarget target;
  target.serialDevice = port.string();
  target.programFolder = folder.path();
  rig.workspace.Connect(target);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  rig.workspace.Disconnect();
  int opens = 0;
  alignas(inotify_event) char buffer[4096];
  for (long n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (long at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      opens += (event->mask & IN_OPEN) ? 1 : 0;
      at += static_cast<long>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  EXPECT_GE(opens, 2);
  EXPECT_LE(opens, 4);  // every 100 ms would be about 12
  EXPECT_FALSE(rig.host.messages.Next(steady_clock::now()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Links, WorkerTest, ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const auto& info) {
                           return info.param == LinkKind::Tcp ? std::string("Tcp")
                                                              : std::string("Serial");
                         });

}  // namespace
}  // namespace orvane
