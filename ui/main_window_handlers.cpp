// The main window's controls forwarded to its session: buttons, picture buttons, the axis
// ranges, the references and the comparison sample.
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <limits>

#include "core/app_context.h"
#include "foundation/operator_prompt.h"
#include "foundation/text_io.h"
#include "ui/main_window.h"
#include "ui/picture_button.h"
#include "ui/sample_list.h"
#include "ui/program_translation.h"

namespace orvane {

namespace {

constexpr const char* kVerticalRangeText = "縦軸最大値は縦軸最小値よりも大きな値を選択してください";
constexpr const char* kWavelengthRangeText = "最大波長は最小波長よりも大きな値を入力してください";
constexpr const char* kCopyQuestion = "本体メモリのデータをコピーします\nよろしいですか？";
constexpr const char* kMoveQuestion =
    "本体メモリのデータを移動します\n本体メモリーのデータは消去されます\nよろしいですか？";
constexpr const char* kClearQuestion = "本体メモリのデータをすべてクリアします\nよろしいですか？";
constexpr const char* kCsvFilter = "CSV Files (*.csv)|*.csv||";
constexpr const char* kSerialLinkOnlyTip = "本体データのコピーと移動はシリアル接続(COM)でのみ使えます。";

// The width an edit has for its text: its contents rectangle less the text margins, the
// edit's own fixed side margins of 2 pixels and the cursor.
int TextRoomOf(const QLineEdit* edit) {
  // The option is filled by hand because QLineEdit's own initStyleOption is protected. The style
  // needs the frame width to work out the contents rectangle, so a frameless edit must pass 0.
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const QMargins margins = edit->textMargins();
  constexpr int kSideMargins = 2 * 2;
  constexpr int kCursorWidth = 1;
  // With contents 100 pixels wide and no text margins this gives 100 - 4 - 1 = 95 pixels for the
  // text.
  return contents.width() - margins.left() - margins.right() - kSideMargins - kCursorWidth;
}

// A read-only edit shows the start of a text that is wider than itself, as the path of a
// chosen file or a note such as "(比較先ファイルを選択)" would otherwise lose its beginning.
// A text that fits at a slightly smaller size gets it (the Japanese notes are a little wider
// than these edits in the fonts at hand and would lose their end); a longer text keeps the
// window's size, shows its start and gives the whole of it as the edit's tool tip.
void ShowFromStart(QLineEdit* edit, const std::string& text) {
  constexpr int kSmallestPixels = 9;
  const QString shown = Translated(text);  // a path, or a note such as the one above
  const QFont normal = edit->parentWidget()->font();
  QFont font = normal;
  const int room = TextRoomOf(edit);
  for (int pixels = QFontInfo(normal).pixelSize(); pixels >= kSmallestPixels; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).horizontalAdvance(shown) <= room) break;
  }
  const bool fits = QFontMetrics(font).horizontalAdvance(shown) <= room;
  edit->setFont(fits ? font : normal);
  edit->setToolTip(fits ? QString() : shown);  // the whole text under the mouse
  edit->setText(shown);
  edit->setCursorPosition(0);
}

// A wavelength typed beyond the 32-bit range is held at its end instead of wrapping round
// (a wrapped maximum could fall below the minimum after the range check).
int ParseWavelength(const std::string& text) {
  // Where long has 64 bits, a value of 3000000000 becomes 2147483647; where it has 32 bits the
  // clamp changes nothing.
  const long value = ParseLongPrefix(text);
  return static_cast<int>(std::clamp<long>(value, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()));
}

FileDialogOptions ReferenceOpenOptions(bool white) {
  FileDialogOptions options;
  options.title = white ? "リファレンスを選択" : "ダークを選択";
  options.defaultExtension = "csv";
  options.initialName = ".csv";
  options.filter = kCsvFilter;
  options.mustExist = true;
  return options;
}

FileDialogOptions ReferenceSaveAsOptions(bool white) {
  FileDialogOptions options;
  options.title = white ? "リファレンス別名保存" : "ダーク別名保存";
  options.defaultExtension = ".csv";
  options.initialName = "*.csv";
  options.filter = "CSV Files(*.csv)|*.csv||";
  return options;
}

}  // namespace

void MainWindow::ConnectHandlers() {
  for (auto& [number, button] : pictureButtons_) {
    const PictureButtonId buttonNumber = number;
    button->SetActiveCondition([this, buttonNumber] { return PictureButtonActive(buttonNumber); });
    connect(button, &PictureButton::clicked, this, [this, buttonNumber] { OnPictureButton(buttonNumber); });
  }
  auto onClick = [this](WindowControl id, std::function<void()> handler) {
    auto* button = qobject_cast<QAbstractButton*>(controls_.at(id));
    connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
  };
  onClick(WindowControl::Zoom, [this] { OnZoom(); });
  onClick(WindowControl::WhiteSaveAs, [this] { PlaceReferenceSaveAs(true); });
  onClick(WindowControl::DarkSaveAs, [this] { PlaceReferenceSaveAs(false); });
  onClick(WindowControl::CopyDeviceData, [this] { PlaceConfirmed(kCopyQuestion, RequestKind::CopyAll); });
  onClick(WindowControl::MoveDeviceData, [this] { PlaceConfirmed(kMoveQuestion, RequestKind::MoveAll); });
  onClick(WindowControl::ClearDeviceMemory, [this] { PlaceConfirmed(kClearQuestion, RequestKind::ClearMemory); });
  onClick(WindowControl::SetClock, [this] { PlaceConfirmed(nullptr, RequestKind::SetClock); });
  onClick(WindowControl::ResetReferences, [this] { OnResetReferences(); });
  onClick(WindowControl::CustomReference, [this] { OnCustomReferenceClicked(); });
  onClick(WindowControl::ChooseCompare, [this] { OnChooseCompare(); });
  onClick(WindowControl::ShowCompare, [this] { OnShowCompareClicked(); });
  onClick(WindowControl::AutoMeasure, [this] { OnAutoMeasureClicked(); });
  onClick(WindowControl::ChooseWhite, [this] { OnChooseReference(true); });
  onClick(WindowControl::ChooseDark, [this] { OnChooseReference(false); });
  connect(list_, &SampleList::rowShown, this, &MainWindow::ShowSample);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, &MainWindow::OnSampleListMenu);
  connect(difference_.tolerance, &QLineEdit::editingFinished, this, &MainWindow::OnToleranceEdited);
  connect(list_, &SampleList::renameRequested, this, &MainWindow::OnRenameRequested);
  connect(list_, &SampleList::nameEditStarted, this, [this] { session_->NameEditStarted(); });
  connect(list_, &SampleList::nameEditCancelled, this, [this] { session_->NameEditCancelled(); });
}

void MainWindow::OnPictureButton(PictureButtonId number) {
  switch (number) {
    case PictureButtonId::Close:
    case PictureButtonId::Exit: EndProgram(); break;
    case PictureButtonId::Minimise: showMinimized(); break;
    case PictureButtonId::Delete: DeleteCheckedSamples(); break;
    case PictureButtonId::Export: ExportSamples(); break;
    case PictureButtonId::SelectAll: OnSelectAll(); break;
    case PictureButtonId::Dark: OnDarkMeasure(); break;
    case PictureButtonId::Reference: OnWhiteMeasure(); break;
    case PictureButtonId::Measure: OnMeasure(); break;
    default: break;
  }
}

bool MainWindow::PictureButtonActive(PictureButtonId number) const {
  switch (number) {
    case PictureButtonId::Dark: return session_->Allows(RequestKind::MeasureDark);
    case PictureButtonId::Reference: return session_->Allows(RequestKind::MeasureWhite);
    case PictureButtonId::Measure: return session_->Allows(RequestKind::Measure);
    default: return true;
  }
}

void MainWindow::EnableDeviceControls() {
  const bool on = session_->Allows(RequestKind::Measure);
  for (PictureButtonId number : {PictureButtonId::Reference, PictureButtonId::Dark, PictureButtonId::Measure}) pictureButtons_[number]->ShowDisabledPicture(!on);
  const std::pair<WindowControl, RequestKind> kDeviceControls[] = {
      {WindowControl::WhiteSaveAs, RequestKind::MeasureWhite}, {WindowControl::DarkSaveAs, RequestKind::MeasureDark},
      {WindowControl::AutoMeasure, RequestKind::Measure},       {WindowControl::ClearDeviceMemory, RequestKind::ClearMemory},
      {WindowControl::SetClock, RequestKind::SetClock},         {WindowControl::CopyDeviceData, RequestKind::CopyAll},
      {WindowControl::MoveDeviceData, RequestKind::MoveAll}};
  for (const auto& [id, kind] : kDeviceControls) {
    QWidget* control = controls_.at(id);
    const bool enabled = session_->Allows(kind);
    // A control that loses its focus by being disabled would hand it on to the next one in the
    // tab order, often a read-only result field, which then shows its value selected: the
    // window keeps the focus instead.
    if (!enabled && control->hasFocus()) setFocus(Qt::OtherFocusReason);
    control->setEnabled(enabled);
  }
  // Over Wi-Fi the memory's copy and move stay off: their tooltip says why.
  const QString serialOnly = app_.connectionType == 0 ? QString() : Translated(kSerialLinkOnlyTip);
  for (WindowControl id : {WindowControl::CopyDeviceData, WindowControl::MoveDeviceData}) controls_.at(id)->setToolTip(serialOnly);
}

void MainWindow::OnZoom() {
  const double vertMax = ParseDoublePrefix(vertMaxCombo_->currentText().toStdString());
  const double vertMin = ParseDoublePrefix(vertMinCombo_->currentText().toStdString());
  const int waveMin = ParseWavelength(waveMinCombo_->currentText().toStdString());
  const int waveMax = ParseWavelength(waveMaxCombo_->currentText().toStdString());
  // Written as "not below" so that a range with a NaN end is refused too.
  if (!(vertMin < vertMax)) {
    prompt_->Ask(kVerticalRangeText, PromptButtons::Ok);
    return;
  }
  if (!(waveMax > waveMin)) {
    prompt_->Ask(kWavelengthRangeText, PromptButtons::Ok);
    return;
  }
  range_ = {vertMax, vertMin, static_cast<double>(waveMax), static_cast<double>(waveMin)};
  update();
}

void MainWindow::OnMeasure() { session_->Place({RequestKind::Measure}); }
void MainWindow::OnWhiteMeasure() { session_->Place({RequestKind::MeasureWhite}); }
void MainWindow::OnDarkMeasure() { session_->Place({RequestKind::MeasureDark}); }

void MainWindow::PlaceReferenceSaveAs(bool white) {
  const auto path = dialogs_->ChooseSaveFile(ReferenceSaveAsOptions(white));
  if (!path) return;
  session_->Place({white ? RequestKind::MeasureWhite : RequestKind::MeasureDark, *path});
}

void MainWindow::PlaceConfirmed(const char* question, RequestKind kind) {
  // A cleared memory cannot be restored: a stray Enter declines it.
  const PromptButtons buttons =
      kind == RequestKind::ClearMemory ? PromptButtons::OkCancelDefaultCancel : PromptButtons::OkCancel;
  if (question && prompt_->Ask(question, buttons) != PromptAnswer::Ok) return;
  session_->Place({kind});
}

void MainWindow::OnAutoMeasureClicked() {
  if (!session_->SwitchAutoMeasure(autoMeasureButton_->isChecked(), intervalEdit_->text().toStdString())) {
    autoMeasureButton_->setChecked(false);
  }
}

// The window closes once the worker has ended (within 100 ms, or once the records of a
// stopped copy are stored); the session says when.
void MainWindow::EndProgram() { session_->RequestQuit(); }

// --- custom reference and comparison sample -------------------------------------------------

void MainWindow::ShowReferencesAndComparison() {
  const SampleDisplay& display = session_->display();
  ShowFromStart(whitePathEdit_, display.whitePath());
  ShowFromStart(darkPathEdit_, display.darkPath());
  customReferenceCheck_->setEnabled(display.customReferenceOffered());
  if (!display.customReferenceOffered()) customReferenceCheck_->setChecked(false);
  ShowFromStart(comparePathEdit_, display.comparison().pathText);
  showCompareCheck_->setEnabled(display.comparison().showEnabled);
  showCompareCheck_->setChecked(display.comparison().showCompare);
}

void MainWindow::OnChooseReference(bool white) {
  const auto chosen = dialogs_->ChooseOpenFile(ReferenceOpenOptions(white));
  if (!chosen) return;
  session_->ChooseReference(white, *chosen);
  ShowReferencesAndComparison();
}

void MainWindow::OnResetReferences() {
  session_->ResetReferences();
  ShowReferencesAndComparison();
}

void MainWindow::OnCustomReferenceClicked() { session_->SwitchCustomReference(customReferenceCheck_->isChecked()); }

void MainWindow::OnChooseCompare() {
  if (session_->ChooseComparison(*dialogs_)) ShowReferencesAndComparison();
}

void MainWindow::OnShowCompareClicked() { session_->ShowComparison(showCompareCheck_->isChecked()); }

// The edit takes digits and a point only; an empty text keeps the tolerance in force.
void MainWindow::OnToleranceEdited() {
  session_->EditTolerance(difference_.tolerance->text().toStdString());
  difference_.tolerance->setText(QString::fromStdString(session_->display().toleranceText()));
}

}  // namespace orvane
