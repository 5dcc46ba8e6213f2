// The layout of the main window and its dialogs as the operator sees it: no text runs into
// another text or another control, every text fits its control, none is smaller than the
// smallest readable size, and the captions of one button row share one font. The same tests
// run a second time at QT_SCALE_FACTOR=2 (see tests.cmake).
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "tests/ui/layout_checks.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/artwork.h"
#include "ui/caption_font.h"
#include "ui/connection_dialog.h"
#include "ui/dialog_units.h"
#include "ui/difference_display.h"
#include "ui/export_dialog.h"
#include "ui/program_translation.h"

namespace orvane::testing {
namespace {

class WindowLayoutTest : public MainWindowTest {
 protected:
  // The window with every text it can show: a comparison sample shown (the colour
  // differences at their widest) and the progress bar of a copy.
  MainWindow& OpenWithEverythingShown() {
    const std::vector<std::string> names = WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2)});
    MainWindow& w = OpenWindow();
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.ShowSample(1);
    dialogs.openAnswer = DataBase() / names[0];
    ControlAs<QPushButton>(WindowControl::ChooseCompare)->click();
    ControlAs<QCheckBox>(WindowControl::ShowCompare)->click();
    w.transferProgress()->show();
    w.findChild<QLabel*>(QStringLiteral("statusLine"))->hide();  // as the bar takes its place
    for (QLabel* value : w.differenceControls().values) value->setText(QStringLiteral("-88.88"));
    w.differenceControls().verdict->setText(QStringLiteral("不合格"));
    return w;
  }
};

TEST_F(WindowLayoutTest, LayoutMainWindowTextsFitAndKeepClearOfEachOther) {
  MainWindow& w = OpenWithEverythingShown();
  EXPECT_EQ(Joined(LayoutFaults(&w)), "");
}

// In English the window, its pictures and its dialogs show no Japanese text and keep the
// layout's rules.
TEST_F(WindowLayoutTest, LayoutInEnglishEveryTextIsEnglishAndFits) {
#ifndef ORVANE_WITH_ENGLISH
  GTEST_SKIP() << "built without Qt's Linguist tools: no English texts";
#endif
  const std::unique_ptr<QTranslator> english = InstallProgramTranslation(QStringLiteral("en"));
  ASSERT_NE(english, nullptr);
  MainWindow& w = OpenWithEverythingShown();
  w.differenceControls().verdict->setText(Translated(kFailText));
  EXPECT_EQ(Joined(LayoutFaults(&w)), "");
  for (const QString& text : ShownTexts(&w)) EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
  for (const PictureButtonInfo& info : PictureButtonTable()) {
    EXPECT_FALSE(HasJapanese(Translated(info.caption))) << info.caption;
  }
  ScriptedPrompt dialogPrompt;
  ExportDialog exportDialog(false, dialogPrompt);
  ConnectionDialog connection(app, {"/dev/ttyUSB0"}, &dialogPrompt);
  for (QDialog* dialog : std::initializer_list<QDialog*>{&exportDialog, &connection}) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(Joined(LayoutFaults(dialog)), "") << dialog->windowTitle().toStdString();
    EXPECT_FALSE(HasJapanese(dialog->windowTitle())) << dialog->windowTitle().toStdString();
    for (const QString& text : ShownTexts(dialog)) EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
  }
}

// The dialogs take the desktop's font: the tests' own, and the taller lines of the Japanese
// font a Japanese desktop gives them (where a frame's title needs more room above its line).
TEST(WindowLayout, LayoutDialogTextsFitAndKeepClearOfEachOther) {
  std::vector<std::pair<const char*, std::optional<QFont>>> fonts = {{"the tests' font", std::nullopt}};
  if (std::optional<QFont> japanese = JapaneseDesktopFont()) fonts.emplace_back("a Japanese desktop's font", japanese);
  for (const auto& [name, font] : fonts) {
    SCOPED_TRACE(name);
    ScopedApplicationFont desktop(font);
    ScriptedPrompt prompt;
    ExportDialog exportDialog(false, prompt);
    AppContext context;
    ConnectionDialog connection(context, {"/dev/ttyUSB0"}, &prompt);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&exportDialog, &connection}) {
      dialog->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      EXPECT_EQ(Joined(LayoutFaults(dialog)), "") << dialog->windowTitle().toStdString();
    }
  }
}

// A list longer than its view, scrolled to its end as after every stored sample: its top row
// is seen whole below the header, and so is the newest row at the bottom.
TEST_F(WindowLayoutTest, LayoutListScrolledToItsEndShowsWholeRows) {
  std::vector<SampleRecord> samples;
  for (int i = 1; i <= 40; ++i) samples.push_back(MakeSample("Sample" + std::to_string(i), i));
  WriteDataBase(samples);
  MainWindow& w = OpenWindow();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* list = w.findChild<SampleList*>();
  ASSERT_NE(list, nullptr);
  list->SelectRow(39);
  list->scrollToBottom();
  ASSERT_GT(list->rowAt(0), 0) << "the list is scrolled";
  EXPECT_EQ(RowUnderHeader(list), std::nullopt);
  EXPECT_LE(list->rowViewportPosition(39) + list->rowHeight(39), list->viewport()->height());
}

// The captions drawn into the pictures (the picture buttons, the link status, the list's label)
// are as readable as the window's texts and fit their pictures.
TEST_F(WindowLayoutTest, LayoutPictureCaptionsAreReadableAndFit) {
  MainWindow& w = OpenWindow();
  std::vector<std::pair<QString, QSize>> captions = {
      {QStringLiteral("接続中"), w.Control(WindowControl::StatusPicture)->size()},
      {QStringLiteral("未接続"), w.Control(WindowControl::StatusPicture)->size()},
      {QStringLiteral("測定結果一覧"), DialogRect(398, 67, 51, 11).size()}};
  for (const PictureButtonInfo& info : PictureButtonTable()) {
    QWidget* button = w.findChild<QWidget*>(QString::fromLatin1(info.objectName));
    ASSERT_NE(button, nullptr) << info.objectName;
    if (*info.caption != 0) captions.emplace_back(QString::fromUtf8(info.caption), button->size());
  }
  for (const auto& [caption, size] : captions) {
    const QFont font = PictureCaptionFont(caption, size);
    EXPECT_GE(QFontInfo(font).pixelSize(), kSmallestTextPixels) << caption.toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(caption), size.width() - 6) << caption.toStdString();
  }
}

}  // namespace
}  // namespace orvane::testing
