// The connection-method dialog: what it preselects, what OK writes, what it refuses.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/app_context.h"
#include "ui/connection_dialog.h"
#include "foundation/ini_file.h"
#include "foundation/operator_prompt.h"
#include "foundation/serial_ports.h"
#include "foundation/settings.h"
#include "foundation/text_io.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/temp_folder.h"
#include "ui/dialog_units.h"

namespace orvane {
namespace {

// Drives a real ConnectionDialog through its named child widgets and judges it by three effects:
// the fields of the shared AppContext, the settings file in a temporary folder, and the messages a
// scripted prompt collects. A test fills the context first, then calls Open, then clicks, because
// the dialog's starting state is checked against what the context held at that moment. The tests
// refer to these ports by position: 0 is ttyS0, 1 is ttyUSB0 and 2 is ttyUSB1.
const std::vector<std::string> kPorts{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"};

// GoogleTest builds a new fixture for each test, so the context changes and settings file of one
// test never reach another. The dialogs are locals of the test bodies and so are destroyed before
// the context and prompt they were given.
class ConnectionDialogTest : public ::testing::Test {
 protected:
  // connectionType stays at its AppContext default, which tests such as
  // AddressEditFollowsTheWifiChoice count on to mean COM.
  void SetUp() override {
    context.dataFolder = folder.path();
    context.address = "127.0.0.1";
  }

  // Uses show() and not exec(), so control returns at once and the test can click and then read
  // result() itself.
  std::unique_ptr<ConnectionDialog> Open(std::vector<std::string> ports = kPorts) {
    auto dialog = std::make_unique<ConnectionDialog>(context, std::move(ports), &prompt);
    dialog->show();
    return dialog;
  }

  template <typename T>
  static T* Find(QWidget& dialog, const char* name) {
    // findChild searches all levels below the dialog and matches type and object name together, so
    // the right name on another widget type also gives null.
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // QAbstractButton covers both the radio buttons and the push buttons. The click is delivered
  // before the call returns, so its effects can be checked on the next line.
  static void Click(QWidget& dialog, const char* name) {
    QTest::mouseClick(Find<QAbstractButton>(dialog, name), Qt::LeftButton);
  }

  // Reads the file anew at each call. A key that is absent gives nullopt, while a key stored
  // without a value gives an empty string; the Wi-Fi and COM tests depend on that difference.
  std::optional<std::string> Setting(const char* key) {
    return ReadIniValue(SettingsPath(folder.path()), kSettingsSection, key);
  }

  TempFolder folder;
  AppContext context;
  orvane::testing::ScriptedPrompt prompt;
};

TEST_F(ConnectionDialogTest, LayoutHasTheTemplateCaptionSizeAndTexts) {
  auto dialog = Open();
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("通信方法選択"));
  EXPECT_EQ(dialog->size(), QSize(DialogUnitsToPixelsX(208), DialogUnitsToPixelsY(141)));
  EXPECT_EQ(Find<QRadioButton>(*dialog, kComRadioName)->text(), "COM");
  EXPECT_EQ(Find<QRadioButton>(*dialog, kWifiRadioName)->text(), "Wi-Fi");
  EXPECT_EQ(Find<QPushButton>(*dialog, kOkButtonName)->text(), "OK");
  EXPECT_TRUE(Find<QPushButton>(*dialog, kOkButtonName)->isDefault());
  EXPECT_EQ(Find<QPushButton>(*dialog, kCancelButtonName)->text(), QString::fromUtf8("キャンセル"));
  EXPECT_EQ(Find<QLineEdit>(*dialog, kAddressEditName)->geometry(), DialogRect(105, 74, 62, 12));
  bool noteFound = false;
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    // The note is looked up by its text among all labels, so it may stand anywhere in the dialog.
    noteFound |= label->text() == QString::fromUtf8("（本体データの移動・コピーは無効になります）");
  }
  EXPECT_TRUE(noteFound);
}

TEST_F(ConnectionDialogTest, PreselectsTheStoredChoice) {
  struct Case {
    int connectionType;
    std::string storedPort;
    std::vector<std::string> ports;
    bool comChecked;
    int selectedIndex;
  };
  const Case cases[] = {
      {0, "/dev/ttyUSB1", kPorts, true, 2},   // the stored port is preselected
      {0, "/dev/ttyACM9", kPorts, true, 0},   // gone since: the first port
      {0, "/dev/ttyusb1", kPorts, true, 0},   // names compare case-sensitively
      {1, "", kPorts, false, 0},              // last run used Wi-Fi
      {2, "", kPorts, false, 0},              // any non-zero type is Wi-Fi
      {0, "/dev/ttyS0", {}, true, -1},        // no ports at all
  };
  for (const Case& c : cases) {
    // The context is shared by all cases, so each one sets both fields. OK is never clicked here,
    // hence nothing else carries over.
    context.connectionType = c.connectionType;
    context.comPort = c.storedPort;
    auto dialog = Open(c.ports);
    SCOPED_TRACE(c.storedPort + " type " + std::to_string(c.connectionType));
    EXPECT_EQ(Find<QRadioButton>(*dialog, kComRadioName)->isChecked(), c.comChecked);
    EXPECT_EQ(Find<QRadioButton>(*dialog, kWifiRadioName)->isChecked(), !c.comChecked);
    EXPECT_EQ(Find<QComboBox>(*dialog, kPortComboName)->count(), static_cast<int>(c.ports.size()));
    // An empty QComboBox reports -1, which is what the case without ports expects.
    EXPECT_EQ(Find<QComboBox>(*dialog, kPortComboName)->currentIndex(), c.selectedIndex);
    QLineEdit* address = Find<QLineEdit>(*dialog, kAddressEditName);
    EXPECT_EQ(address->text(), "127.0.0.1");
    EXPECT_EQ(address->isEnabled(), !c.comChecked);
  }
}

TEST_F(ConnectionDialogTest, AddressEditFollowsTheWifiChoice) {
  auto dialog = Open();
  QLineEdit* address = Find<QLineEdit>(*dialog, kAddressEditName);
  EXPECT_FALSE(address->isEnabled());
  Click(*dialog, kWifiRadioName);
  EXPECT_TRUE(address->isEnabled());
  Click(*dialog, kComRadioName);
  EXPECT_FALSE(address->isEnabled());
}

TEST_F(ConnectionDialogTest, OkWithComWritesPortThenType) {
  // Starting from Wi-Fi makes the click on COM a real change, so the type 0 expected below has to
  // come from OK.
  context.connectionType = 1;
  auto dialog = Open();
  Click(*dialog, kComRadioName);
  Find<QComboBox>(*dialog, kPortComboName)->setCurrentIndex(1);
  Click(*dialog, kOkButtonName);

  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(prompt.Texts().empty());
  EXPECT_EQ(context.connectionType, 0);
  EXPECT_EQ(context.comPort, "/dev/ttyUSB0");
  EXPECT_EQ(Setting("COM"), "/dev/ttyUSB0");
  EXPECT_EQ(Setting("TYPE"), "0");
  EXPECT_EQ(Setting("Address"), std::nullopt);  // the address is kept only for Wi-Fi
  std::string file;
  ReadFileBytes(SettingsPath(folder.path()), file);
  // Both keys were read back above, so neither find returns npos and the comparison is really
  // about their order in the file.
  EXPECT_LT(file.find("COM="), file.find("TYPE="));
}

// A saved port the driver list lacks (here a pseudo-terminal, as the simulator's) is offered,
// preselected and kept by OK; the listed ports stay as they were.
TEST_F(ConnectionDialogTest, SavedTerminalOutsideTheListIsOfferedAndKept) {
  // Both ends stay open until the checks are done, so the terminal's path exists while the port
  // list is built and OK is handled.
  int master = -1, slave = -1;
  char pty[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, pty, nullptr, nullptr), 0);
  context.connectionType = 0;
  context.comPort = pty;
  auto dialog = Open(WithSavedPort(kPorts, context.comPort));
  QComboBox* combo = Find<QComboBox>(*dialog, kPortComboName);
  // Three listed ports plus the saved one; the loop below then pins the listed ones to 0 to 2,
  // which leaves the saved one at index 3.
  ASSERT_EQ(combo->count(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(combo->itemText(i).toStdString(), kPorts[static_cast<size_t>(i)]);
  EXPECT_EQ(combo->currentText().toStdString(), pty);
  Click(*dialog, kOkButtonName);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(Setting("COM"), pty);
  ::close(slave);
  ::close(master);
}

TEST_F(ConnectionDialogTest, OkWithWifiWritesEmptyPortTypeAndAddress) {
  // A stored port to begin with shows that choosing Wi-Fi clears it.
  context.comPort = "/dev/ttyUSB1";
  context.address.clear();  // the typed address is the one taken
  auto dialog = Open();
  Click(*dialog, kWifiRadioName);
  QLineEdit* address = Find<QLineEdit>(*dialog, kAddressEditName);
  // The surrounding blanks must be gone from both the context and the file.
  address->setText(" 127.0.0.1 ");
  Click(*dialog, kOkButtonName);

  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(context.connectionType, 1);
  EXPECT_EQ(context.comPort, "");
  EXPECT_EQ(context.address, "127.0.0.1");
  // Empty and not nullopt: the key is written even though no port applies.
  EXPECT_EQ(Setting("COM"), "");
  EXPECT_EQ(Setting("TYPE"), "1");
  EXPECT_EQ(Setting("Address"), "127.0.0.1");

  // The next start preselects Wi-Fi and, for COM, the first port.
  ApplySettings(context, ReadSettings(folder.path()));
  auto next = Open();
  EXPECT_TRUE(Find<QRadioButton>(*next, kWifiRadioName)->isChecked());
  EXPECT_EQ(Find<QComboBox>(*next, kPortComboName)->currentIndex(), 0);
}

TEST_F(ConnectionDialogTest, RefusesComWithoutPortsAndStays) {
  context.comPort = "/dev/ttyS0";
  auto dialog = Open({});
  Click(*dialog, kOkButtonName);

  ASSERT_EQ(prompt.Count(), 1u);
  EXPECT_EQ(prompt.Texts()[0], "有効なCOMポートが設定されていません。");
  EXPECT_EQ(prompt.Buttons()[0], PromptButtons::Ok);
  EXPECT_TRUE(dialog->isVisible());
  // Rejected is also the result of a QDialog that has not finished, so the visibility check above
  // is what proves that it stayed open.
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath(folder.path())));
  EXPECT_EQ(context.comPort, "/dev/ttyS0");

  // Wi-Fi still works without serial ports.
  Click(*dialog, kWifiRadioName);
  Find<QLineEdit>(*dialog, kAddressEditName)->setText("127.0.0.1");
  Click(*dialog, kOkButtonName);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ConnectionDialogTest, RefusesWifiWithoutAValidAddressAndStays) {
  // In turn: empty, three parts, a part above 255, five parts, a host name, and a negative part.
  for (const char* text : {"", "127.0.0", "256.0.0.1", "127.0.0.1.5", "localhost", "1.2.3.-4"}) {
    SCOPED_TRACE(text);
    // Without this the messages of earlier passes would add up and the count of 1 would fail on
    // the second pass.
    prompt.ClearShown();
    auto dialog = Open();
    Click(*dialog, kWifiRadioName);
    Find<QLineEdit>(*dialog, kAddressEditName)->setText(text);
    Click(*dialog, kOkButtonName);
    ASSERT_EQ(prompt.Count(), 1u);
    EXPECT_EQ(prompt.Texts()[0], "有効なIPアドレスが設定されていません。");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(context.connectionType, 0);
    EXPECT_EQ(context.address, "127.0.0.1");
    EXPECT_FALSE(std::filesystem::exists(SettingsPath(folder.path())));
  }
}

TEST_F(ConnectionDialogTest, CancelChangesNothing) {
  context.comPort = "/dev/ttyUSB1";
  // With the address empty beforehand, a typed one that leaked through Cancel would be noticed.
  context.address.clear();
  auto dialog = Open();
  Click(*dialog, kWifiRadioName);
  Find<QLineEdit>(*dialog, kAddressEditName)->setText("127.0.0.1");
  Click(*dialog, kCancelButtonName);

  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(context.connectionType, 0);
  EXPECT_EQ(context.comPort, "/dev/ttyUSB1");
  EXPECT_TRUE(context.address.empty());
  EXPECT_FALSE(std::filesystem::exists(SettingsPath(folder.path())));
}

TEST_F(ConnectionDialogTest, EnterConfirmsTheDefaultChoice) {
  // Wi-Fi is needed here, since the address edit is disabled for COM and could not take the key.
  context.connectionType = 1;
  context.address = "127.0.0.1";
  auto dialog = Open();
  Find<QLineEdit>(*dialog, kAddressEditName)->setFocus();
  // The line edit leaves Return to the dialog, which then presses its default button, OK.
  QTest::keyClick(Find<QLineEdit>(*dialog, kAddressEditName), Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(Setting("TYPE"), "1");
}

}  // namespace
}  // namespace orvane
