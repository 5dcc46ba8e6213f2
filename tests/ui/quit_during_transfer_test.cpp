// Ending the program while a move of the instrument's memory runs, over a pseudo-terminal to
// orvane-sim sending its records slowly: the operator is asked first (No by default, and No
// keeps the move going); ending anyway stores every record received so far into BackUp, or, where
// the disk takes none, keeps them in a named file the next start stores.
#include <QProgressBar>
#include <QPushButton>

#include "device/command_engine.h"
#include "device/kept_records.h"
#include "store/sample_folders.h"
#include "tests/common/write_fault.h"
#include "tests/ui/main_window_fixture.h"

namespace orvane::testing {
namespace {

constexpr int kGuardMs = 30000;
constexpr int kRecords = 8;
constexpr int kRecordReplyBytes = 6198;  // a header and six blocks

using QuitDuringTransferTest = MainWindowTest;

struct QuitDuringMove : QuitDuringTransferTest {
  TempFolder simFolder;
  std::unique_ptr<SimProcess> sim;

  // A window over a pseudo-terminal to orvane-sim, moving its memory slowly, with at least two
  // records received.
  MainWindow& MoveUnderWay() {
    sim = std::make_unique<SimProcess>(simFolder.path(), std::vector<std::string>{"--records", std::to_string(kRecords)});
    EXPECT_TRUE(sim->ready());
    app.connectionType = 0;
    app.comPort = sim->linkPath();
    MainWindow& w = OpenWindow();
    w.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, kGuardMs));
    // About 0.3 s a record from now on.
    EXPECT_EQ(sim->Control("slow 2000 100").rfind("ok", 0), 0u);
    EXPECT_EQ(sim->Control("fault upld slow").rfind("ok", 0), 0u);

    qobject_cast<QPushButton*>(w.Control(WindowControl::MoveDeviceData))->click();
    QProgressBar* bar = w.transferProgress();
    const int twoRecords = 2 * kRecordReplyBytes * 1000 / (kRecords * static_cast<int>(kUploadBytesPerRecord)) + 1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->value() >= twoRecords; }, kGuardMs));
    prompt.ClearShown();
    return w;
  }
};

TEST_F(QuitDuringMove, QuitAsksFirstAndStoresTheRecordsReceived) {
  MainWindow& w = MoveUnderWay();
  ASSERT_FALSE(HasFailure());

  prompt.Script({PromptAnswer::No});
  w.EndProgram();
  ASSERT_EQ(prompt.Texts(), std::vector<std::string>{kQuitDuringMoveQuestion});
  EXPECT_EQ(prompt.Buttons(), std::vector<PromptButtons>{PromptButtons::YesNoDefaultNo});
  EXPECT_TRUE(w.busy());
  EXPECT_FALSE(w.session().workspace().stopRequested());

  prompt.Script({PromptAnswer::Yes});
  w.EndProgram();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, kGuardMs));
  EXPECT_FALSE(w.session().workspace().running());

  // Every record kept before the stop is a sample of BackUp, listed in its index; the move was
  // not announced as complete.
  const size_t stored = w.session().workspace().backUpCount();
  EXPECT_GE(stored, 2u);
  EXPECT_LT(stored, static_cast<size_t>(kRecords));
  const std::filesystem::path backUp = SampleFolderPath(folder.path(), SampleFolder::BackUp);
  std::string list;
  ASSERT_TRUE(ReadFileBytes(backUp / kDataListFileName, list));
  size_t listed = 0;
  for (std::string_view line : SplitLines(list)) {
    if (line.empty()) continue;
    ++listed;
    EXPECT_TRUE(std::filesystem::exists(backUp / std::string(line))) << line;
  }
  EXPECT_EQ(listed, stored);
  for (const std::string& text : prompt.Texts()) EXPECT_NE(text, device_text::kMoveDone);
  EXPECT_TRUE(FindKeptRecordFiles(folder.path()).empty());
}

// On a disk that takes no sample file the records received are kept in a named file; the
// operator is told its name before the window goes, and the next start stores them into BackUp.
TEST_F(QuitDuringMove, RecordsTheDiskCannotTakeAreKeptAndStoredAtTheNextStart) {
  MainWindow& w = MoveUnderWay();
  ASSERT_FALSE(HasFailure());
  {
    const std::filesystem::path backUp = SampleFolderPath(folder.path(), SampleFolder::BackUp);
    ScopedWriteFault full(ENOSPC, [backUp](const std::filesystem::path& target) { return target.parent_path() == backUp; });
    prompt.Script({PromptAnswer::Yes});
    w.EndProgram();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, kGuardMs));
    EXPECT_GT(full.failures(), 0);
  }
  EXPECT_EQ(w.session().workspace().backUpCount(), 0u);
  const std::vector<std::filesystem::path> kept = FindKeptRecordFiles(folder.path());
  ASSERT_EQ(kept.size(), 1u);
  const size_t received = CountKeptRecords(kept);
  EXPECT_GE(received, 2u);
  EXPECT_LT(received, static_cast<size_t>(kRecords));
  const std::vector<std::string> texts = prompt.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), KeptRecordsText({kept[0], received, 0}));
  window.reset();
  sim.reset();

  prompt.ClearShown();
  prompt.Script({PromptAnswer::Yes});
  app.connectionType = 1;  // no instrument this time
  app.port = UnusedPort();
  MainWindow& next = OpenWindow();
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{KeptRecordsQuestion(received)});
  EXPECT_EQ(next.session().workspace().backUpCount(), received);
  EXPECT_TRUE(FindKeptRecordFiles(folder.path()).empty());
}

}  // namespace
}  // namespace orvane::testing
