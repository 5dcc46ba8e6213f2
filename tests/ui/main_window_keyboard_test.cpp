// The main window from the keyboard alone: Tab reaches every control in reading order and
// passes through the sample list; the shortcuts do what their buttons do.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTableView>

#include "tests/ui/main_window_fixture.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

class MainWindowKeyboardTest : public MainWindowTest {
 protected:
  MainWindow& OpenActiveWindow() {
    WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2)});
    MainWindow& w = OpenWindow();
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }

  // The window's control that holds the focus (a combo box for its edit field).
  static QWidget* FocusedControl(MainWindow& w) {
    QWidget* focus = QApplication::focusWidget();
    while (focus && focus->parentWidget() != &w) focus = focus->parentWidget();
    return focus;
  }
};

TEST_F(MainWindowKeyboardTest, TabWalksEveryControlInReadingOrderThroughTheList) {
  MainWindow& w = OpenActiveWindow();
  // Every control available, as while the link is up.
  for (size_t i = 0; i < kWindowControlNames.size(); ++i) w.Control(static_cast<WindowControl>(i))->setEnabled(true);
  const std::vector<std::string> expected = {
      "minimisePicture", "closePicture", "whitePicture", "darkPicture", "measurePicture", "interval",
      "autoMeasure", "exitPicture", "temperature", "humidity", "whiteSaveAs", "darkSaveAs", "sampleList",
      "selectAllPicture", "exportPicture", "deletePicture", "x", "y", "z", "lStar", "aStar", "bStar", "red",
      "green", "blue", "waveMin", "waveMax", "vertMin", "vertMax", "zoom", "customReference",
      "resetReferences", "chooseWhite", "whitePath", "chooseDark", "darkPath", "copyDeviceData",
      "moveDeviceData", "clearDeviceMemory", "comparePath", "chooseCompare", "setClock", "showCompare"};
  ASSERT_EQ(WindowControlName(WindowControl::MinimisePicture), expected.front());
  w.Control(WindowControl::MinimisePicture)->setFocus(Qt::TabFocusReason);
  std::vector<std::string> walked;
  for (size_t step = 0; step < 2 * expected.size(); ++step) {
    QWidget* control = FocusedControl(w);
    ASSERT_NE(control, nullptr) << "after " << walked.size() << " steps";
    if (!walked.empty() && control->objectName().toStdString() == walked.front()) break;
    walked.push_back(control->objectName().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(walked, expected);
}

TEST_F(MainWindowKeyboardTest, PictureButtonsTakeTheFocusAndClickOnSpace) {
  MainWindow& w = OpenActiveWindow();
  QWidget* selectAll = w.Control(WindowControl::SelectAllPicture);
  const QImage unfocused = selectAll->grab().toImage();
  selectAll->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(selectAll->hasFocus());
  EXPECT_NE(selectAll->grab().toImage(), unfocused);  // the focus is seen
  QTest::keyClick(selectAll, Qt::Key_Space);
  EXPECT_TRUE(w.sampleList()->IsRowChecked(0));
  EXPECT_TRUE(w.sampleList()->IsRowChecked(1));
}

TEST_F(MainWindowKeyboardTest, ShortcutsDoWhatTheirControlsDo) {
  MainWindow& w = OpenActiveWindow();
  SampleList* list = w.sampleList();
  list->SetRowChecked(0, true);
  list->SelectRow(1);
  list->setFocus();

  // Delete asks the usual question about the checked samples (answered No: nothing goes).
  prompt.Script({PromptAnswer::No, PromptAnswer::Cancel});
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(prompt.Texts().size(), 1u);
  EXPECT_EQ(list->rowCount(), 2);

  // Ctrl+E opens the export of the checked samples.
  int exportsAsked = 0;
  w.SetExportDialogRunner([&](bool) -> std::optional<ExportSettings> {
    ++exportsAsked;
    return std::nullopt;
  });
  QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(exportsAsked, 1);

  // F2 opens the name editor of the selected row.
  QTest::keyClick(list, Qt::Key_F2);
  EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  EXPECT_TRUE(list->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

  // Enter in a range field applies the ranges as 拡大/縮小 does.
  auto* waveMax = qobject_cast<QComboBox*>(w.Control(WindowControl::WaveMax));
  waveMax->setFocus();
  waveMax->setEditText(QStringLiteral("800"));
  QTest::keyClick(waveMax->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(w.range().waveMax, 800);

  // In an edit field Delete stays a key of the field.
  const size_t asked = prompt.Texts().size();
  waveMax->lineEdit()->setCursorPosition(0);
  QTest::keyClick(waveMax->lineEdit(), Qt::Key_Delete);
  EXPECT_EQ(waveMax->currentText().toStdString(), "00");
  EXPECT_EQ(prompt.Texts().size(), asked);
}

TEST_F(MainWindowKeyboardTest, ButtonTooltipsNameTheirShortcuts) {
  MainWindow& w = OpenActiveWindow();
  const std::pair<WindowControl, const char*> kCases[] = {{WindowControl::MeasurePicture, "F5"},
                                                          {WindowControl::DeletePicture, "Delete"},
                                                          {WindowControl::ExportPicture, "Ctrl+E"},
                                                          {WindowControl::SampleList, "F2"}};
  for (const auto& [control, keys] : kCases) {
    EXPECT_TRUE(w.Control(control)->toolTip().contains(QString::fromLatin1(keys))) << control;
  }
}

}  // namespace
}  // namespace orvane::testing
