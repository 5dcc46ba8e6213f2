// The window's core without a window: a Session over orvane-sim on 127.0.0.1, its news drained
// by the test as a window's event loop would. Requests placed while one runs wait in order,
// the connection sequence runs step by step, the poll is armed when the slot falls idle, and a
// copy into BackUp leaves the shown sample alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/crossing_prompt.h"
#include "core/session.h"
#include "device/command_engine.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/sim_process.h"
#include "tests/common/temp_folder.h"

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;

// Posts kept until the test drains them on its own thread.
class TestQueue : public OwnerQueue {
 public:
  void Post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  void Drain() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

class RecordingView : public SessionView {
 public:
  void RequestPlaced(const DeviceRequest& request) override { placed.push_back(request.kind); }
  void SampleStored(int row) override { storedRows.push_back(row); }
  void ArmTimer(SessionTimer timer, std::chrono::milliseconds) override { (timer == SessionTimer::Poll ? poll : autoMeasure) = true; }
  void StopTimer(SessionTimer timer) override { (timer == SessionTimer::Poll ? poll : autoMeasure) = false; }
  std::vector<RequestKind> placed;
  std::vector<int> storedRows;
  bool poll = false;
  bool autoMeasure = false;
};

class SessionTest : public ::testing::Test {
 protected:
  void Open(std::vector<std::string> simOptions, int connectionType) {
    sim = std::make_unique<SimProcess>(simFolder.path(), simOptions);
    ASSERT_TRUE(sim->ready());
    session = std::make_unique<Session>(folder.path(), folder.path() / "config", queue, *ownerPrompt, view);
    session->LoadSpectralSetup();
    LinkTarget target;
    target.connectionType = connectionType;
    target.address = "127.0.0.1";
    target.port = sim->port();
    target.serialDevice = sim->linkPath();
    session->Connect(target);
    session->LoadLibraryAndDisplay();
    ASSERT_TRUE(RunUntil([&] { return session->connectionSequencesRun() == 1; }));
  }
  // Drains the posts as an event loop would until done holds.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      queue.Drain();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  TempFolder folder;
  TempFolder simFolder;
  std::unique_ptr<SimProcess> sim;
  TestQueue queue;
  ScriptedPrompt prompt;
  OperatorPrompt* ownerPrompt = &prompt;
  RecordingView view;
  std::unique_ptr<Session> session;
};

TEST_F(SessionTest, RequestsPlacedWhileOneRunsFollowInOrderAndThePollComesBack) {
  Open({"--meas-delay", "50"}, 1);
  EXPECT_EQ(view.placed, (std::vector<RequestKind>{RequestKind::ReadCalibration, RequestKind::TakeWhite,
                                                    RequestKind::TakeDark, RequestKind::ReadCount}));
  EXPECT_TRUE(view.poll);
  EXPECT_TRUE(session->Allows(RequestKind::Measure));
  EXPECT_FALSE(session->Allows(RequestKind::CopyAll));  // over serial only

  view.placed.clear();
  session->Place({RequestKind::Measure});
  session->Place({RequestKind::MeasureWhite});
  session->Place({RequestKind::Measure});
  EXPECT_TRUE(session->busy());
  EXPECT_FALSE(session->Allows(RequestKind::Measure));
  EXPECT_FALSE(view.poll);
  ASSERT_TRUE(RunUntil([&] { return !session->busy(); }));
  EXPECT_EQ(view.placed, (std::vector<RequestKind>{RequestKind::Measure, RequestKind::MeasureWhite, RequestKind::Measure}));
  EXPECT_EQ(view.storedRows, (std::vector<int>{0, 1}));
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{device_text::kWhiteMeasured});
  EXPECT_EQ(session->sampleCount(), 2u);
  // The last stored sample is shown.
  ASSERT_TRUE(session->display().sampleShown());
  EXPECT_EQ(session->display().shownSample().name, "Sample2");
  EXPECT_TRUE(view.poll);
  EXPECT_EQ(session->deviceCount(), 0);
}

TEST_F(SessionTest, ACopyIntoBackUpLeavesTheShownSampleAsItWas) {
  Open({"--records", "3", "--meas-delay", "0"}, 0);
  session->Place({RequestKind::Measure});
  ASSERT_TRUE(RunUntil([&] { return !session->busy(); }));
  const SampleRecord shown = session->display().shownSample();
  ASSERT_EQ(shown.name, "Sample1");

  ASSERT_TRUE(session->Allows(RequestKind::CopyAll));
  session->Place({RequestKind::CopyAll});
  ASSERT_TRUE(RunUntil([&] { return !session->busy(); }));
  EXPECT_EQ(session->workspace().backUpCount(), 3u);
  EXPECT_EQ(view.storedRows, (std::vector<int>{0, -1, -1, -1}));
  EXPECT_EQ(session->display().shownSample().name, shown.name);
  EXPECT_EQ(session->display().shownSample().dateTime, shown.dateTime);
  EXPECT_EQ(session->display().shownSample().vis.signal, shown.vis.signal);
}

// True once the worker has written the sample's file ("<date-time>_<name>.csv" in the folder),
// which it does under the library's lock: a dialog of the owner that held the lock would wait
// the ten seconds in vain.
struct AwaitedSample {
  std::filesystem::path folder;
  std::string name;
};
bool SampleFileWritten(const AwaitedSample& sample) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(sample.folder, ec))
    if (entry.path().filename().string().ends_with("_" + sample.name + ".csv")) return true;
  return false;
}
bool AwaitFile(const AwaitedSample& sample) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!SampleFileWritten(sample) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  return SampleFileWritten(sample);
}

// Answers (the delete's question, a message) only once the worker has stored the measurement on
// its way.
class StoreWaitingPrompt : public OperatorPrompt {
 public:
  PromptAnswer Ask(std::string_view, PromptButtons) override {
    storedMeanwhile = AwaitFile(awaited);
    return PromptAnswer::No;
  }
  AwaitedSample awaited;
  bool storedMeanwhile = false;
};

// While the operator is asked to confirm a delete, the worker still stores what it measured.
TEST_F(SessionTest, TheDeleteQuestionDoesNotHoldUpTheWorkersStore) {
  StoreWaitingPrompt asking;
  ownerPrompt = &asking;
  Open({"--meas-delay", "300"}, 1);
  asking.awaited = {folder.path() / "DataBase", "Sample2"};
  session->Place({RequestKind::Measure});
  ASSERT_TRUE(RunUntil([&] { return !session->busy(); }));
  session->SetChecked(0, true);
  session->Place({RequestKind::Measure});
  session->DeleteChecked();
  EXPECT_TRUE(asking.storedMeanwhile);
  EXPECT_EQ(session->sampleCount(), 2u);  // answered No: nothing deleted
  ASSERT_TRUE(RunUntil([&] { return !session->busy(); }));
}

// The export's format dialog stays open until the worker has stored the measurement on its way,
// then asks for a Lab list.
class StoreWaitingExportUi : public ExportUi {
 public:
  explicit StoreWaitingExportUi(std::filesystem::path file) : file_(std::move(file)) {}
  std::optional<ExportSettings> ChooseExportSettings(bool) override {
    storedMeanwhile = AwaitFile(awaited);
    return ExportSettings{ExportFormat::LabList, false};
  }
  std::optional<std::filesystem::path> ChooseExportFile() override { return file_; }
  void OpenFolder(const std::filesystem::path&) override {}
  AwaitedSample awaited;
  bool storedMeanwhile = false;

 private:
  std::filesystem::path file_;
};

// While the operator chooses in the export dialog or reads a rename's refusal, the worker still
// stores what it measured; the export writes the samples checked when it began.
TEST_F(SessionTest, TheExportDialogAndARenameMessageDoNotHoldUpTheWorkersStore) {
  StoreWaitingPrompt reading;
  ownerPrompt = &reading;
  Open({"--meas-delay", "300"}, 1);
  session->Place({RequestKind::Measure});
  ASSERT_TRUE(RunUntil([&] { return !session->busy(); }));
  session->SetChecked(0, true);

  StoreWaitingExportUi ui(folder.path() / "lab.csv");
  ui.awaited = {folder.path() / "DataBase", "Sample2"};
  session->Place({RequestKind::Measure});
  EXPECT_EQ(session->ExportChecked(ui), ExportOutcome::Written);
  EXPECT_TRUE(ui.storedMeanwhile);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "lab.csv"));
  ASSERT_TRUE(RunUntil([&] { return !session->busy(); }));

  session->Place({RequestKind::Measure});
  reading.awaited = {folder.path() / "DataBase", "Sample3"};
  session->Rename(0, "a/b");  // refused: the message is shown while the worker stores
  EXPECT_TRUE(reading.storedMeanwhile);
  EXPECT_EQ(session->LabelOf(0).name, "Sample1");
  EXPECT_EQ(session->sampleCount(), 3u);
  ASSERT_TRUE(RunUntil([&] { return !session->busy(); }));
}

// A question of the worker waits for the owner's answer, and a stop request ends the wait when
// nobody will answer (the program is ending).
TEST(CrossingPromptTest, TheWorkerWaitsForTheOwnersAnswerUntilAStop) {
  TestQueue queue;
  ScriptedPrompt owner;
  owner.Script({PromptAnswer::Ok});
  std::atomic<bool> stop{false};
  CrossingPrompt crossing(queue, owner, stop);
  std::atomic<int> answered{0};
  PromptAnswer answer = PromptAnswer::Cancel;
  std::thread worker([&] {
    answer = crossing.Ask("question", PromptButtons::OkCancel);
    answered = 1;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(answered.load(), 0);  // nothing is answered until the owner's thread asks
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    queue.Drain();
    std::this_thread::sleep_for(1ms);
  }
  worker.join();
  EXPECT_EQ(answer, PromptAnswer::Ok);
  EXPECT_EQ(owner.Texts(), std::vector<std::string>{"question"});

  PromptAnswer unanswered = PromptAnswer::Yes;
  std::thread ending([&] { unanswered = crossing.Ask("left", PromptButtons::YesNo); });
  stop = true;
  ending.join();  // within the stop check, without the queue drained
  EXPECT_EQ(unanswered, PromptAnswer::No);
}

}  // namespace
}  // namespace orvane::testing
