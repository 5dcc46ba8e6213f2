// What an operator met on the running program: notes in the path edits read whole, a double
// click on a name starts its in-place edit, and a device control that is disabled while it has
// the focus leaves no result field with its value selected.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QStyleOptionViewItem>

#include "foundation/ini_file.h"
#include "device/device_link.h"
#include "tests/common/sim_process.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window_controls.h"
#include "ui/picture_button.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

// True when the edit shows its whole text: with the cursor at the end (scrolled there if the
// text is wider than the edit), the first character still lies under the left edge.
bool ShowsWholeText(QLineEdit* edit) {
  edit->setCursorPosition(static_cast<int>(edit->text().size()));
  edit->grab();  // paints it, which scrolls the text to the cursor
  const int atLeft = edit->cursorPositionAt(QPoint(edit->rect().left() + 4, edit->height() / 2));
  edit->setCursorPosition(0);
  return atLeft == 0;
}

TEST_F(MainWindowTest, ComparisonNotesAreReadWhole) {
  struct Case {
    const char* iniValue;  // nullptr: no CompareDataPath.ini
    const char* note;
    bool shownWhole;
  };
  const Case cases[] = {{nullptr, "(比較先ファイルを選択)", true},
                        {"/no/such/folder/old.csv", "前回比較先データがありません", false}};
  for (const Case& c : cases) {
    std::filesystem::remove(folder.path() / "CompareDataPath.ini");
    if (c.iniValue) {
      ASSERT_EQ(WriteIniValue(folder.path() / "CompareDataPath.ini", "CompareDataPath",
                              "CompareDataPath", c.iniValue),
                0);
    }
    MainWindow& w = OpenWindow();
    w.show();
    auto* edit = ControlAs<QLineEdit>(WindowControl::ComparePath);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.note));
    if (c.shownWhole) {
      EXPECT_TRUE(ShowsWholeText(edit)) << c.note;
    } else {
      // Wider than the edit even at the smallest size: its start, and the whole as tool tip.
      EXPECT_TRUE(ShowsWholeText(edit) || edit->toolTip() == QString::fromUtf8(c.note)) << c.note;
    }
    window.reset();
  }
}

TEST_F(MainWindowTest, DoubleClickOnANameStartsItsEdit) {
  WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2)});
  MainWindow& w = OpenWindow();
  w.show();
  SampleList* list = w.sampleList();
  const QRect cell = list->visualRect(list->model()->index(1, 0));
  // Right of the check box, on the name.
  const QPoint onName(cell.right() - 10, cell.center().y());
  // The sequence a real double click sends: press, release, press, double click, release.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>()) {
      if (editor->isVisible()) return true;
    }
    return false;
  }));
}

TEST_F(MainWindowTest, ListShowsTwoDigitSampleNamesAndDatesWhole) {
  std::vector<SampleRecord> samples;
  for (int i = 1; i <= 30; ++i) samples.push_back(MakeSample("Sample" + std::to_string(60 + i), i));
  WriteDataBase(samples);
  MainWindow& w = OpenWindow();
  w.show();
  SampleList* list = w.sampleList();
  ASSERT_TRUE(list->verticalScrollBar()->isVisible());  // the narrowest the columns get
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.font = list->font();
  for (int column : {0, 1}) {
    const QModelIndex index = list->model()->index(29, column);
    const int needed = list->itemDelegateForIndex(index)->sizeHint(option, index).width();
    EXPECT_LE(needed, list->columnWidth(column)) << index.data().toString().toStdString();
  }
  EXPECT_LE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
  EXPECT_EQ(list->model()->index(29, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Sample90"));
}

TEST_F(MainWindowTest, DisablingTheFocusedDeviceControlLeavesNoFieldSelected) {
  if (!std::filesystem::exists(ORVANE_BUILD_DIR "/orvane-sim")) GTEST_SKIP() << "no orvane-sim";
  TempFolder simFolder;
  SimProcess sim(simFolder.path(), {});
  ASSERT_TRUE(sim.ready());
  app.port = sim.port();
  WriteDataBase({MakeSample("Sample1", 1)});
  MainWindow& w = OpenWindow();
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, 30000));

  QWidget* autoButton = w.Control(WindowControl::AutoMeasure);
  autoButton->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(autoButton->hasFocus());
  w.OnMeasure();  // disables the device controls while the measurement runs

  for (QLineEdit* edit : w.findChildren<QLineEdit*>()) {
    EXPECT_FALSE(edit->hasFocus() && edit->hasSelectedText()) << edit->objectName().toStdString();
  }
  w.EndProgram();
}

// An instrument that answers its identity but no calibration byte keeps the window in the
// connection sequence for minutes; meanwhile a press on the measurement picture is set aside
// and the exit picture still ends the program.
TEST_F(MainWindowTest, ExitPictureEndsTheProgramWhileTheWindowWaitsForTheWorker) {
  if (!std::filesystem::exists(ORVANE_BUILD_DIR "/orvane-sim")) GTEST_SKIP() << "no orvane-sim";
  TempFolder simFolder;
  SimProcess sim(simFolder.path(), {});
  ASSERT_TRUE(sim.ready());
  ASSERT_EQ(sim.Control("fault fram silent always"), "ok fault fram silent always");
  app.port = sim.port();
  MainWindow& w = OpenWindow();
  std::vector<std::string> placed;
  w.SetRequestObserver([&](const DeviceRequest& r) { placed.emplace_back(PlanFor(r.kind).command); });
  w.show();

  // Runs inside the window's wait: the link is up and the sequence is reading the calibration.
  bool clicked = false;
  QTimer clicker;
  clicker.setInterval(20);
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    if (clicked || !w.connected() || !w.busy()) return;
    clicked = true;
    QTest::mouseClick(w.Control(WindowControl::MeasurePicture), Qt::LeftButton);
    QTest::mouseClick(w.Control(WindowControl::ExitPicture), Qt::LeftButton);
  });
  clicker.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return clicked && !w.isVisible(); }, 60000));
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(w.connectionSequencesRun(), 0);
  EXPECT_FALSE(w.session().workspace().running());
  EXPECT_EQ(std::count(placed.begin(), placed.end(), "meas"), 0);
}

}  // namespace
}  // namespace orvane::testing
