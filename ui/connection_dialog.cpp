/*
 * Lets the operator choose between a COM port and a Wi-Fi address, and puts the choice into the
 * shared AppContext. The constructor builds the controls and then fills them from the context;
 * nothing is written back until accept has checked the input. The context is held by reference, so
 * it must outlive the dialog.
 */
#include "ui/connection_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/app_context.h"
#include "foundation/serial_ports.h"
#include "foundation/settings.h"
#include "ui/dialog_units.h"
#include "ui/qt_operator_prompt.h"
#include "ui/program_translation.h"

namespace orvane {
namespace {

// 208 x 141 dialog units.
constexpr int kDialogWidthUnits = 208;
constexpr int kDialogHeightUnits = 141;
constexpr const char* kCaption = "通信方法選択";
constexpr const char* kNoComPortMessage = "有効なCOMポートが設定されていません。";
constexpr const char* kNoAddressMessage = "有効なIPアドレスが設定されていません。";

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Returns the widget with its own type, so that creation, naming and placing fit in one
// expression. A null name leaves the object name unset, as for the frame and the note.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, QRect rect) {
  if (name) widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(rect);
  return widget;
}

}  // namespace

ConnectionDialog::ConnectionDialog(AppContext& context, std::vector<std::string> ports,
                               OperatorPrompt* prompt, QWidget* parent)
    : QDialog(parent), context_(context), ports_(std::move(ports)), prompt_(prompt) {
  // A caller may supply its own prompt, which must then live as long as the dialog. Otherwise the
  // dialog makes one and owns it.
  if (!prompt_) {
    ownPrompt_ = std::make_unique<QtOperatorPrompt>(this);
    prompt_ = ownPrompt_.get();
  }
  setWindowTitle(Translated(kCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(DialogUnitsToPixelsX(kDialogWidthUnits), DialogUnitsToPixelsY(kDialogHeightUnits));
  // The controls must exist before they are filled, as FillFromContext uses the pointers set here.
  BuildControls();
  FillFromContext();
}

ConnectionDialog::~ConnectionDialog() = default;

void ConnectionDialog::BuildControls() {
  QFont dialogFont = font();
  dialogFont.setFamilies({"MS Shell Dlg", "Noto Sans CJK JP", "Noto Sans JP", "sans-serif"});
  dialogFont.setPointSize(8);
  // Set before the children are created, so that the note's size hint below is measured in this
  // font.
  setFont(dialogFont);

  Place(new QGroupBox(Translated("通信方法"), this), nullptr, DialogRect(19, 24, 162, 77));
  comRadio_ = Place(new QRadioButton(QStringLiteral("COM"), this), kComRadioName, DialogRect(40, 42, 38, 12));
  portCombo_ = Place(new QComboBox(this), kPortComboName, DialogRect(105, 41, 62, 13));
  wifiRadio_ = Place(new QRadioButton(QStringLiteral("Wi-Fi"), this), kWifiRadioName, DialogRect(40, 76, 37, 9));
  addressEdit_ = Place(new QLineEdit(this), kAddressEditName, DialogRect(105, 74, 62, 12));
  addressEdit_->setMaxLength(15);
  auto* note = Place(new QLabel(Translated("（本体データの移動・コピーは無効になります）"), this), nullptr,
                     DialogRect(38, 88, 141, 10));
  // The note is widened if its text needs more than the laid-out width, so a longer translation is
  // not cut off; it never gets narrower.
  note->resize(std::max(note->width(), note->sizeHint().width()), note->height());

  auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), kOkButtonName, DialogRect(31, 114, 50, 14));
  ok->setDefault(true);
  auto* cancel = Place(new QPushButton(Translated("キャンセル"), this), kCancelButtonName, DialogRect(121, 114, 50, 14));

  // Controls come after the group box so they stay above its frame.
  connect(ok, &QPushButton::clicked, this, &ConnectionDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &ConnectionDialog::reject);
  connect(comRadio_, &QRadioButton::toggled, this, [this] { UpdateAddressEnabled(); });
  connect(wifiRadio_, &QRadioButton::toggled, this, [this] { UpdateAddressEnabled(); });
}

void ConnectionDialog::FillFromContext() {
  (context_.connectionType == 0 ? comRadio_ : wifiRadio_)->setChecked(true);
  // The first port stays selected when the context's port is not in the list.
  int selected = 0;
  for (size_t i = 0; i < ports_.size(); ++i) {
    portCombo_->addItem(Utf8(ports_[i]));
    if (ports_[i] == context_.comPort) selected = static_cast<int>(i);
  }
  if (!ports_.empty()) portCombo_->setCurrentIndex(selected);
  addressEdit_->setText(Utf8(context_.address));
  UpdateAddressEnabled();
}

void ConnectionDialog::UpdateAddressEnabled() { addressEdit_->setEnabled(wifiRadio_->isChecked()); }

// Invalid input shows a message and returns without calling the base class, which keeps the dialog
// open and the context unchanged.
void ConnectionDialog::accept() {
  const bool wifi = wifiRadio_->isChecked();
  std::string port;
  std::string address;
  if (!wifi) {
    // With an empty port list the current index is -1, so there is nothing to take.
    if (portCombo_->count() == 0 || portCombo_->currentIndex() < 0) {
      prompt_->Ask(kNoComPortMessage, PromptButtons::Ok);
      return;
    }
    port = portCombo_->currentText().toStdString();
  } else {
    // Blanks around the address are removed before the check, and the trimmed text is what gets
    // stored.
    address = addressEdit_->text().trimmed().toStdString();
    if (!IsValidIpv4Address(address)) {
      prompt_->Ask(kNoAddressMessage, PromptButtons::Ok);
      return;
    }
  }
  context_.comPort = port;
  context_.connectionType = wifi ? 1 : 0;
  // A settings file that cannot be written leaves the choice in force for this run.
  WriteConnectionSettings(context_.dataFolder, context_.comPort, context_.connectionType);
  // The address is touched for Wi-Fi alone, so choosing COM keeps the earlier address for the next
  // time.
  if (wifi) {
    context_.address = address;
    WriteAddressSetting(context_.dataFolder, address);
  }
  // The base call closes the dialog with Accepted, which RunConnectionDialog turns into true.
  QDialog::accept();
}

bool RunConnectionDialog(AppContext& context, QWidget* parent) {
  // The null prompt makes the dialog create its own message boxes.
  ConnectionDialog dialog(context, WithSavedPort(ListSerialPorts(), context.comPort), nullptr, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace orvane
