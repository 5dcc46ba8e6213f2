// The window's question before clearing the instrument's memory declines on a stray Enter; the
// copy and move buttons say why they cannot be used over Wi-Fi.
#include <QPushButton>

#include "tests/ui/main_window_fixture.h"
#include "ui/main_window_ids.h"

namespace orvane::testing {
namespace {

TEST_F(MainWindowTest, ClearingTheInstrumentsMemoryAsksWithCancelAsTheDefault) {
  MainWindow& w = OpenWindow();
  w.Control(IDC_CLEAR_DEVICE_MEMORY)->setEnabled(true);  // as while the link is up
  prompt.Script({PromptAnswer::Cancel});
  qobject_cast<QPushButton*>(w.Control(IDC_CLEAR_DEVICE_MEMORY))->click();
  EXPECT_EQ(prompt.Buttons(), std::vector<PromptButtons>{PromptButtons::OkCancelDefaultCancel});
}

TEST_F(MainWindowTest, CopyAndMoveSayTheyNeedTheSerialLinkOnlyOverWiFi) {
  for (int connectionType : {1, 0}) {
    app.ConnectionType = connectionType;
    MainWindow& w = OpenWindow();
    for (int id : {IDC_COPY_DEVICE_DATA, IDC_MOVE_DEVICE_DATA}) {
      EXPECT_FALSE(w.Control(id)->isEnabled());
      EXPECT_EQ(w.Control(id)->toolTip().toStdString(),
                connectionType == 1 ? "本体データのコピーと移動はシリアル接続(COM)でのみ使えます。" : "")
          << id;
    }
    window.reset();
  }
}

}  // namespace
}  // namespace orvane::testing
