// The window's question before clearing the instrument's memory declines on a stray Enter; the
// copy and move buttons say why they cannot be used over Wi-Fi.
#include <QPushButton>

#include "tests/ui/main_window_fixture.h"
#include "ui/main_window_controls.h"

namespace orvane::testing {
namespace {

TEST_F(MainWindowTest, ClearingTheInstrumentsMemoryAsksWithCancelAsTheDefault) {
  MainWindow& w = OpenWindow();
  w.Control(WindowControl::ClearDeviceMemory)->setEnabled(true);  // as while the link is up
  prompt.Script({PromptAnswer::Cancel});
  qobject_cast<QPushButton*>(w.Control(WindowControl::ClearDeviceMemory))->click();
  EXPECT_EQ(prompt.Buttons(), std::vector<PromptButtons>{PromptButtons::OkCancelDefaultCancel});
}

TEST_F(MainWindowTest, CopyAndMoveSayTheyNeedTheSerialLinkOnlyOverWiFi) {
  for (int connectionType : {1, 0}) {
    app.connectionType = connectionType;
    MainWindow& w = OpenWindow();
    for (WindowControl id : {WindowControl::CopyDeviceData, WindowControl::MoveDeviceData}) {
      EXPECT_FALSE(w.Control(id)->isEnabled());
      EXPECT_EQ(w.Control(id)->toolTip().toStdString(),
                connectionType == 1 ? "本体データのコピーと移動はシリアル接続(COM)でのみ使えます。" : "")
          << static_cast<int>(id);
    }
    window.reset();
  }
}

}  // namespace
}  // namespace orvane::testing
