// Quality control in a session against orvane-sim over TCP on 127.0.0.1: samples measured while
// a standard is active are judged and recorded, none without one; the list's rename and delete
// carry the evaluations along, and a new session (a restart) shows them.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "core/session.h"
#include "store/sample_file.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/sim_process.h"
#include "tests/common/temp_folder.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

// Bounds one RunUntil call rather than a whole test, and only a failing wait uses it up. The time
// is checked between tasks, so a task that blocks is not cut short.
constexpr auto kWait = std::chrono::seconds(20);

// The owner's thread is the test's: tasks wait in the queue until the test runs them.
class TestQueue : public OwnerQueue {
 public:
  void Post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Runs the queued tasks until done() holds or the time is up.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // The condition is tested before each task, so once it holds the tasks still queued stay there
    // for the next call.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::function<void()> task;
      {
        // The lock covers only taking the task out. Running it under the lock would deadlock as
        // soon as the task posts another one, since the mutex is not recursive.
        std::lock_guard lock(mutex_);
        if (!tasks_.empty()) {
          task = std::move(tasks_.front());
          tasks_.pop_front();
        }
      }
      if (task) {
        task();
      } else {
        // Post wakes nobody, so an empty queue is polled; this also notices a condition that comes
        // true without a task.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

struct View : SessionView {
  std::vector<int> stored;
  bool settled = false;
  void SampleStored(int row) override { stored.push_back(row); }
  // False stands both for not settled yet and for a failed connection, so a link that fails and
  // stays down shows in SetUp as a timeout.
  void LinkSettled(bool connected) override { settled = connected; }
  // Timers are swallowed: nothing a session leaves to one happens in these tests.
  void ArmTimer(SessionTimer, std::chrono::milliseconds) override {}
  void StopTimer(SessionTimer) override {}
};

struct QualitySession : ::testing::Test {
  TempFolder folder;
  TempFolder simFolder;
  std::unique_ptr<testing::SimProcess> sim;
  TestQueue queue;
  testing::ScriptedPrompt prompt;
  View view;
  // Declared last so that it is destroyed first, while the queue, prompt and view it was given
  // still exist.
  std::unique_ptr<Session> session;

  void SetUp() override {
    sim = std::make_unique<testing::SimProcess>(simFolder.path(), std::vector<std::string>{});
    ASSERT_TRUE(sim->ready());
    Start();
    LinkTarget target;
    target.connectionType = 1;
    target.address = "127.0.0.1";
    target.port = sim->port();
    target.programFolder = folder.path();
    session->Connect(target);
    ASSERT_TRUE(queue.RunUntil([&] { return view.settled && !session->busy(); })) << "not connected";
  }
  void TearDown() override {
    // A failed assertion in SetUp skips the test body but not TearDown, which can then find no
    // session.
    if (!session) return;
    session->RequestEnd();
    queue.RunUntil([&] { return session->ended(); });
  }
  // Works on the same folders each time and does not connect, so a second call acts as a restart
  // that sees only what is on disk.
  void Start() {
    session = std::make_unique<Session>(folder.path(), folder.path() / "data", queue, prompt, view);
    session->LoadSpectralSetup();
    session->LoadLibraryAndDisplay();
  }
  // One measurement stored into DataBase; its row.
  int Measure() {
    // Counting the stores tells a new one from earlier ones. On a timeout the test is marked
    // failed and the row of the previous store, if any, is returned.
    const size_t before = view.stored.size();
    session->Place({RequestKind::Measure});
    EXPECT_TRUE(queue.RunUntil([&] { return view.stored.size() > before && !session->busy(); }));
    return view.stored.empty() ? -1 : view.stored.back();
  }
  // The stored sample of a row, as its file holds it.
  std::shared_ptr<const SampleRecord> Stored(int row) {
    auto record = std::make_shared<SampleRecord>();
    const std::string file = session->workspace().FileNameOf(static_cast<size_t>(row));
    EXPECT_TRUE(ReadSampleFile(*record, folder.path() / "DataBase" / file)) << file;
    return record;
  }
  std::vector<EvaluationRecord> Of(const std::string& file) {
    std::vector<EvaluationRecord> records;
    EXPECT_TRUE(session->Quality()->database().EvaluationsOfSample(file, records).ok());
    return records;
  }
};

TEST_F(QualitySession, MeasurementsAreJudgedWhileAStandardIsActiveAndFollowTheList) {
  const int unjudged = Measure();
  ASSERT_GE(unjudged, 0);
  EXPECT_FALSE(std::filesystem::exists(QcDatabasePath(folder.path()))) << "no database until quality control is used";
  std::shared_ptr<const SampleRecord> first = Stored(unjudged);
  ASSERT_TRUE(first);
  ToleranceSet t;
  // Two conditions, the default and A with the 10 degree observer, so index 1 below checks the one
  // that is not the default.
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10}};
  ASSERT_TRUE(session->Quality()->database().AddStandard(testing::SpectrumStandard("S", EngineSpectrumOf(*first), t)).ok());
  ASSERT_TRUE(session->ActivateStandard("S").ok());
  ASSERT_NE(session->activeStandard(), nullptr);

  const int judged = Measure();
  const std::string judgedFile = session->workspace().FileNameOf(static_cast<size_t>(judged));
  std::shared_ptr<const SampleRecord> sample = Stored(judged);
  std::vector<EvaluationRecord> records = Of(judgedFile);
  ASSERT_EQ(records.size(), 1u) << judgedFile;
  EXPECT_EQ(records[0].sampleName, sample->name);
  ASSERT_EQ(records[0].result.conditions.size(), 2u);
  // Recomputing from the record and the sample's file must give exactly the recorded value,
  // without a tolerance.
  EXPECT_EQ(records[0].result.conditions[1].deltaE, RecomputeEvaluation(records[0], *sample).conditions[1].deltaE);
  // Activating a standard does not judge samples measured before it.
  EXPECT_TRUE(Of(session->workspace().FileNameOf(static_cast<size_t>(unjudged))).empty());

  session->DeactivateStandard();
  const int afterwards = Measure();
  EXPECT_TRUE(Of(session->workspace().FileNameOf(static_cast<size_t>(afterwards))).empty());

  session->Rename(judged, "Renamed");
  // Renaming keeps the row but changes the file name, which is the key evaluations are looked up
  // by; they must move from the old name to the new.
  const std::string renamedFile = session->workspace().FileNameOf(static_cast<size_t>(judged));
  ASSERT_NE(renamedFile, judgedFile);
  EXPECT_TRUE(Of(judgedFile).empty());
  ASSERT_EQ(Of(renamedFile).size(), 1u);
  EXPECT_EQ(Of(renamedFile)[0].sampleName, "Renamed");

  session->SetChecked(static_cast<size_t>(judged), true);
  session->DeleteChecked();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "DataBase" / renamedFile));

  // A restart: the evaluation is there, of a deleted sample.
  session->RequestEnd();
  ASSERT_TRUE(queue.RunUntil([&] { return session->ended(); }));
  // Start builds the new session before the assignment would destroy the old one, so without this
  // reset both would exist at once on the same folder.
  session.reset();
  Start();
  records = Of(renamedFile);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].sampleDeleted);
  EXPECT_EQ(session->activeStandard(), nullptr) << "no standard is active after a start";
}

}  // namespace
}  // namespace orvane
