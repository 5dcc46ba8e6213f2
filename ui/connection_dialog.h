// The connection-method dialog: serial port or Wi-Fi, asked at every start.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace orvane {

struct AppContext;
class OperatorPrompt;

// The controls' object names, by role.
constexpr const char* kComRadioName = "comRadio";
constexpr const char* kPortComboName = "portCombo";
constexpr const char* kWifiRadioName = "wifiRadio";
constexpr const char* kAddressEditName = "addressEdit";  // the instrument's IPv4 address, beside "Wi-Fi"
constexpr const char* kOkButtonName = "okButton";
constexpr const char* kCancelButtonName = "cancelButton";

class ConnectionDialog : public QDialog {
  Q_OBJECT
 public:
  // ports: the system's serial devices in the order they are listed. prompt: the message
  // boxes; null for the on-screen ones (tests pass one that answers by itself).
  ConnectionDialog(AppContext& context, std::vector<std::string> ports,
                 OperatorPrompt* prompt = nullptr, QWidget* parent = nullptr);
  ~ConnectionDialog() override;

  void accept() override;

 private:
  void BuildControls();
  void FillFromContext();
  void UpdateAddressEnabled();

  AppContext& context_;
  std::vector<std::string> ports_;
  std::unique_ptr<OperatorPrompt> ownPrompt_;
  OperatorPrompt* prompt_;
  QRadioButton* comRadio_ = nullptr;
  QRadioButton* wifiRadio_ = nullptr;
  QComboBox* portCombo_ = nullptr;
  QLineEdit* addressEdit_ = nullptr;
};

// Runs the dialog modally over the system's serial ports (and the saved port, see WithSavedPort)
// with message boxes on the screen.
// True on OK (the choice is then in context and settings.ini); false on cancel, which ends
// the program.
bool RunConnectionDialog(AppContext& context, QWidget* parent);

}  // namespace orvane
