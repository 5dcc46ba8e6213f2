// Reply handling of single commands against a scripted instrument: the forms of the count reply
// on each link, the "sht" text positions, the clock setting that the instrument does not
// confirm, and the reference blocks of "meas w" / "meas d".
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "foundation/text_io.h"
#include "device/command_engine.h"
#include "device/kept_records.h"
#include "device/request_plan.h"
#include "spectral/reference_file.h"
#include "spectral/wavelength_tables.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/small_disk.h"
#include "tests/common/temp_folder.h"
#include "tests/device/scripted_link.h"

namespace orvane {
namespace {

using testing::Answer;
using testing::Block;
using testing::ScriptedLink;

// One command run by RunDeviceCommand over a link whose instrument answers each command text
// from a table (unknown commands get no answer).
struct CommandRun {
  CommandRun(LinkKind kind, std::map<std::string, std::string> answers)
      : link(kind, [answers](const std::string& command) {
          // "rtc *" answers every clock setting line, whatever time it carries.
          auto it = answers.find(command.rfind("rtc ", 0) == 0 ? "rtc *" : command);
          if (it == answers.end()) return Answer{};
          return Answer{{it->second}};
        }) {}

  // Runs one command alone; outcome and received keep what it reported and brought.
  LinkStatus Run(std::string_view text) {
    return Keep([&](CommandContext& context) { return RunDeviceCommand(context, text); },
                RequestKind::Poll);
  }
  // Runs the steps of a whole request by its plan.
  LinkStatus RunRequest(RequestKind kind) {
    return Keep([](CommandContext& context) { return RunRequestSteps(context); }, kind);
  }

  template <class Steps>
  LinkStatus Keep(Steps steps, RequestKind kind) {
    CommandContext context{*link.transport, state, stop, prompt, folder.path()};
    context.request = {kind};
    const LinkStatus status = steps(context);
    outcome = context.outcome;
    received = context.received;
    recordsReceived = context.recordsReceived;
    return status;
  }

  TempFolder folder;
  DeviceState state;
  std::atomic<bool> stop{false};
  testing::ScriptedPrompt prompt;
  ScriptedLink link;
  DeviceResult outcome;
  std::vector<SampleRecord> received;
  bool recordsReceived = false;
};

constexpr LinkStatus kKept = LinkStatus::Kept;
constexpr LinkStatus kEnded = LinkStatus::Ended;

TEST(CountReply, ShortFormIsAWholeReplyOnBothLinks) {
  struct Case {
    LinkKind kind;
    const char* reply;
    LinkStatus status;
    int32_t count;
  } cases[] = {
      {LinkKind::Tcp, "3 OK\r\n", kKept, 3},       // the instrument's short form, 4 characters
      {LinkKind::Tcp, "12 OK\r\n", kKept, 12},
      {LinkKind::Tcp, "3 records\r\n", kKept, 3},
      {LinkKind::Tcp, "3\r\n", kEnded, 0},          // the count is not complete
      {LinkKind::Serial, "3 OK\r\n", kKept, 3},
      {LinkKind::Serial, "3\r\n", kEnded, 0},      // no space: not a count on either link
      {LinkKind::Tcp, "\r\n3 OK\r\n", kKept, 3},   // a stray line end ahead of the count
      {LinkKind::Serial, "2023/05/01 OK\r\n", kEnded, 0},  // a record header's digits
      {LinkKind::Tcp, "3 OK\r\nmore\r\n", kEnded, 0},      // a second line: out of step
  };
  for (const Case& c : cases) {
    CommandRun run(c.kind, {{"dcnt", c.reply}});
    EXPECT_EQ(run.RunRequest(RequestKind::ReadCount), c.status) << c.reply;
    if (c.status == kKept) {
      EXPECT_EQ(run.state.knownCount, c.count) << c.reply;
      EXPECT_EQ(run.outcome.count, c.count) << c.reply;
    } else {
      EXPECT_FALSE(run.outcome.ok()) << c.reply;
    }
  }
}

TEST(TemperatureReply, ValuesAtFixedPositions) {
  struct Case {
    const char* reply;
    float temperature;
    float humidity;
  } cases[] = {
      {"T:23.45 RH:45.67\r\n", 23.45f, 45.67f},
      {"T:-5.00 RH:9\r\n", -5.0f, 9.0f},
      {"T: 5.00 RH:9\r\n", 5.0f, 9.0f},  // "%5.2f" pads with a space
      {"T:23.45 RH\r\n", 23.45f, 0.0f},  // shorter than 12 characters: no humidity
      {"T:\r\n", 0.0f, 0.0f},            // shorter than 3: no temperature either
      {"T:ab.cd RH:x\r\n", 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    CommandRun run(LinkKind::Serial, {{"sht", c.reply}});
    run.state.temperature = run.state.humidity = 99;
    ASSERT_EQ(run.Run("sht"), kKept) << c.reply;
    EXPECT_FLOAT_EQ(run.state.temperature, c.temperature) << c.reply;
    EXPECT_FLOAT_EQ(run.state.humidity, c.humidity) << c.reply;
  }
}

// The instrument answers the setting line with a marker but not with "OK" alone: the operator
// is told; over TCP the link is rebuilt, over serial the command itself succeeded.
TEST(ClockSetting, UnconfirmedSettingFailsTheCommandOnlyOverTcp) {
  for (LinkKind kind : {LinkKind::Serial, LinkKind::Tcp}) {
    ScriptedLink link(kind, [](const std::string& command) {
      if (command == "rtc") return Answer{{"2001/02/03 04:05:06\r\n"}};
      if (command.rfind("rtc ", 0) == 0) return Answer{{"NG OK\r\n"}};
      return Answer{};
    });
    TempFolder folder;
    DeviceState state;
    std::atomic<bool> stop{false};
    testing::ScriptedPrompt prompt;
    CommandContext context{*link.transport, state, stop, prompt, folder.path()};
    context.request = {RequestKind::SetClock};
    EXPECT_EQ(RunRequestSteps(context), kind == LinkKind::Tcp ? kEnded : kKept);
    EXPECT_EQ(context.outcome.failure, FailureReason::ErrorReply);  // not set, on both links
    const std::vector<std::string> shown = prompt.Texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::string(device_text::kSetClockQuestion) + "2001/02/03 04:05:06");
    EXPECT_EQ(shown[1], device_text::kClockSetFailed);
  }
}

// An error reply to the clear or to the clock setting: the operator is told, then the link is
// rebuilt.
TEST(FailureMessages, ErrorReplyToClearOrClockSettingIsReported) {
  const std::string error = "ERROR: invalid command\r\n";
  struct Case {
    LinkKind kind;
    RequestKind request;
    std::map<std::string, std::string> answers;
    const char* lastShown;
  } cases[] = {
      {LinkKind::Serial, RequestKind::ClearMemory, {{"mclr", error}}, device_text::kClearFailed},
      {LinkKind::Tcp, RequestKind::ClearMemory, {{"mclr", error}}, device_text::kClearFailed},
      {LinkKind::Serial, RequestKind::SetClock,
       {{"rtc", "2001/02/03 04:05:06\r\n"}, {"rtc *", error}}, device_text::kClockSetFailed},
  };
  for (const Case& c : cases) {
    CommandRun run(c.kind, c.answers);
    const std::string_view command = PlanFor(c.request).command;
    EXPECT_EQ(run.RunRequest(c.request), kEnded) << command;
    const std::vector<std::string> shown = run.prompt.Texts();
    ASSERT_FALSE(shown.empty()) << command;
    EXPECT_EQ(shown.back(), c.lastShown) << command;
  }
}

// The command lines each exchange sends, in order, against an instrument holding two records.
TEST(CommandOrder, EachExchangeSendsItsNestedCommands) {
  const std::string header = "2024/05/01 09:08:07" "6666,8000\r\n";
  const std::map<std::string, std::string> answers = {
      {"dcnt", "2 OK\r\n"},
      {"upld 0 0", header + Block('1') + Block('2')},
      {"upld 2 0", testing::MeasReply() + testing::MeasReply()},
      {"upld 2 1", testing::MeasReply() + testing::MeasReply()},
      {"mclr", "OK\r\n"},
      {"sht", "T:23.45 RH:45.67\r\n"},
      {"meas d", Block('3') + Block('4')},
      {"meas w", Block('5') + Block('6')},
  };
  struct Case {
    const char* name;
    const char* alone;  // a command run alone; nullptr: the request by its plan
    RequestKind request;
    int32_t knownCount;
    std::vector<std::string> sent;
  } cases[] = {
      {"count only", nullptr, RequestKind::ReadCount, 0, {"dcnt"}},
      {"automatic, nothing new", nullptr, RequestKind::Poll, 2, {"dcnt"}},
      {"automatic, one new", nullptr, RequestKind::Poll, 1, {"dcnt", "upld 0 0"}},
      {"copy", nullptr, RequestKind::CopyAll, 0, {"dcnt", "upld 2 0", "dcnt"}},
      {"move", nullptr, RequestKind::MoveAll, 0, {"dcnt", "upld 2 1", "dcnt"}},
      {"clear", nullptr, RequestKind::ClearMemory, 0, {"mclr", "dcnt"}},
      {"dark", nullptr, RequestKind::MeasureDark, 0, {"sht", "meas d"}},
      {"white", nullptr, RequestKind::MeasureWhite, 0, {"sht", "meas w"}},
      {"conditions only", "sht", RequestKind::Poll, 0, {"sht"}},
  };
  for (const Case& c : cases) {
    std::mutex mutex;
    std::vector<std::string> sent;
    ScriptedLink link(LinkKind::Serial, [&](const std::string& command) {
      {
        std::lock_guard lock(mutex);
        sent.push_back(command);
      }
      auto it = answers.find(command);
      return it == answers.end() ? Answer{} : Answer{{it->second}};
    });
    TempFolder folder;
    DeviceState state;
    state.knownCount = c.knownCount;
    std::atomic<bool> stop{false};
    testing::ScriptedPrompt prompt;
    CommandContext context{*link.transport, state, stop, prompt, folder.path()};
    context.request = {c.request};
    const LinkStatus status =
        c.alone ? RunDeviceCommand(context, c.alone) : RunRequestSteps(context);
    EXPECT_EQ(status, kKept) << c.name;
    std::lock_guard lock(mutex);
    EXPECT_EQ(sent, c.sent) << c.name;
  }
}

// A copy or move of more records than an upload can take is refused before the upload is
// sent (it would stream for days into gigabytes and could never complete); the limit itself is
// still asked for. The poll's newest-record upload does not depend on the count.
TEST(HugeCount, CopyBeyondTheMostRecordsFailsBeforeTheUpload) {
  const std::string over = std::to_string(kMostUploadRecords + 1);
  const std::string most = std::to_string(kMostUploadRecords);
  struct Case {
    LinkKind kind;
    RequestKind request;
    std::string count;
    std::vector<std::string> sent;
    LinkStatus status;
  } cases[] = {
      {LinkKind::Tcp, RequestKind::CopyAll, "999999999", {"dcnt"}, kEnded},
      {LinkKind::Serial, RequestKind::MoveAll, over, {"dcnt"}, kEnded},
      // Asked for (and refused by the instrument here): the bound does not refuse it.
      {LinkKind::Serial, RequestKind::CopyAll, most, {"dcnt", "upld " + most + " 0"}, kEnded},
      {LinkKind::Tcp, RequestKind::Poll, "999999999", {"dcnt", "upld 0 0"}, kKept},
  };
  const std::string header = "2024/05/01 09:08:07" "6666,8000\r\n";
  for (const Case& c : cases) {
    std::mutex mutex;
    std::vector<std::string> sent;
    ScriptedLink link(c.kind, [&](const std::string& command) {
      {
        std::lock_guard lock(mutex);
        sent.push_back(command);
      }
      if (command == "dcnt") return Answer{{c.count + " OK\r\n"}};
      if (command == "upld 0 0") return Answer{{header + Block('1') + Block('2')}};
      return Answer{{std::string(kErrorReply) + "\r\n"}};
    });
    TempFolder folder;
    DeviceState state;
    std::atomic<bool> stop{false};
    testing::ScriptedPrompt prompt;
    CommandContext context{*link.transport, state, stop, prompt, folder.path()};
    context.request = {c.request};
    EXPECT_EQ(RunRequestSteps(context), c.status) << c.count;
    std::lock_guard lock(mutex);
    EXPECT_EQ(sent, c.sent) << c.count;
    if (c.sent.size() == 1) {
      EXPECT_EQ(context.outcome.failure, FailureReason::ReplyTooLong);
      EXPECT_EQ(context.outcome.failedCommand, "upld " + c.count + (c.request == RequestKind::CopyAll ? " 0" : " 1"));
    }
  }
}

// Stands in for the window: notes the batches of records it is asked to store.
class BatchNotingWindow : public DeviceWindowRequests {
 public:
  struct Batch {
    size_t before, total, records;
    bool operator==(const Batch&) const = default;
  };
  StoreReport StoreReceivedRecords(const std::vector<SampleRecord>& records, SampleFolder,
                                   StoreBatch batch) override {
    batches.push_back({batch.before, batch.total, records.size()});
    StoreReport report;
    for (size_t i = 0; i < records.size(); ++i) {
      const std::string file = "BackUp/Sample" + std::to_string(batch.before + i + 1) + ".csv";
      if (failing.count(batch.before + i)) {
        report.unstored.push_back({file, ENOSPC, i});
      } else {
        report.stored.push_back(file);
      }
    }
    return report;
  }
  void Invalidate() override {}
  void ArmPollTimer() override {}
  std::vector<Batch> batches;
  std::set<size_t> failing;  // records of the run (0 = first) whose store fails
};

std::string UploadReply(int records) {
  std::string reply;
  for (int i = 0; i < records; ++i) reply += testing::MeasReply();
  return reply;
}

// A copy keeps its records on disk as they come and stores them a batch at a time, whatever
// the count; the spool leaves nothing in the program folder.
TEST(CopyOfTheMemory, RecordsAreStoredInBatchesFromTheSpool) {
  const std::string upload = UploadReply(130);
  CommandRun run(LinkKind::Serial, {{"dcnt", "130 OK\r\n"}, {"upld 130 0", upload}});
  CommandContext context{*run.link.transport, run.state, run.stop, run.prompt, run.folder.path()};
  BatchNotingWindow window;
  const DeviceResult result = ExecuteRequest(context, window, {RequestKind::CopyAll});
  EXPECT_EQ(result.status, kKept);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.stored.size(), 130u);
  EXPECT_EQ(window.batches, (std::vector<BatchNotingWindow::Batch>{{0, 130, 64}, {64, 130, 64},
                                                                  {128, 130, 2}}));
  EXPECT_TRUE(std::filesystem::is_empty(run.folder.path()));
  EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{device_text::kCopyDone});
}

// Records a copy or move could not store are kept, alone, in a named file of the program folder,
// and the operator's message says where; the stored ones are not kept a second time.
TEST(CopyOfTheMemory, RecordsThatCannotBeStoredAreKeptInANamedFile) {
  for (const RequestKind kind : {RequestKind::CopyAll, RequestKind::MoveAll}) {
    const std::string upload = kind == RequestKind::CopyAll ? "upld 70 0" : "upld 70 1";
    CommandRun run(LinkKind::Serial, {{"dcnt", "70 OK\r\n"}, {upload, UploadReply(70)}});
    CommandContext context{*run.link.transport, run.state, run.stop, run.prompt, run.folder.path()};
    BatchNotingWindow window;
    window.failing = {3, 65};  // one in each batch
    const DeviceResult result = ExecuteRequest(context, window, {kind});
    EXPECT_EQ(result.status, kKept) << upload;
    EXPECT_EQ(result.failure, FailureReason::FileNotWritten) << upload;
    EXPECT_EQ(result.stored.size(), 68u) << upload;
    ASSERT_EQ(result.unstored.size(), 2u) << upload;
    EXPECT_EQ(result.unstored[1].place, 65u) << upload;
    ASSERT_EQ(result.kept.error, 0) << upload;
    EXPECT_EQ(result.kept.count, 2u) << upload;
    EXPECT_EQ(FindKeptRecordFiles(run.folder.path()), std::vector<std::filesystem::path>{result.kept.file}) << upload;
    EXPECT_EQ(CountKeptRecords({result.kept.file}), 2u) << upload;
    EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{UnstoredSamplesText(device_text::kStoreFailed, result.unstored) +
                                                           "\n\n" + KeptRecordsText(result.kept)})
        << upload;
  }
}

// An upload with a garbled record ends at that record; one whose records cannot be kept on
// disk ends at its first. Neither stores anything or announces a copy or move. A move's records
// that came whole before stay kept (the instrument may have erased them), and the operator is
// told where; a copy's are dropped (the instrument still has them).
TEST(CopyOfTheMemory, UploadThatIsNotKeptWholeStoresNothing) {
  std::string garbled = UploadReply(3);
  garbled[testing::MeasReply().size() + 100] = 'x';  // in a block of the second record
  struct Case {
    const char* name;
    RequestKind kind;
    std::string upload;
    bool folderMissing;
    FailureReason failure;
    size_t kept;
  } cases[] = {
      {"move, garbled second record", RequestKind::MoveAll, garbled, false, FailureReason::MalformedReply, 1},
      {"copy, garbled second record", RequestKind::CopyAll, garbled, false, FailureReason::MalformedReply, 0},
      {"move, no room for the spool", RequestKind::MoveAll, UploadReply(3), true, FailureReason::UploadNotKept, 0},
  };
  for (const Case& c : cases) {
    const std::string command = c.kind == RequestKind::MoveAll ? "upld 3 1" : "upld 3 0";
    CommandRun run(LinkKind::Tcp, {{"dcnt", "3 OK\r\n"}, {command, c.upload}});
    const std::filesystem::path program =
        c.folderMissing ? run.folder.path() / "missing" : run.folder.path();
    CommandContext context{*run.link.transport, run.state, run.stop, run.prompt, program};
    BatchNotingWindow window;
    const DeviceResult result = ExecuteRequest(context, window, {c.kind});
    EXPECT_EQ(result.status, kEnded) << c.name;
    EXPECT_EQ(result.failure, c.failure) << c.name;
    EXPECT_EQ(result.failedCommand, command) << c.name;
    EXPECT_TRUE(window.batches.empty()) << c.name;
    EXPECT_EQ(result.kept.count, c.kept) << c.name;
    const std::vector<std::filesystem::path> files = FindKeptRecordFiles(run.folder.path());
    if (c.kept == 0) {
      EXPECT_TRUE(files.empty()) << c.name;
      EXPECT_TRUE(run.prompt.Texts().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(files, std::vector<std::filesystem::path>{result.kept.file}) << c.name;
    EXPECT_EQ(CountKeptRecords(files), c.kept) << c.name;
    EXPECT_EQ(run.prompt.Texts(),
              std::vector<std::string>{std::string(device_text::kMoveCutShort) + "\n" + KeptRecordsText(result.kept)})
        << c.name;
  }
}

// A copy or move the disk cannot take is not asked for: the instrument keeps its records (a
// move would empty its memory while sending) and the link stays. One that fits is.
TEST(CopyOfTheMemory, NoUploadIsAskedForThatTheDiskCannotTake) {
  TempFolder folder;
  testing::SmallDisk small(folder.path(), "size=160k");
  if (!small.mounted()) GTEST_SKIP() << small.why();
  struct Case {
    int count;  // records of 6.4 KB in the spool and some 32 KB as sample files each
    RequestKind kind;
    FailureReason failure;
    size_t batches;
  } cases[] = {
      {10, RequestKind::MoveAll, FailureReason::NoRoomOnDisk, 0},
      {10, RequestKind::CopyAll, FailureReason::NoRoomOnDisk, 0},
      {3, RequestKind::MoveAll, FailureReason::None, 1},
  };
  for (const Case& c : cases) {
    const std::string upload =
        FormatC("upld %d %d", c.count, c.kind == RequestKind::MoveAll ? 1 : 0);
    CommandRun run(LinkKind::Tcp, {{"dcnt", std::to_string(c.count) + " OK\r\n"},
                                   {upload, UploadReply(c.count)}});
    CommandContext context{*run.link.transport, run.state, run.stop, run.prompt, small.at()};
    BatchNotingWindow window;
    const DeviceResult result = ExecuteRequest(context, window, {c.kind});
    EXPECT_EQ(result.status, kKept) << upload;
    EXPECT_EQ(result.failure, c.failure) << upload;
    EXPECT_EQ(window.batches.size(), c.batches) << upload;
    if (c.failure == FailureReason::NoRoomOnDisk) {
      EXPECT_EQ(result.failedCommand, upload);
      EXPECT_EQ(run.prompt.Texts(),
                std::vector<std::string>{FormatC(device_text::kNoRoomForDeviceData, 1ull)});
    }
  }
}

// The count after a clear: a reply that is not a count fails the clear at once (the link is
// rebuilt) and leaves the known count; it is not asked for again.
TEST(NestedCount, ReplyThatIsNotACountFailsTheClear) {
  struct Case {
    LinkKind kind;
    const char* count;
    LinkStatus status;
  } cases[] = {{LinkKind::Tcp, "0 OK\r\n", kKept},
               {LinkKind::Tcp, "0\r\n", kEnded},
               {LinkKind::Serial, "0\r\n", kEnded},
               {LinkKind::Serial, "2023/05/01 12:00:00\r\n", kEnded}};
  for (const Case& c : cases) {
    std::atomic<int> counts{0};
    ScriptedLink link(c.kind, [&](const std::string& command) {
      if (command == "mclr") return Answer{{"OK\r\n"}};
      ++counts;
      return Answer{{c.count}};
    });
    TempFolder folder;
    DeviceState state;
    state.knownCount = 7;
    std::atomic<bool> stop{false};
    testing::ScriptedPrompt prompt;
    CommandContext context{*link.transport, state, stop, prompt, folder.path()};
    context.request = {RequestKind::ClearMemory};
    EXPECT_EQ(RunRequestSteps(context), c.status) << c.count;
    EXPECT_EQ(context.outcome.ok(), c.status == kKept) << c.count;
    EXPECT_EQ(counts.load(), 1) << c.count;
    EXPECT_EQ(state.knownCount, c.status == kKept ? 0 : 7) << c.count;
    EXPECT_EQ(prompt.Texts().empty(), c.status != kKept) << c.count;  // "cleared" only when counted
  }
}

// The calibration read fails when an address timed out, was refused, or came with a byte that
// is not hexadecimal: the link is rebuilt and no tables come back (the set-up stays as it was).
// Only an instrument that answered every address with a text of another length gets the
// defaults.
TEST(CalibrationRead, LinkFaultFailsTheReadAndShortAnswersGiveTheDefaults) {
  struct Case {
    const char* name;
    LinkKind kind;
    const char* address;
    const char* answer;  // nullptr: no answer at all
    bool read;           // the read succeeded (default tables)
  } cases[] = {
      {"refused, serial", LinkKind::Serial, "fram 1 2a", "ERROR: invalid command\r\n", false},
      {"refused, tcp", LinkKind::Tcp, "fram 1 2a", "ERROR: invalid command\r\n", false},
      {"not hex, serial", LinkKind::Serial, "fram 1 3", "5GOK\r\n", false},
      {"not hex, tcp", LinkKind::Tcp, "fram 1 3", "zzOK\r\n", false},
      {"timed out, serial", LinkKind::Serial, "fram 1 4", nullptr, false},
      {"no marker, serial", LinkKind::Serial, "fram 1 4", "zz\r\n", false},
      {"one digit, serial", LinkKind::Serial, "fram 1 5", "5OK\r\n", true},
      {"one digit, tcp", LinkKind::Tcp, "fram 1 5", "5OK\r\n", true},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> answers;
    for (int address = 0; address < 0x60; ++address) {
      answers[FormatC("fram 1 %x", address)] = "59OK\r\n";
    }
    if (c.answer) {
      answers[c.address] = c.answer;
    } else {
      answers.erase(c.address);
    }
    CommandRun run(c.kind, answers);
    EXPECT_EQ(run.RunRequest(RequestKind::ReadCalibration) == kKept, c.read) << c.name;
    EXPECT_EQ(run.outcome.ok(), c.read) << c.name;
    ASSERT_EQ(run.outcome.calibration.has_value(), c.read) << c.name;
    if (c.read) {
      EXPECT_EQ(run.outcome.calibration->nir, DefaultNirWavelengths()) << c.name;
      EXPECT_EQ(run.outcome.calibration->vis, DefaultVisWavelengths()) << c.name;
    } else {
      EXPECT_EQ(run.outcome.failedCommand, c.address) << c.name;
    }
  }
}

TEST(ReferenceBlocks, MeasWAndMeasDFillTheDeviceReference) {
  CommandRun run(LinkKind::Serial, {{"meas w", Block('1') + Block('2')},
                                    {"meas d", Block('3') + Block('4')}});
  ASSERT_EQ(run.Run("meas w"), kKept);
  ASSERT_EQ(run.Run("meas d"), kKept);
  EXPECT_EQ(run.state.reference.nirWhite[0], 0x1111);
  EXPECT_EQ(run.state.reference.visWhite[255], 0x2222);
  EXPECT_EQ(run.state.reference.nirDark[0], 0x3333);
  EXPECT_EQ(run.state.reference.visDark[255], 0x4444);
  EXPECT_TRUE(run.prompt.Texts().empty());  // no file, no message: only "sht" writes them
}

// Replies that complete by their markers but do not have their command's shape: the command
// fails (the link is rebuilt) and nothing decoded from them is kept, written or announced.
TEST(MalformedReply, NothingDecodedFromItIsKept) {
  const std::string header = "2024/05/01 09:08:07" "6666,8000\r\n";
  const std::string garbledHeader = "BCOKBCOK09:08:07xx" "6666,8000\r\n";
  std::string shortBlock = testing::Block('1');
  shortBlock.erase(0, 1);  // 1023 digits
  const std::string goodMeas = testing::MeasReply();
  std::string measWithLetter = goodMeas;
  measWithLetter[40] = 'G';
  struct Case {
    const char* command;
    std::string reply;
  } cases[] = {
      {"meas", measWithLetter},
      {"meas", header + shortBlock + testing::Block('1') + testing::Block('1') +
                   testing::Block('1') + testing::Block('1') + testing::Block('1')},
      {"meas", goodMeas.substr(28)},  // no header: blocks only
      {"upld 0 1", garbledHeader + testing::Block('1') + testing::Block('2')},
      {"upld 0 2", header + shortBlock + testing::Block('2')},
      {"upld 0 0", "2023 OK" + testing::Block('1') + testing::Block('2')},
      {"meas w", testing::Block('1') + shortBlock},
  };
  for (LinkKind kind : {LinkKind::Serial, LinkKind::Tcp}) {
    for (const Case& c : cases) {
      CommandRun run(kind, {{c.command, c.reply}});
      run.state.reference.nirWhite.fill(5);
      run.state.reference.nirDark.fill(5);
      EXPECT_EQ(run.Run(c.command), kEnded) << c.command << " " << c.reply.substr(0, 40);
      EXPECT_TRUE(run.received.empty()) << c.command;
      EXPECT_FALSE(run.recordsReceived) << c.command;
      // Garbled markers may also leave bytes behind the reply: out of step.
      EXPECT_TRUE(run.outcome.failure == FailureReason::MalformedReply ||
                  run.outcome.failure == FailureReason::ReplyOutOfStep)
          << c.command << " " << FailureReasonText(run.outcome.failure);
      EXPECT_EQ(run.state.reference.nirWhite[0], 5) << c.command;
      EXPECT_EQ(run.state.reference.nirDark[0], 5) << c.command;
      EXPECT_FALSE(std::filesystem::exists(run.folder.path() / kWhiteReferenceFileName));
      EXPECT_FALSE(std::filesystem::exists(run.folder.path() / kDarkReferenceFileName));
    }
  }
}

// A stored reference with fewer than its two blocks (an empty slot) is well formed: the
// sequence goes on, and neither the reference file nor the device reference changes.
TEST(ShortReferenceUpload, LeavesFileAndDeviceReferenceAsTheyWere) {
  const std::string header = "2024/05/01 09:08:07" "6666,8000\r\n";
  struct Case {
    LinkKind kind;
    const char* command;
    std::string reply;
    std::string_view file;
  } cases[] = {
      {LinkKind::Serial, "upld 0 1", header + testing::Block('1'), kWhiteReferenceFileName},
      {LinkKind::Tcp, "upld 0 2", header, kDarkReferenceFileName},
  };
  for (const Case& c : cases) {
    CommandRun run(c.kind, {{c.command, c.reply}});
    const std::filesystem::path file = run.folder.path() / c.file;
    { std::ofstream(file) << "previous"; }
    run.state.reference.nirWhite.fill(5);
    run.state.reference.visDark.fill(6);
    EXPECT_EQ(run.Run(c.command), kKept) << c.command;
    EXPECT_EQ(run.state.reference.nirWhite[0], 5) << c.command;
    EXPECT_EQ(run.state.reference.visDark[0], 6) << c.command;
    EXPECT_TRUE(run.outcome.ok()) << c.command;
    EXPECT_TRUE(run.outcome.written.empty()) << c.command;
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "previous") << c.command;
  }
}

}  // namespace
}  // namespace orvane
