// The main window against orvane-sim on 127.0.0.1: the connection sequence, a lost link that
// disables the device controls and is rebuilt with the sequence run again, and the automatic
// measurement.
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>

#include "device/command_engine.h"
#include "device/device_link.h"
#include "spectral/wavelength_tables.h"
#include "tests/common/sim_process.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window_controls.h"
#include "ui/picture_button.h"
#include "ui/sample_list.h"

namespace orvane::testing {
namespace {

constexpr WindowControl kDeviceControls[] = {WindowControl::WhiteSaveAs,    WindowControl::DarkSaveAs,     WindowControl::AutoMeasure,
                                   WindowControl::ClearDeviceMemory, WindowControl::SetClock};
constexpr int kConnectTimeoutMs = 30000;

class MainWindowDeviceTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (!std::filesystem::exists(ORVANE_BUILD_DIR "/orvane-sim")) {
      GTEST_SKIP() << "orvane-sim is not built (" ORVANE_BUILD_DIR "/orvane-sim)";
    }
    sim = std::make_unique<SimProcess>(simFolder.path(), std::vector<std::string>{});
    ASSERT_TRUE(sim->ready());
    app.port = sim->port();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    sim.reset();
  }

  // Opens the window and waits until the first connection sequence has run.
  MainWindow& OpenConnected() {
    MainWindow& w = OpenWindow();
    w.SetRequestObserver(
        [this](const DeviceRequest& r) { placed.emplace_back(PlanFor(r.kind).command); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, kConnectTimeoutMs));
    return w;
  }

  TempFolder simFolder;
  std::unique_ptr<SimProcess> sim;
  std::vector<std::string> placed;
};

TEST_F(MainWindowDeviceTest, LostLinkDisablesTheControlsAndTheSequenceRunsAgain) {
  MainWindow& w = OpenConnected();
  EXPECT_TRUE(w.connected());
  for (WindowControl id : kDeviceControls) EXPECT_TRUE(w.Control(id)->isEnabled()) << id;
  // Copying and moving the device memory are never offered over Wi-Fi.
  EXPECT_FALSE(w.Control(WindowControl::CopyDeviceData)->isEnabled());
  EXPECT_FALSE(w.Control(WindowControl::MoveDeviceData)->isEnabled());
  EXPECT_EQ(ControlAs<PictureButton>(WindowControl::MeasurePicture)->shownPicture(),
            PictureButton::Picture::Normal);
  EXPECT_TRUE(w.pollTimerActive());
  // The sequence took the calibration over and wrote the wavelength files.
  EXPECT_NE(w.session().workspace().spectral()->visWavelengths, DefaultVisWavelengths());
  EXPECT_TRUE(w.session().workspace().lastResult().ok());
  EXPECT_TRUE(std::filesystem::exists(WavelengthFilePath(folder.path(), kVisChannelName)));

  // The next command (the periodic "dcnt") is answered with the error reply.
  struct Seen {
    bool connected;
    bool controlsEnabled;
    bool measurePictureDisabled;
  };
  std::vector<Seen> seen;
  w.SetLinkObserver([&](bool connected) {
    bool enabled = false;
    for (WindowControl id : kDeviceControls) enabled = enabled || w.Control(id)->isEnabled();
    seen.push_back({connected, enabled,
                    ControlAs<PictureButton>(WindowControl::MeasurePicture)->shownPicture() ==
                        PictureButton::Picture::Disabled});
  });
  // The next sequence must read the calibration again and replace the set-up.
  const std::shared_ptr<const SpectralSetup> firstSetup = w.session().workspace().spectral();
  ASSERT_EQ(sim->Control("fault next error").rfind("ok", 0), 0u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 2; }, kConnectTimeoutMs));

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].connected);
  EXPECT_FALSE(seen[0].controlsEnabled);
  EXPECT_TRUE(seen[0].measurePictureDisabled);
  EXPECT_TRUE(seen[1].connected);
  EXPECT_TRUE(seen[1].controlsEnabled);
  EXPECT_TRUE(w.connected());
  EXPECT_NE(w.session().workspace().spectral(), firstSetup);  // read again on the new link
}

TEST_F(MainWindowDeviceTest, AutomaticMeasurementPlacesMeasEverySecondUntilSwitchedOff) {
  MainWindow& w = OpenConnected();
  auto* interval = ControlAs<QLineEdit>(WindowControl::Interval);
  auto* autoMeasure = ControlAs<QPushButton>(WindowControl::AutoMeasure);

  // No interval: the message, and the switch goes off again.
  interval->setText(QString());
  autoMeasure->click();
  EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"時間を1以上で指定してください。"});
  EXPECT_FALSE(autoMeasure->isChecked());
  EXPECT_FALSE(w.autoTimerActive());

  interval->setText(QStringLiteral("1"));
  autoMeasure->click();
  EXPECT_TRUE(w.autoTimerActive());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.session().sampleCount() >= 3; }, kConnectTimeoutMs));
  autoMeasure->click();
  EXPECT_FALSE(w.autoTimerActive());
  // Let a measurement that was already placed finish: the automatic measurement's requests run
  // in the background (the window is not busy for them), so the slot itself must fall idle and
  // its stored sample reach the list.
  const auto measures = [&] { return std::count(placed.begin(), placed.end(), std::string("meas")); };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !w.session().workspace().busy() && w.sampleList()->rowCount() == measures(); },
      kConnectTimeoutMs));

  const size_t measured = measures();
  EXPECT_GE(measured, 3u);
  EXPECT_EQ(w.session().sampleCount(), measured);
  EXPECT_EQ(w.sampleList()->rowCount(), static_cast<int>(measured));
  EXPECT_EQ(DataListLines().size(), measured);
  EXPECT_EQ(w.sampleList()->SelectedRow(), static_cast<int>(measured) - 1);
  EXPECT_EQ(w.currentSample().name, "Sample" + std::to_string(measured));
  EXPECT_TRUE(prompt.Count() == 1);  // measuring shows no message
}

TEST_F(MainWindowDeviceTest, PeriodicCountLeavesTheControlsAndAnyOtherCommandEnablesThem) {
  MainWindow& w = OpenConnected();
  w.Control(WindowControl::SetClock)->setEnabled(false);  // a state the periodic "dcnt" must not touch
  placed.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !placed.empty() && !w.busy(); },
                              kConnectTimeoutMs));
  EXPECT_EQ(placed.front(), "dcnt");
  QCoreApplication::processEvents();  // its done notification was posted before the slot fell idle
  EXPECT_FALSE(w.Control(WindowControl::SetClock)->isEnabled());

  // A measurement disables the device controls; its end enables them all again.
  w.OnMeasure();
  for (WindowControl id : kDeviceControls) EXPECT_FALSE(w.Control(id)->isEnabled()) << id;
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Control(WindowControl::SetClock)->isEnabled(); }, kConnectTimeoutMs));
  for (WindowControl id : kDeviceControls) EXPECT_TRUE(w.Control(id)->isEnabled()) << id;
  EXPECT_EQ(ControlAs<PictureButton>(WindowControl::MeasurePicture)->shownPicture(), PictureButton::Picture::Normal);
  EXPECT_EQ(w.session().sampleCount(), 1u);
}

TEST_F(MainWindowDeviceTest, RecordCountOfTheInstrumentFollowsThePeriodicCount) {
  MainWindow& w = OpenConnected();
  EXPECT_EQ(w.memoryCountLabel()->text().toStdString(), "本体メモリ: 0件");
  // Records measured on the instrument: only the newest is taken over, the label shows them all.
  ASSERT_EQ(sim->Control("add 3").rfind("ok", 0), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.memoryCountLabel()->text().toStdString() == "本体メモリ: 3件"; },
                              kConnectTimeoutMs))
      << w.memoryCountLabel()->text().toStdString();
  EXPECT_FALSE(w.memoryCountLabel()->geometry().intersects(w.Control(WindowControl::StatusPicture)->geometry()));
}

TEST_F(MainWindowDeviceTest, RecordTakenOverDuringANameEditKeepsTheEditAndIsSelectedWhenItEnds) {
  WriteDataBase({MakeSample("Sample1", 1)});
  MainWindow& w = OpenConnected();
  w.show();
  SampleList* list = w.sampleList();
  QLineEdit* editor = StartNameEdit(list, 0);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  TypeText(editor, QStringLiteral("赤タイ"));

  // Measured on the instrument: the poll takes the record over into a new row.
  ASSERT_EQ(sim->Control("add 1").rfind("ok", 0), 0u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rowCount() == 2; }, kConnectTimeoutMs));
  EXPECT_EQ(OpenNameEditor(list), editor);
  EXPECT_EQ(list->SelectedRow(), 0);
  EXPECT_EQ(w.session().workspace().library().SampleAt(0)->name, "Sample1");
  EXPECT_EQ(w.currentSample().name, "Sample1");
  TypeText(editor, QStringLiteral("ル"));
  EXPECT_EQ(editor->text(), QStringLiteral("赤タイル"));

  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowName(0) == "赤タイル"; }, kConnectTimeoutMs));
  EXPECT_EQ(list->SelectedRow(), 1);
  EXPECT_EQ(w.currentSample().name, w.session().workspace().library().SampleAt(1)->name);
  EXPECT_NE(w.currentSample().name, "赤タイル");
}

// A message box of the worker that stays open a while, with its own event loop, as the
// operator would keep it open.
class SlowModalPrompt : public ScriptedPrompt {
 public:
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override {
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    return ScriptedPrompt::Ask(text, buttons);
  }
};

TEST_F(MainWindowDeviceTest, WaitingForTheWorkerServesItsMessageBoxAndStoring) {
  SlowModalPrompt slowPrompt;
  window = std::make_unique<MainWindow>(app, &slowPrompt, &dialogs);
  ASSERT_TRUE(window->Initialize());
  MainWindow& w = *window;
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, kConnectTimeoutMs));

  // The white reference ends in a message box of the worker while the measurement that
  // follows at once waits for the slot: the wait must show the box and go on.
  QTest::mouseClick(w.Control(WindowControl::WhitePicture), Qt::LeftButton);
  ASSERT_TRUE(w.busy());
  w.OnMeasure();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.sampleList()->rowCount() == 1; }, kConnectTimeoutMs));
  EXPECT_EQ(slowPrompt.Texts(), std::vector<std::string>{device_text::kWhiteMeasured});
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "white.csv"));
  EXPECT_EQ(w.sampleList()->rowCount(), 1);
}

TEST_F(MainWindowDeviceTest, ExitWhileConnectedClosesAfterTheWorkerHasEnded) {
  MainWindow& w = OpenConnected();
  w.show();
  QTest::mouseClick(w.Control(WindowControl::ExitPicture), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, kConnectTimeoutMs));
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_FALSE(w.session().workspace().running());
  EXPECT_TRUE(w.session().workspace().stopRequested());
}

// F5 measures as the measurement button does, only while the link allows it.
TEST_F(MainWindowDeviceTest, F5MeasuresLikeTheMeasurementButton) {
  MainWindow& w = OpenConnected();
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.busy(); }, kConnectTimeoutMs));
  placed.clear();
  QTest::keyClick(&w, Qt::Key_F5);
  EXPECT_EQ(std::count(placed.begin(), placed.end(), std::string("meas")), 1);
}

}  // namespace
}  // namespace orvane::testing
