// Ending the program while a move of the instrument's memory runs, over a pseudo-terminal to
// orvane-sim sending its records slowly: the operator is asked first (No by default, and No
// keeps the move going); ending anyway stores every record received so far into BackUp.
#include <QProgressBar>
#include <QPushButton>

#include "device/command_engine.h"
#include "store/sample_folders.h"
#include "tests/ui/main_window_fixture.h"

namespace orvane::testing {
namespace {

constexpr int kGuardMs = 30000;
constexpr int kRecords = 8;
constexpr int kRecordReplyBytes = 6198;  // a header and six blocks

using QuitDuringTransferTest = MainWindowTest;

TEST_F(QuitDuringTransferTest, QuitAsksFirstAndStoresTheRecordsReceived) {
  TempFolder simFolder;
  SimProcess sim(simFolder.path(), {"--records", std::to_string(kRecords)});
  ASSERT_TRUE(sim.ready());
  app.connectionType = 0;
  app.comPort = sim.linkPath();
  MainWindow& w = OpenWindow();
  w.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, kGuardMs));
  // About 0.3 s a record from now on.
  ASSERT_EQ(sim.Control("slow 2000 100").rfind("ok", 0), 0u);
  ASSERT_EQ(sim.Control("fault upld slow").rfind("ok", 0), 0u);

  qobject_cast<QPushButton*>(w.Control(WindowControl::MoveDeviceData))->click();
  QProgressBar* bar = w.transferProgress();
  const int twoRecords = 2 * kRecordReplyBytes * 1000 / (kRecords * static_cast<int>(kUploadBytesPerRecord)) + 1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->value() >= twoRecords; }, kGuardMs));
  prompt.ClearShown();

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
}

}  // namespace
}  // namespace orvane::testing
