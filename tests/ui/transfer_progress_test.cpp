// A copy of the instrument's memory in the window, over a pseudo-terminal to orvane-sim: the
// progress bar (the bytes received, then the records stored, each rising to its end, hidden
// afterwards), and the shown sample, which the records stored into BackUp leave alone.
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "device/command_engine.h"
#include "tests/ui/main_window_fixture.h"

namespace orvane::testing {
namespace {

using TransferProgressTest = MainWindowTest;

TEST_F(TransferProgressTest, CopyShowsBytesThenRecordsAndHidesTheBarAtTheEnd) {
  TempFolder simFolder;
  SimProcess sim(simFolder.path(), {"--records", "4"});
  ASSERT_TRUE(sim.ready());
  app.connectionType = 0;
  app.comPort = sim.linkPath();
  MainWindow& w = OpenWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, 30000));

  std::vector<std::pair<std::string, int>> steps;  // the bar's text pattern and value
  QProgressBar* bar = w.transferProgress();
  QObject::connect(bar, &QProgressBar::valueChanged,
                   [&](int value) { steps.emplace_back(bar->format().left(2).toStdString(), value); });
  qobject_cast<QPushButton*>(w.Control(WindowControl::CopyDeviceData))->click();
  auto done = [&] {
    const std::vector<std::string> shown = prompt.Texts();
    return std::find(shown.begin(), shown.end(), device_text::kCopyDone) != shown.end();
  };
  ASSERT_TRUE(QTest::qWaitFor(done, 30000));
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(bar->format().toStdString(), "保存 4 / 4 件");

  // Bytes ("受信") to the end, then records ("保存") to the end, each only rising.
  ASSERT_GE(steps.size(), 2u);
  const std::string receiving = "受信", storing = "保存";
  size_t i = 0;
  for (; i < steps.size() && steps[i].first == receiving; ++i) {
    if (i > 0) {
      EXPECT_GE(steps[i].second, steps[i - 1].second) << i;
    }
  }
  ASSERT_GT(i, 0u);
  EXPECT_EQ(steps[i - 1].second, 1000);
  EXPECT_EQ(steps.size() - i, 4u);  // a step per record stored
  for (size_t k = i; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].first, storing) << k;
    if (k > i) {
      EXPECT_GT(steps[k].second, steps[k - 1].second) << k;
    }
  }
  EXPECT_EQ(steps.back().second, 1000);
}

// The chart and the result fields show the DataBase sample selected before the copy, not the
// last record stored into BackUp.
TEST_F(TransferProgressTest, CopyIntoBackUpLeavesTheChartAndTheResultFieldsAsTheyWere) {
  WriteDataBase({MakeSample("Sample1", 1)});
  TempFolder simFolder;
  SimProcess sim(simFolder.path(), {"--records", "3"});
  ASSERT_TRUE(sim.ready());
  app.connectionType = 0;
  app.comPort = sim.linkPath();
  MainWindow& w = OpenWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, 30000));
  const QRect chart(kChartArea.left, kChartArea.top, kChartArea.right - kChartArea.left,
                    kChartArea.bottom - kChartArea.top);
  const QImage chartBefore = w.grab(chart).toImage();
  const QString xBefore = qobject_cast<QLineEdit*>(w.Control(WindowControl::X))->text();
  ASSERT_FALSE(xBefore.isEmpty());

  qobject_cast<QPushButton*>(w.Control(WindowControl::CopyDeviceData))->click();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::vector<std::string> shown = prompt.Texts();
        return std::find(shown.begin(), shown.end(), device_text::kCopyDone) != shown.end();
      },
      30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.busy(); }, 30000));
  EXPECT_EQ(w.session().workspace().backUpCount(), 3u);
  EXPECT_EQ(w.currentSample().name, "Sample1");
  EXPECT_EQ(qobject_cast<QLineEdit*>(w.Control(WindowControl::X))->text(), xBefore);
  EXPECT_TRUE(w.grab(chart).toImage() == chartBefore);
}

}  // namespace
}  // namespace orvane::testing
