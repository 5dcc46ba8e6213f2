// The main window on real widgets (offscreen): start-up state, zoom, select all, delete,
// in-place rename, the export dialog and the export's messages.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <functional>

#include "device/device_link.h"
#include "spectral/colorimetry.h"
#include "spectral/spectral_setup.h"
#include "spectral/reference_file.h"
#include "store/export.h"
#include "store/sample_edit.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/export_dialog.h"
#include "ui/main_window_controls.h"
#include "ui/picture_button.h"
#include "ui/result_display.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

// These controls report the link through isEnabled(), while the three measurement pictures stay
// out of the list because they show it through their picture. One test expects the whole list
// disabled at start; another enables it by hand to act as if the link were up.
constexpr WindowControl kDeviceControls[] = {WindowControl::WhiteSaveAs,       WindowControl::DarkSaveAs,    WindowControl::AutoMeasure,
                                   WindowControl::CopyDeviceData,    WindowControl::MoveDeviceData, WindowControl::ClearDeviceMemory,
                                   WindowControl::SetClock};

// The click lands in the middle of the widget. A failed ASSERT leaves just this helper, so the
// calling test goes on after it with the failure recorded.
void ClickPicture(MainWindow& window, WindowControl id) {
  QWidget* picture = window.Control(id);
  ASSERT_NE(picture, nullptr);
  QTest::mouseClick(picture, Qt::LeftButton);
}

TEST_F(MainWindowTest, CancellingTheConnectionDialogEndsWithoutShowingTheWindow) {
  dialogs.acceptConnection = false;
  // The window is built here directly, because the result of exec() is what the test needs. A
  // window that went on to show itself would hold exec() in its event loop, so returning at all is
  // part of what is tested.
  MainWindow dialog(app, &prompt, &dialogs);
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(dialogs.connectionAsked, 1);
  EXPECT_FALSE(dialog.isVisible());
  // A refused connection must leave no running workspace behind, in contrast to the normal start
  // in the next test.
  EXPECT_FALSE(dialog.session().workspace().running());
}

TEST_F(MainWindowTest, StartsDisconnectedWithItsInitialTexts) {
  WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2)});
  MainWindow& w = OpenWindow();
  w.show();

  EXPECT_EQ(w.windowTitle(), QStringLiteral("KELTIS@ORVANE"));
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w.size(), QSize(940, 647));
  // Equal minimum and maximum sizes mean that the operator cannot resize the window.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  // A non-empty mask gives the window a shape of its own instead of the plain rectangle.
  EXPECT_FALSE(w.mask().isEmpty());
  EXPECT_FALSE(w.connected());
  EXPECT_TRUE(w.session().workspace().running());
  for (WindowControl id : kDeviceControls) EXPECT_FALSE(w.Control(id)->isEnabled()) << id;
  for (WindowControl id : {WindowControl::WhitePicture, WindowControl::DarkPicture, WindowControl::MeasurePicture}) {
    EXPECT_EQ(ControlAs<PictureButton>(id)->shownPicture(), PictureButton::Picture::Disabled) << id;
  }
  EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::ComparePath)->text(), QStringLiteral("(比較先ファイルを選択)"));
  // The note is wider than its edit; it is shown from its beginning.
  EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::ComparePath)->cursorPosition(), 0);
  EXPECT_FALSE(w.Control(WindowControl::ShowCompare)->isEnabled());
  EXPECT_FALSE(w.Control(WindowControl::CustomReference)->isEnabled());
  EXPECT_EQ(ControlAs<QComboBox>(WindowControl::WaveMin)->currentText(), QStringLiteral("300"));
  EXPECT_EQ(ControlAs<QComboBox>(WindowControl::WaveMax)->currentText(), QStringLiteral("1100"));
  EXPECT_EQ(ControlAs<QComboBox>(WindowControl::VertMin)->currentText(), QStringLiteral("0.0"));
  EXPECT_EQ(ControlAs<QComboBox>(WindowControl::VertMax)->currentText(), QStringLiteral("1.0"));
  EXPECT_EQ(ControlAs<QComboBox>(WindowControl::WaveMin)->count(), 81);
  // The vertical choices do not start with the preselected one: entry 0 is 1.4, while the box
  // shows 1.0. Code that selects by index has to allow for this.
  EXPECT_EQ(ControlAs<QComboBox>(WindowControl::VertMax)->itemText(0), QStringLiteral("1.4"));

  // Both samples listed, the first selected and shown.
  ASSERT_EQ(w.sampleList()->rowCount(), 2);
  EXPECT_EQ(w.sampleList()->RowName(1), "Sample2");
  EXPECT_EQ(w.sampleList()->SelectedRow(), 0);
  // The list row and the shown sample are separate pieces of state, so both are checked to start
  // on the first sample.
  EXPECT_EQ(w.currentSample().name, "Sample1");
  EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::Temperature)->text(), QStringLiteral("23.50"));
  EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::Humidity)->text(), QStringLiteral("45.25"));

  // The measurement pictures take no press while the link is down.
  std::vector<std::string> placed;
  // The observer notes the command of a request at the moment it is placed, so an empty list at
  // the end shows that no press got as far as a request.
  w.SetRequestObserver([&](const DeviceRequest& r) { placed.emplace_back(PlanFor(r.kind).command); });
  for (WindowControl id : {WindowControl::WhitePicture, WindowControl::DarkPicture, WindowControl::MeasurePicture}) {
    // Press and release are sent separately so that the picture can be checked while the button is
    // held. A single click would show the state after the release and miss a pressed picture.
    QTest::mousePress(w.Control(id), Qt::LeftButton);
    EXPECT_EQ(ControlAs<PictureButton>(id)->shownPicture(), PictureButton::Picture::Disabled) << id;
    QTest::mouseRelease(w.Control(id), Qt::LeftButton);
  }
  EXPECT_TRUE(placed.empty());

  // Escape and Enter do not close the window.
  QTest::keyClick(&w, Qt::Key_Escape);
  QTest::keyClick(&w, Qt::Key_Return);
  // A QDialog by default rejects on Escape and can trigger a default button on Enter, so staying
  // visible is something the window has to see to itself.
  EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, ListOpensOnItsNewestSamplesWithTheFirstShown) {
  std::vector<SampleRecord> samples;
  // Thirty rows are meant to be more than the list can show at once, which the scroll bar check
  // below confirms.
  for (int i = 1; i <= 30; ++i) samples.push_back(MakeSample("Sample" + std::to_string(i), i));
  WriteDataBase(samples);
  MainWindow& w = OpenWindow();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The scroll range depends on the final layout, so the window is first exposed and pending
  // events are handled before the scroll bar is read.
  QCoreApplication::processEvents();
  const QScrollBar* scroll = w.sampleList()->verticalScrollBar();
  // Without a real scroll range the next check would compare 0 with 0 and pass for a list that
  // does not scroll at all.
  EXPECT_GT(scroll->maximum(), 0);
  EXPECT_EQ(scroll->value(), scroll->maximum());
  // Scroll position and selection are independent here: the view stands at the bottom while row 0
  // is selected and shown.
  EXPECT_EQ(w.sampleList()->SelectedRow(), 0);
  EXPECT_EQ(w.currentSample().name, "Sample1");
}

TEST_F(MainWindowTest, IntervalTakesDigitsOnly) {
  MainWindow& w = OpenWindow();
  w.show();
  auto* interval = ControlAs<QLineEdit>(WindowControl::Interval);
  interval->setFocus();
  // Of the nine keys, the plus, comma, space, minus, point and letter are dropped one by one,
  // which leaves 1, 5 and 2. The field filters single characters and does not reject the whole
  // entry.
  QTest::keyClicks(interval, QStringLiteral("+1,5 -.2e"));
  EXPECT_EQ(interval->text(), QStringLiteral("152"));
}

TEST_F(MainWindowTest, DraggingTheTopBandMovesTheWindow) {
  MainWindow& w = OpenWindow();
  w.move(100, 100);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The position is read back because the platform may place the window somewhere other than the
  // requested point.
  const QPoint start = w.pos();
  struct Case {
    QPoint press;
    bool moves;
  };
  // On the title bar (also on its picture), below the 25-pixel band, and on the list.
  for (const Case& c : {Case{{300, 10}, true}, Case{{300, 30}, false}, Case{{800, 300}, false}}) {
    SCOPED_TRACE(c.press.y());
    // Going back to the start keeps the cases independent; otherwise the first drag would leave
    // its offset of 40 by 30 in the later ones.
    w.move(start);
    // A real press goes to the child under the pointer, so the event is sent there. childAt()
    // gives null over bare window area, and then the window itself takes it.
    QWidget* target = w.childAt(c.press) ? w.childAt(c.press) : &w;
    // QTest positions are relative to the receiving widget, so the window point has to be mapped
    // first.
    const QPoint local = target->mapFrom(&w, c.press);
    QTest::mousePress(target, Qt::LeftButton, {}, local);
    QTest::mouseMove(target, local + QPoint(40, 30));
    QTest::mouseRelease(target, Qt::LeftButton, {}, local + QPoint(40, 30));
    // The press at y = 10 lies within the band and must shift the window by exactly (40, 30). The
    // one at y = 30 is just below it and must leave the window where it was.
    EXPECT_EQ(w.pos(), c.moves ? start + QPoint(40, 30) : start);
  }
}

TEST(ResultTextsTest, FormatsEachFieldWithItsPrecision) {
  SampleRecord sample;
  sample.x = 12.3456789f;
  sample.y = 0.5f;
  sample.z = 100.0f;
  sample.lStar = 50.0f;
  // The float nearest to 1.005 lies slightly below it, at about 1.00499999, so two decimals give
  // -1.00 and not -1.01.
  sample.aStar = -1.005f;
  sample.bStar = 3.14159f;
  sample.red = 7;
  sample.green = 255;
  sample.blue = 0;
  sample.temperature = 23.456f;
  sample.humidity = 45.0f;
  const ResultTexts texts = FormatResultTexts(sample);
  // The texts stand in the order X, Y, Z with four decimals, then L*, a*, b* with two, the three
  // colour values as whole numbers, and temperature and humidity with two decimals.
  const ResultTexts expected = {"12.3457", "0.5000", "100.0000", "50.00", "-1.00", "3.14",
                                "7",       "255",    "0",        "23.46", "45.00"};
  EXPECT_EQ(texts, expected);
}

TEST_F(MainWindowTest, ZoomAcceptsOnlyRangesWithMaximumAboveMinimum) {
  MainWindow& w = OpenWindow();
  // The inputs are texts because the boxes are editable and can hold something that is not a
  // number, as the "abc" case does.
  struct Case {
    const char *vertMin, *vertMax, *waveMin, *waveMax;
    const char* message;  // nullptr: accepted
    double expectVertMin, expectVertMax;
    int expectWaveMin, expectWaveMax;
  };
  // The cases share one window and depend on their order. The sixth sets 0.1 to 1.4 and 500 to
  // 550, which the last one must still find. There the wavelengths 400 to 700 are valid by
  // themselves but are dropped together with the refused vertical range. The large maximum is 2^32
  // + 300: cut to 32 bits it would become 300, which is not above the minimum of 300.
  const Case cases[] = {
      {"1.0", "1.0", "300", "1100", "縦軸最大値は縦軸最小値よりも大きな値を選択してください", 0.0, 1.0, 300, 1100},
      {"0.8", "0.2", "300", "1100", "縦軸最大値は縦軸最小値よりも大きな値を選択してください", 0.0, 1.0, 300, 1100},
      {"0.0", "1.0", "800", "800", "最大波長は最小波長よりも大きな値を入力してください", 0.0, 1.0, 300, 1100},
      {"0.0", "1.0", "900", "abc", "最大波長は最小波長よりも大きな値を入力してください", 0.0, 1.0, 300, 1100},
      // A maximum beyond the 32-bit range is held at its end, not wrapped below the minimum.
      {"0.0", "1.0", "300", "4294967596", nullptr, 0.0, 1.0, 300, 2147483647},
      {"0.1", "1.4", "500", "550", nullptr, 0.1, 1.4, 500, 550},
      // A refused range keeps the last accepted one.
      {"0.5", "0.5", "400", "700", "縦軸最大値は縦軸最小値よりも大きな値を選択してください", 0.1, 1.4, 500, 550},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vertMin) + " " + c.vertMax + " " + c.waveMin + " " + c.waveMax);
    // Messages add up in the prompt, so it is emptied to compare this case's message alone.
    prompt.ClearShown();
    // The text is typed in and not picked from the list, so values outside the offered entries can
    // be tried. The range is checked after the click on Zoom.
    ControlAs<QComboBox>(WindowControl::VertMin)->setEditText(QString::fromUtf8(c.vertMin));
    ControlAs<QComboBox>(WindowControl::VertMax)->setEditText(QString::fromUtf8(c.vertMax));
    ControlAs<QComboBox>(WindowControl::WaveMin)->setEditText(QString::fromUtf8(c.waveMin));
    ControlAs<QComboBox>(WindowControl::WaveMax)->setEditText(QString::fromUtf8(c.waveMax));
    ControlAs<QPushButton>(WindowControl::Zoom)->click();
    if (c.message) {
      // Comparing the whole list also proves that a refusal shows one message and no more.
      EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(prompt.Texts().empty());
    }
    // The range is checked after refusals too, where it must equal the last accepted values.
    EXPECT_DOUBLE_EQ(w.range().vertMin, c.expectVertMin);
    EXPECT_DOUBLE_EQ(w.range().vertMax, c.expectVertMax);
    EXPECT_EQ(w.range().waveMin, c.expectWaveMin);
    EXPECT_EQ(w.range().waveMax, c.expectWaveMax);
  }
}

TEST_F(MainWindowTest, EachDeviceHandlerPlacesItsRequest) {
  const std::filesystem::path chosen = folder.path() / "my reference.csv";
  // A row names an action, the operator's answer and what must follow from it. A case without a
  // request still checks that the question was asked and that nothing was placed.
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> act;
    PromptAnswer answer;           // to a question, or to the file dialog (Cancel: none chosen)
    const char* question;          // nullptr: no question
    std::optional<RequestKind> request;  // nullopt: nothing placed
    bool savesAs;                  // the request carries the chosen file
  };
  auto button = [](WindowControl id) {
    // The id is captured by value because the returned function is called long after this helper
    // has ended.
    return [id](MainWindow& w) { qobject_cast<QPushButton*>(w.Control(id))->click(); };
  };
  const char* copyQuestion = "本体メモリのデータをコピーします\nよろしいですか？";
  const char* moveQuestion =
      "本体メモリのデータを移動します\n本体メモリーのデータは消去されます\nよろしいですか？";
  const char* clearQuestion = "本体メモリのデータをすべてクリアします\nよろしいですか？";
  // The last three rows call the handlers directly, since the measurement pictures ignore a mouse
  // press while the link is down. White and dark appear twice on purpose: through the save button
  // with a chosen file, and through the picture with an empty path.
  const Case cases[] = {
      {"white save as", button(WindowControl::WhiteSaveAs), PromptAnswer::Ok, nullptr, RequestKind::MeasureWhite, true},
      {"white save as cancelled", button(WindowControl::WhiteSaveAs), PromptAnswer::Cancel, nullptr, std::nullopt, false},
      {"dark save as", button(WindowControl::DarkSaveAs), PromptAnswer::Ok, nullptr, RequestKind::MeasureDark, true},
      {"copy", button(WindowControl::CopyDeviceData), PromptAnswer::Ok, copyQuestion, RequestKind::CopyAll, false},
      {"copy cancelled", button(WindowControl::CopyDeviceData), PromptAnswer::Cancel, copyQuestion, std::nullopt, false},
      {"move", button(WindowControl::MoveDeviceData), PromptAnswer::Ok, moveQuestion, RequestKind::MoveAll, false},
      {"clear", button(WindowControl::ClearDeviceMemory), PromptAnswer::Ok, clearQuestion, RequestKind::ClearMemory, false},
      {"clear cancelled", button(WindowControl::ClearDeviceMemory), PromptAnswer::Cancel, clearQuestion, std::nullopt, false},
      {"clock", button(WindowControl::SetClock), PromptAnswer::Ok, nullptr, RequestKind::SetClock, false},
      {"measure picture", [](MainWindow& w) { w.OnMeasure(); }, PromptAnswer::Ok, nullptr, RequestKind::Measure, false},
      {"reference picture", [](MainWindow& w) { w.OnWhiteMeasure(); }, PromptAnswer::Ok, nullptr,
       RequestKind::MeasureWhite, false},
      {"dark picture", [](MainWindow& w) { w.OnDarkMeasure(); }, PromptAnswer::Ok, nullptr,
       RequestKind::MeasureDark, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.ClearShown();
    // The same answer serves both kinds of dialog: it is scripted for a question, and the next
    // line turns it into a chosen file or none for the file dialog.
    prompt.Script({c.answer});
    dialogs.saveAnswer = c.answer == PromptAnswer::Ok ? std::optional(chosen) : std::nullopt;
    dialogs.saveRequests.clear();
    // A fresh window is opened for each case because a placed request leaves the previous one
    // busy, with its device controls disabled.
    MainWindow& w = OpenWindow();
    std::vector<DeviceRequest> placed;
    w.SetRequestObserver([&](const DeviceRequest& request) { placed.push_back(request); });
    // As while the link is up (the worker here never connects, so the slot stays free).
    for (WindowControl id : kDeviceControls) w.Control(id)->setEnabled(true);

    c.act(w);
    EXPECT_EQ(prompt.Texts(), c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{});
    // This must be an ASSERT, as the first element is read below and would not exist if nothing
    // had been placed.
    ASSERT_EQ(placed.size(), c.request ? 1u : 0u);
    if (c.request) {
      EXPECT_EQ(placed[0].kind, *c.request);
      // An empty path is how a request says that no file was chosen, so it must not carry one over
      // by accident.
      EXPECT_EQ(placed[0].saveAs, c.savesAs ? chosen : std::filesystem::path());
    }
    // A placed request shows as busy: the device controls are disabled until it has ended.
    for (WindowControl id : kDeviceControls) EXPECT_EQ(w.Control(id)->isEnabled(), !c.request.has_value()) << id;
    // The cancelled save has this flag off, so its file dialog is not looked at here.
    if (c.savesAs) {
      ASSERT_EQ(dialogs.saveRequests.size(), 1u);
      const FileDialogOptions& options = dialogs.saveRequests[0];
      // Reading the request is allowed here because the rows that carry a file also name a request
      // kind.
      EXPECT_EQ(options.title, *c.request == RequestKind::MeasureWhite ? "リファレンス別名保存" : "ダーク別名保存");
      // The filter is written as description and pattern separated by bars, with a double bar as
      // its end.
      EXPECT_EQ(options.filter, "CSV Files(*.csv)|*.csv||");
      EXPECT_EQ(options.initialName, "*.csv");
    }
    // The observer refers to the local vector of this pass, so the window has to go before that
    // vector does.
    window.reset();
  }
}

TEST_F(MainWindowTest, SelectAllChecksEveryRowThenUnchecksThem) {
  WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2), MakeSample("Sample3", 3)});
  MainWindow& w = OpenWindow();
  SampleList* list = w.sampleList();
  // One row is checked beforehand so that the first click meets a mixed list. It must check the
  // rest; flipping the rows one by one would uncheck this one.
  list->SetRowChecked(1, true);

  ClickPicture(w, WindowControl::SelectAllPicture);
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(list->IsRowChecked(row)) << row;
  ClickPicture(w, WindowControl::SelectAllPicture);
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(list->IsRowChecked(row)) << row;
}

// Clicks a row's check box as the operator does, with the mouse on its indicator.
void ClickCheckBox(SampleList* list, int row) {
  // Where the check box sits depends on the style, so the style is asked for its rectangle instead
  // of using fixed pixel offsets.
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.rect = list->visualRect(list->model()->index(row, 0));
  // Without this feature flag the style lays the item out as one with no check box and gives no
  // usable rectangle.
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  // visualRect() works in viewport coordinates, so the viewport and not the list receives the
  // click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

TEST_F(MainWindowTest, CheckingARowByMouseKeepsTheSelectionAndTheShownSample) {
  SampleRecord bright = MakeSample("Sample2", 2);
  bright.x = 0.75f;
  WriteDataBase({MakeSample("Sample1", 1), bright});
  MainWindow& w = OpenWindow();
  w.show();
  // The click position is taken from the laid-out rows, so the window has to be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  SampleList* list = w.sampleList();
  list->SelectRow(0);
  // The text is kept to compare with later, which avoids repeating the colour calculation in this
  // test.
  const QString shownX = ControlAs<QLineEdit>(WindowControl::X)->text();

  // The check box of a row that is not selected: checked, nothing else changes.
  ClickCheckBox(list, 1);
  EXPECT_TRUE(list->IsRowChecked(1));
  EXPECT_EQ(list->SelectedRow(), 0);
  EXPECT_EQ(w.currentSample().name, "Sample1");
  EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::X)->text(), shownX);
  ClickCheckBox(list, 1);
  EXPECT_FALSE(list->IsRowChecked(1));
  EXPECT_EQ(list->SelectedRow(), 0);

  // The selected row's own check box shows that row again.
  ControlAs<QLineEdit>(WindowControl::X)->clear();
  // The X field has just been emptied, so its text can return only if checking the selected row
  // shows the sample again. Without the clearing, the old text would hide a missing refresh.
  ClickCheckBox(list, 0);
  EXPECT_TRUE(list->IsRowChecked(0));
  EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::X)->text(), shownX);
}

TEST_F(MainWindowTest, DeleteRemovesTheCheckedRowsTheirFilesAndIndexLines) {
  // The returned file names follow the order of the samples, so names[1] belongs to Sample2 and to
  // list row 1.
  const std::vector<std::string> names = WriteDataBase(
      {MakeSample("Sample1", 1), MakeSample("Sample2", 2), MakeSample("Sample3", 3),
       MakeSample("Sample4", 4)});
  MainWindow& w = OpenWindow();
  SampleList* list = w.sampleList();

  // Nothing checked: only the message, the index is left alone.
  ClickPicture(w, WindowControl::DeletePicture);
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kNothingToDeleteText});

  prompt.ClearShown();
  // The two rows are not neighbours on purpose. Once row 1 is removed, the old row 3 becomes row
  // 2, so a deletion that went on with the old numbers would miss Sample4.
  list->SetRowChecked(1, true);
  list->SetRowChecked(3, true);
  ClickPicture(w, WindowControl::DeletePicture);

  // No answer is scripted in this test, so it relies on the prompt's unscripted answer letting the
  // deletion go on.
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kConfirmDeleteText});
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->RowName(0), "Sample1");
  EXPECT_EQ(list->RowName(1), "Sample3");
  EXPECT_FALSE(list->IsRowChecked(0));
  // The check belongs to the sample and not to the row number: row 1 was checked before, but now
  // holds Sample3.
  EXPECT_FALSE(list->IsRowChecked(1));
  // The selection is dropped even though Sample1, the row selected at start, is still there. The
  // result fields are emptied with it, so no values stand without a selected row.
  EXPECT_EQ(list->SelectedRow(), -1);
  EXPECT_TRUE(ControlAs<QLineEdit>(WindowControl::X)->text().isEmpty());
  EXPECT_TRUE(ControlAs<QLineEdit>(WindowControl::Temperature)->text().isEmpty());
  EXPECT_EQ(w.session().sampleCount(), 2u);
  // The list, the session, the index and the files on disk must agree after a deletion; the checks
  // from here on cover the last two.
  EXPECT_EQ(DataListLines(), (std::vector<std::string>{names[0], names[2]}));
  EXPECT_TRUE(std::filesystem::exists(DataBase() / names[0]));
  EXPECT_FALSE(std::filesystem::exists(DataBase() / names[1]));
  EXPECT_TRUE(std::filesystem::exists(DataBase() / names[2]));
  EXPECT_FALSE(std::filesystem::exists(DataBase() / names[3]));
}

// Types a name into the in-place editor of the row and confirms it with Enter; the rename
// runs queued after the editor has closed, so this waits until it is done.
void EditName(MainWindow& window, ScriptedPrompt& prompt, int row, const QString& text) {
  SampleList* list = window.sampleList();
  list->SelectRow(row);
  list->EditRowName(row);
  QLineEdit* editor = nullptr;
  // An editor that has closed may still be a child of the viewport until Qt deletes it, so the
  // visible one is taken. This also means that the window must be shown before this helper is
  // used.
  for (QLineEdit* candidate : list->viewport()->findChildren<QLineEdit*>()) {
    if (candidate->isVisible()) editor = candidate;
  }
  ASSERT_NE(editor, nullptr);
  editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The count is taken before the event loop runs again, so the message of a queued refusal still
  // counts as new. The wait ends on either outcome: a new message for a refused name, or the new
  // text in the row for an accepted one.
  const size_t messages = prompt.Count();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return prompt.Count() > messages || list->RowName(row) == text.toStdString();
  }));
}

TEST_F(MainWindowTest, InPlaceRenameRefusesForbiddenCharactersAndRenamesOtherwise) {
  const std::vector<std::string> names =
      WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample3", 7)});
  MainWindow& w = OpenWindow();
  w.show();
  SampleList* list = w.sampleList();

  EditName(w, prompt, 1, QStringLiteral("Leaf?A"));
  // The message names the character and its code point, which helps where two characters look the
  // same.
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{std::string(kForbiddenNameText) + "\n該当する文字: 「?」(U+003F)"});
  EXPECT_EQ(list->RowName(1), "Sample3");
  // A refusal must leave the old name in four places: the list row, the library, the file name and
  // the index.
  EXPECT_EQ(w.session().workspace().library().SampleAt(1)->name, "Sample3");
  EXPECT_TRUE(std::filesystem::exists(DataBase() / names[1]));
  EXPECT_EQ(DataListLines(), names);

  prompt.ClearShown();
  EditName(w, prompt, 1, QStringLiteral("Leaf A"));
  EXPECT_TRUE(prompt.Texts().empty());
  EXPECT_EQ(list->RowName(1), "Leaf A");
  EXPECT_EQ(w.session().workspace().library().SampleAt(1)->name, "Leaf A");
  EXPECT_FALSE(std::filesystem::exists(DataBase() / names[1]));
  // The 7 given to MakeSample ends the time stamp in the file name, 09:08:07. A rename keeps that
  // stamp and replaces what follows the underscore, and a space in the name is allowed.
  EXPECT_TRUE(std::filesystem::exists(DataBase() / "20240501090807_Leaf A.csv"));
  // The index line is replaced at its old position, so the order of the samples does not change.
  EXPECT_EQ(DataListLines(), (std::vector<std::string>{names[0], "20240501090807_Leaf A.csv"}));
}

TEST_F(MainWindowTest, RefusedNameKeepsTheEditorOpenWithTheTypedTextAndNamesTheCharacter) {
  WriteDataBase({MakeSample("Sample1", 1)});
  MainWindow& w = OpenWindow();
  w.show();
  SampleList* list = w.sampleList();
  QLineEdit* editor = StartNameEdit(list, 0);
  ASSERT_NE(editor, nullptr);
  // The old name is selected so that the first key replaces it instead of adding to it.
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Leaf<A"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Both conditions are needed, because the message and the open editor need not appear at the
  // same moment.
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.Count() == 1 && OpenNameEditor(list) != nullptr; }));
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{std::string(kForbiddenNameText) + "\n該当する文字: 「<」(U+003C)"});
  // The editor is looked up again, as the pointer from before Enter may belong to one that has
  // been closed.
  editor = OpenNameEditor(list);
  EXPECT_EQ(editor->text(), QStringLiteral("Leaf<A"));
  EXPECT_EQ(w.session().workspace().library().SampleAt(0)->name, "Sample1");

  // The operator's next keys go on at the end of the kept text.
  QTest::keyClick(editor, Qt::Key_Backspace);
  // The two Backspace keys take away "A" and "<", leaving "Leaf", and "-A" completes "Leaf-A".
  // This works only if the cursor stands at the end with nothing selected.
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, QStringLiteral("-A"));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowName(0) == "Leaf-A"; }));
  EXPECT_EQ(OpenNameEditor(list), nullptr);
  // The count is still the one from the refusal, so the corrected name was accepted without
  // another message.
  EXPECT_EQ(prompt.Count(), 1u);
}

TEST_F(MainWindowTest, LookAlikesAreConvertedAsTypedAndTheNameSurvivesARestart) {
  struct LookAlike {
    const char* typed;
    const char* shown;
  };
  // The two columns hold different code points that look almost alike, for example the plain and
  // the fullwidth cent sign. Take care that an editor or a text normalisation does not make them
  // equal, as the test would then prove nothing.
  constexpr LookAlike kLookAlikes[] = {{"〜", "～"}, {"−", "－"}, {"—", "―"}, {"‖", "∥"},
                                       {"¢", "￠"}, {"£", "￡"}, {"¬", "￢"}};
  WriteDataBase({MakeSample("Sample1", 1)});
  // The fixture's window pointer is used throughout, because the window is replaced in the middle
  // of the test and a reference would not survive that.
  OpenWindow().show();
  QLineEdit* editor = StartNameEdit(window->sampleList(), 0);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Tile"));
  std::string expected = "Tile";
  for (const LookAlike& pair : kLookAlikes) {
    TypeText(editor, QString::fromUtf8(pair.typed));
    expected += pair.shown;
    // Checking after each character proves that the conversion happens during typing and not at
    // Enter. After the first pair the field holds "Tile" with the converted character behind it.
    EXPECT_EQ(editor->text().toStdString(), expected) << pair.typed;
  }
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->sampleList()->RowName(0) == expected; }));
  EXPECT_TRUE(prompt.Texts().empty());

  // Destroying the window and opening another stands for a restart: the name must come back from
  // what was saved.
  window.reset();
  OpenWindow();
  EXPECT_EQ(window->sampleList()->RowName(0), expected);
  EXPECT_EQ(window->session().workspace().library().SampleAt(0)->name, expected);
}

TEST_F(MainWindowTest, ReferenceAndComparisonChoicesEnableTheirSwitchesAndSurviveARestart) {
  const std::filesystem::path white = folder.path() / "my white.csv";
  const std::filesystem::path dark = folder.path() / "my dark.csv";
  PixelInts values{};
  values.fill(1000);
  // Both files must exist before they are chosen below, and a result of 0 means that the write
  // succeeded.
  ASSERT_EQ(WriteReferenceFile(white, "2024/05/01 09:00:00", 23, 45, kWhiteReferenceHeader, values, values), 0);
  values.fill(-5);
  ASSERT_EQ(WriteReferenceFile(dark, "2024/05/01 09:00:00", 23, 45, kDarkReferenceHeader, values, values), 0);
  const std::vector<std::string> names = WriteDataBase({MakeSample("Sample1", 1)});
  {
    // The reference is kept inside this block because the window it refers to is destroyed at the
    // block's end.
    MainWindow& w = OpenWindow();
    auto* useCustom = ControlAs<QCheckBox>(WindowControl::CustomReference);
    dialogs.openAnswer = white;
    ControlAs<QPushButton>(WindowControl::ChooseWhite)->click();
    EXPECT_EQ(dialogs.openRequests.back().title, "リファレンスを選択");
    EXPECT_TRUE(dialogs.openRequests.back().mustExist);
    EXPECT_FALSE(useCustom->isEnabled());  // no dark file yet
    dialogs.openAnswer = dark;
    ControlAs<QPushButton>(WindowControl::ChooseDark)->click();
    EXPECT_EQ(dialogs.openRequests.back().title, "ダークを選択");
    EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::DarkPath)->text().toStdString(), dark.string());
    EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::DarkPath)->cursorPosition(), 0);  // a long path from its start
    ASSERT_TRUE(useCustom->isEnabled());
    useCustom->click();
    EXPECT_TRUE(w.session().display().customReferenceOn());

    // The switch refuses a reference file that has gone.
    useCustom->click();
    // The switch has just been turned off, so the next click is an attempt to turn it on, and that
    // is when the missing file is noticed.
    std::filesystem::rename(dark, folder.path() / "moved.csv");
    useCustom->click();
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"ダークの参照先が存在しません"});
    EXPECT_FALSE(w.session().display().customReferenceOn());
    // The file goes back to its place because the restart below expects both references to be
    // usable.
    std::filesystem::rename(folder.path() / "moved.csv", dark);

    // Any stored sample file can serve for comparison; here it is the one sample of the data
    // folder itself.
    dialogs.openAnswer = DataBase() / names[0];
    ControlAs<QPushButton>(WindowControl::ChooseCompare)->click();
    EXPECT_EQ(dialogs.openRequests.back().title, "比較先データを選択");
    EXPECT_TRUE(w.Control(WindowControl::ShowCompare)->isEnabled());
    ControlAs<QCheckBox>(WindowControl::ShowCompare)->click();
    EXPECT_TRUE(w.session().display().comparison().showCompare);
    window.reset();
  }
  // The next start reads both choices again; the switches start off.
  MainWindow& again = OpenWindow();
  EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::WhitePath)->text().toStdString(), white.string());
  EXPECT_TRUE(again.Control(WindowControl::CustomReference)->isEnabled());
  EXPECT_FALSE(again.session().display().customReferenceOn());
  EXPECT_EQ(ControlAs<QLineEdit>(WindowControl::ComparePath)->text().toStdString(), (DataBase() / names[0]).string());
  EXPECT_TRUE(again.Control(WindowControl::ShowCompare)->isEnabled());
  EXPECT_FALSE(ControlAs<QCheckBox>(WindowControl::ShowCompare)->isChecked());
  // The comparison sample is loaded at start although its switch is off, so turning the switch on
  // does not need a new choice.
  EXPECT_EQ(again.session().display().comparison().sample.name, "Sample1");

  // Reset forgets the references and disables the switch.
  ControlAs<QPushButton>(WindowControl::ResetReferences)->click();
  EXPECT_TRUE(ControlAs<QLineEdit>(WindowControl::WhitePath)->text().isEmpty());
  EXPECT_FALSE(again.Control(WindowControl::CustomReference)->isEnabled());
  // The stored paths are read as well, because clearing the field alone would let the next start
  // bring the reference back.
  EXPECT_EQ(ReadReferencePaths(folder.path()).white, "");
}

TEST_F(MainWindowTest, WithTheCustomReferenceOnTheShownRowIsComputedAgainstIt) {
  // The references are saved before the window opens, since it reads the stored choice at its
  // start.
  SaveFlatCustomReference(folder.path());
  WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2)});
  MainWindow& w = OpenWindow();
  SampleList* list = w.sampleList();
  auto* x = ControlAs<QLineEdit>(WindowControl::X);

  // This is a copy, so the two calculations below do not touch the sample in the library.
  SampleRecord expected = *w.session().workspace().library().SampleAt(0);
  const BandTables tables = LoadSpectralSetup(folder.path()).bandTables;
  ComputeColourOwn(expected, tables);
  // The text is taken now because the next calculation writes its result into the same record.
  const QString own = QString::fromStdString(FormatC("%.4f", expected.x));
  ComputeColourCustom(expected,
                      LoadCustomReference(folder.path() / "white ref.csv", folder.path() / "dark ref.csv"),
                      tables);
  const QString custom = QString::fromStdString(FormatC("%.4f", expected.x));
  // If both references gave the same text, the checks below could not tell which one had been
  // used, so the test stops here.
  ASSERT_NE(own, custom);
  EXPECT_EQ(x->text(), own);

  // The switch alone changes no field; the next showing of a row uses the custom reference.
  ControlAs<QCheckBox>(WindowControl::CustomReference)->click();
  ASSERT_TRUE(w.session().display().customReferenceOn());
  EXPECT_EQ(x->text(), own);
  list->SetRowChecked(0, true);  // the selected row's check box shows it again
  EXPECT_EQ(x->text(), custom);
  EXPECT_FLOAT_EQ(w.session().workspace().library().SampleAt(0)->x, 0.0f);  // the stored sample is not changed

  ControlAs<QCheckBox>(WindowControl::CustomReference)->click();
  // Going to another row and back makes the window show row 0 anew, now computed without the
  // custom reference.
  list->SelectRow(1);
  list->SelectRow(0);
  EXPECT_EQ(x->text(), own);
}

TEST(ExportDialogTest, EqualIntervalIsAvailableForSpectraOnlyAndKeepsItsMark) {
  ScriptedPrompt prompt;
  ExportDialog dialog(false, prompt);
  auto* raw = dialog.findChild<QRadioButton*>(QString::fromLatin1(kRawRadioName));
  auto* reflectance = dialog.findChild<QRadioButton*>(QString::fromLatin1(kReflectanceRadioName));
  auto* lab = dialog.findChild<QRadioButton*>(QString::fromLatin1(kLabRadioName));
  auto* equal = dialog.findChild<QCheckBox*>(QString::fromLatin1(kEqualIntervalCheckName));
  // The lookups go by object name and give null for a name that does not match, so the test stops
  // before using such a pointer.
  ASSERT_TRUE(raw && reflectance && lab && equal);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("出力形式選択"));
  EXPECT_TRUE(raw->isChecked());
  EXPECT_TRUE(equal->isEnabled());
  EXPECT_FALSE(equal->isChecked());

  // The mark is set before Lab is chosen, to prove that the disabled box keeps it and has it again
  // once a spectral format is chosen.
  equal->setChecked(true);
  lab->click();
  EXPECT_FALSE(equal->isEnabled());
  EXPECT_TRUE(equal->isChecked());
  reflectance->click();
  EXPECT_TRUE(equal->isEnabled());
  EXPECT_TRUE(equal->isChecked());
  // The second round returns through the raw format, so both spectral formats are shown to enable
  // the box again.
  lab->click();
  raw->click();
  EXPECT_TRUE(equal->isEnabled());
}

TEST(ExportDialogTest, OkAsksWithTheChosenOptionsAndCancelKeepsTheDialogOpen) {
  struct Case {
    const char* radio;
    bool equalInterval;
    bool customReference;
    ExportFormat format;
    const char* question;
  };
  // The third row has the mark set, yet its question leaves out the equal interval line, because
  // that option does not apply to Lab output.
  const Case cases[] = {
      {kRawRadioName, false, false, ExportFormat::RawPerSample,
       "以下の設定で出力します\nよろしいですか？\n\n・波長を等間隔にして出力：しない\n・任意のリファレンス・ダークを参照：しない"},
      {kReflectanceRadioName, true, true, ExportFormat::ReflectanceList,
       "以下の設定で出力します\nよろしいですか？\n\n・波長を等間隔にして出力：する\n・任意のリファレンス・ダークを参照：する"},
      {kLabRadioName, true, true, ExportFormat::LabList,
       "以下の設定で出力します\nよろしいですか？\n\n・任意のリファレンス・ダークを参照：する"},
      {kLabRadioName, false, false, ExportFormat::LabList,
       "以下の設定で出力します\nよろしいですか？\n\n・任意のリファレンス・ダークを参照：しない"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    ScriptedPrompt prompt;
    // The first click on OK meets Cancel and the second meets Ok, so one dialog goes through both
    // outcomes.
    prompt.Script({PromptAnswer::Cancel, PromptAnswer::Ok});
    ExportDialog dialog(c.customReference, prompt);
    dialog.show();
    // The mark is set before the format, as choosing Lab disables the box.
    dialog.findChild<QCheckBox*>(QString::fromLatin1(kEqualIntervalCheckName))->setChecked(c.equalInterval);
    dialog.findChild<QRadioButton*>(QString::fromLatin1(c.radio))->click();
    auto* ok = dialog.findChild<QPushButton*>(QString::fromLatin1(kExportOkName));
    ok->click();
    EXPECT_TRUE(dialog.isVisible());  // Cancel in the question keeps the dialog
    ok->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The same question comes twice, so the cancelled attempt changed none of the chosen options.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{c.question, c.question}));
    EXPECT_EQ(dialog.settings().format, c.format);
    // The settings keep the mark even for Lab, where the question did not mention it, so code that
    // writes Lab lists must not take it as a request for equal intervals.
    EXPECT_EQ(dialog.settings().equalInterval, c.equalInterval);
  }
}

TEST_F(MainWindowTest, ExportReportsNothingToWriteAndWritesListsToNewFiles) {
  WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2)});
  MainWindow& w = OpenWindow();
  int dialogsRun = 0;
  // The runner stands in for the modal export dialog, which would otherwise wait for an operator.
  // It returns a fixed choice and counts its calls.
  w.SetExportDialogRunner([&](bool) -> std::optional<ExportSettings> {
    ++dialogsRun;
    return ExportSettings{ExportFormat::LabList, false};
  });

  ClickPicture(w, WindowControl::ExportPicture);
  // The fixture records an error as title and text joined by a bar. Row 0 is selected at this
  // point, so a selected but unchecked row does not count as data to export.
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"データ書き出しエラー|書き出すデータがありません。"});
  // The check for data comes before the dialog, so the operator is not asked for a format in vain.
  EXPECT_EQ(dialogsRun, 0);

  // A file that does not exist yet is a valid choice for the list formats.
  const std::filesystem::path target = folder.path() / "new-lab-list.csv";
  dialogs.saveAnswer = target;
  w.sampleList()->SetRowChecked(1, true);
  ClickPicture(w, WindowControl::ExportPicture);
  EXPECT_EQ(dialogsRun, 1);
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_FALSE(dialogs.saveRequests[0].mustExist);
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(target, bytes));
  // The lines are views into the bytes read above, so that string has to stay unchanged while they
  // are used.
  const std::vector<std::string_view> lines = SplitLines(bytes);
  // One line comes before the samples, and the unchecked Sample1 must not add another.
  ASSERT_EQ(lines.size(), 2u);
  // The 28 characters are the name with its comma (8), the date with its space (11) and the time
  // with its comma (9). The colour values after them are not compared here.
  EXPECT_EQ(lines[1].substr(0, 28), "Sample2,2024/05/01 09:08:02,");
}

}  // namespace
}  // namespace orvane::testing
