// Handlers of the main window's buttons, picture buttons, axis ranges, references and the
// comparison sample.
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <filesystem>
#include <limits>

#include "core/app_context.h"
#include "foundation/operator_prompt.h"
#include "foundation/text_io.h"
#include "ui/main_window.h"
#include "ui/picture_button.h"
#include "ui/sample_list.h"

namespace orvane {

namespace {

constexpr const char* kVerticalRangeText = "縦軸最大値は縦軸最小値よりも大きな値を選択してください";
constexpr const char* kWavelengthRangeText = "最大波長は最小波長よりも大きな値を入力してください";
constexpr const char* kCopyQuestion = "本体メモリのデータをコピーします\nよろしいですか？";
constexpr const char* kMoveQuestion =
    "本体メモリのデータを移動します\n本体メモリーのデータは消去されます\nよろしいですか？";
constexpr const char* kClearQuestion = "本体メモリのデータをすべてクリアします\nよろしいですか？";
constexpr const char* kWhiteMissingText = "リファレンスの参照先が存在しません";
constexpr const char* kDarkMissingText = "ダークの参照先が存在しません";
constexpr const char* kCsvFilter = "CSV Files (*.csv)|*.csv||";

// The width an edit has for its text: its contents rectangle less the text margins, the
// edit's own fixed side margins of 2 pixels and the cursor.
int TextRoomOf(const QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const QMargins margins = edit->textMargins();
  constexpr int kSideMargins = 2 * 2;
  constexpr int kCursorWidth = 1;
  return contents.width() - margins.left() - margins.right() - kSideMargins - kCursorWidth;
}

// A read-only edit shows the start of a text that is wider than itself, as the path of a
// chosen file or a note such as "(比較先ファイルを選択)" would otherwise lose its beginning.
// A text that fits at a slightly smaller size gets it (the Japanese notes are a little wider
// than these edits in the fonts at hand and would lose their end); a longer text keeps the
// window's size, shows its start and gives the whole of it as the edit's tool tip.
void ShowFromStart(QLineEdit* edit, const std::string& text) {
  constexpr int kSmallestPixels = 9;
  const QString shown = QString::fromStdString(text);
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
  const long value = ParseLongPrefix(text);
  return static_cast<int>(std::clamp<long>(value, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()));
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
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

void CORVANEDlg::ConnectHandlers() {
  for (auto& [number, button] : m_pictureButtons) {
    const int buttonNumber = number;
    button->SetActiveCondition([this, buttonNumber] { return PictureButtonActive(buttonNumber); });
    connect(button, &PictureButton::clicked, this,
            [this, buttonNumber] { OnPictureButton(buttonNumber); });
  }
  auto onClick = [this](int id, void (CORVANEDlg::*handler)()) {
    auto* button = qobject_cast<QAbstractButton*>(m_controls.at(id));
    connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  onClick(IDC_ZOOM, &CORVANEDlg::OnZoom);
  onClick(IDC_WHITE_SAVE_AS, &CORVANEDlg::OnWhiteSaveAs);
  onClick(IDC_DARK_SAVE_AS, &CORVANEDlg::OnDarkSaveAs);
  onClick(IDC_COPY_DEVICE_DATA, &CORVANEDlg::OnCopyDeviceData);
  onClick(IDC_MOVE_DEVICE_DATA, &CORVANEDlg::OnMoveDeviceData);
  onClick(IDC_CLEAR_DEVICE_MEMORY, &CORVANEDlg::OnClearDeviceMemory);
  onClick(IDC_SET_CLOCK, &CORVANEDlg::OnSetClock);
  onClick(IDC_RESET_REFERENCES, &CORVANEDlg::OnResetReferences);
  onClick(IDC_CUSTOM_REFERENCE, &CORVANEDlg::OnCustomReferenceClicked);
  onClick(IDC_CHOOSE_COMPARE, &CORVANEDlg::OnChooseCompare);
  onClick(IDC_SHOW_COMPARE, &CORVANEDlg::OnShowCompareClicked);
  onClick(IDC_AUTO_MEASURE, &CORVANEDlg::OnAutoMeasureClicked);
  connect(qobject_cast<QAbstractButton*>(m_controls.at(IDC_CHOOSE_WHITE)),
          &QAbstractButton::clicked, this, [this] { OnChooseReference(true); });
  connect(qobject_cast<QAbstractButton*>(m_controls.at(IDC_CHOOSE_DARK)),
          &QAbstractButton::clicked, this, [this] { OnChooseReference(false); });
  connect(m_list, &SampleList::rowShown, this, &CORVANEDlg::ShowSample);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QWidget::customContextMenuRequested, this, &CORVANEDlg::OnSampleListMenu);
  connect(m_difference.tolerance, &QLineEdit::editingFinished, this, &CORVANEDlg::OnToleranceEdited);
  connect(m_list, &SampleList::renameRequested, this, &CORVANEDlg::OnRenameRequested);
}

void CORVANEDlg::OnPictureButton(int number) {
  switch (number) {
    case kCloseButton:
    case kExitButton: EndProgram(); break;
    case kMinimiseButton: showMinimized(); break;
    case kDeleteButton: DeleteCheckedSamples(); break;
    case kExportButton: ExportSamples(); break;
    case kSelectAllButton: OnSelectAll(); break;
    case kDarkButton: OnDarkMeasure(); break;
    case kWhiteButton: OnWhiteMeasure(); break;
    case kMeasureButton: OnMeasure(); break;
    default: break;
  }
}

void CORVANEDlg::OnZoom() {
  const double vertMax = ParseDoublePrefix(m_vertMaxCombo->currentText().toStdString());
  const double vertMin = ParseDoublePrefix(m_vertMinCombo->currentText().toStdString());
  const int waveMin = ParseWavelength(m_waveMinCombo->currentText().toStdString());
  const int waveMax = ParseWavelength(m_waveMaxCombo->currentText().toStdString());
  // Written as "not below" so that a range with a NaN end is refused too.
  if (!(vertMin < vertMax)) {
    m_prompt->Ask(kVerticalRangeText, PromptButtons::Ok);
    return;
  }
  if (!(waveMax > waveMin)) {
    m_prompt->Ask(kWavelengthRangeText, PromptButtons::Ok);
    return;
  }
  m_vertMax = vertMax;
  m_vertMin = vertMin;
  m_waveMin = waveMin;
  m_waveMax = waveMax;
  update();
}

void CORVANEDlg::OnWhiteSaveAs() {
  const auto path = m_dialogs->ChooseSaveFile(ReferenceSaveAsOptions(true));
  if (!path) return;
  if (!WaitIdleStopPoll()) return;
  Submit({RequestKind::MeasureWhite, *path});
}

void CORVANEDlg::OnDarkSaveAs() {
  const auto path = m_dialogs->ChooseSaveFile(ReferenceSaveAsOptions(false));
  if (!path) return;
  if (!WaitIdleStopPoll()) return;
  Submit({RequestKind::MeasureDark, *path});
}

void CORVANEDlg::OnCopyDeviceData() {
  if (m_prompt->Ask(kCopyQuestion, PromptButtons::OkCancel) != PromptAnswer::Ok) return;
  if (!WaitIdleStopPoll()) return;
  Submit({RequestKind::CopyAll});
}

void CORVANEDlg::OnMoveDeviceData() {
  if (m_prompt->Ask(kMoveQuestion, PromptButtons::OkCancel) != PromptAnswer::Ok) return;
  if (!WaitIdleStopPoll()) return;
  Submit({RequestKind::MoveAll});
}

void CORVANEDlg::OnClearDeviceMemory() {
  if (m_prompt->Ask(kClearQuestion, PromptButtons::OkCancelDefaultCancel) != PromptAnswer::Ok) return;
  if (!WaitIdleStopPoll()) return;
  Submit({RequestKind::ClearMemory});
}

void CORVANEDlg::OnSetClock() {
  if (!WaitIdleStopPoll()) return;
  Submit({RequestKind::SetClock});
}

// --- custom reference -----------------------------------------------------------------

void CORVANEDlg::RestoreCustomReference() {
  const ReferencePaths paths = ReadReferencePaths(m_app.ProgramFolder);
  m_whitePath = paths.white;
  m_darkPath = paths.dark;
  ShowFromStart(m_whitePathEdit, m_whitePath);
  ShowFromStart(m_darkPathEdit, m_darkPath);
  m_customReference = CustomReference{};
  m_useCustomReference = false;
  if (ReferenceFilesExist(paths)) {
    m_customReferenceCheck->setEnabled(true);
    m_customReference = LoadCustomReference(m_whitePath, m_darkPath);
  }
}

void CORVANEDlg::OnChooseReference(bool white) {
  const auto chosen = m_dialogs->ChooseOpenFile(ReferenceOpenOptions(white));
  if (!chosen) return;
  if (white) {
    m_whitePath = chosen->string();
    ShowFromStart(m_whitePathEdit, m_whitePath);
  } else {
    m_darkPath = chosen->string();
    ShowFromStart(m_darkPathEdit, m_darkPath);
  }
  SaveReferencePaths(m_app.ProgramFolder, m_whitePath, m_darkPath);
  if (ReferenceFilesExist({m_whitePath, m_darkPath})) m_customReferenceCheck->setEnabled(true);
  m_customReference = LoadCustomReference(m_whitePath, m_darkPath);
}

void CORVANEDlg::OnResetReferences() {
  m_whitePath.clear();
  m_darkPath.clear();
  m_whitePathEdit->clear();
  m_darkPathEdit->clear();
  SaveReferencePaths(m_app.ProgramFolder, "", "");
  m_customReferenceCheck->setChecked(false);
  m_customReferenceCheck->setEnabled(false);
  m_useCustomReference = false;
}

void CORVANEDlg::OnCustomReferenceClicked() {
  if (m_customReferenceCheck->isChecked()) {
    // The check mark stays as the operator set it; only the switch is refused.
    if (!FileExists(m_whitePath)) {
      m_prompt->Ask(kWhiteMissingText, PromptButtons::Ok);
      m_useCustomReference = false;
      return;
    }
    if (!FileExists(m_darkPath)) {
      m_prompt->Ask(kDarkMissingText, PromptButtons::Ok);
      m_useCustomReference = false;
      return;
    }
    m_useCustomReference = true;
  } else {
    m_useCustomReference = false;
  }
  update();
}

// --- comparison sample ----------------------------------------------------------------

void CORVANEDlg::RestoreCompareSample() {
  orvane::RestoreCompareSample(m_app.ProgramFolder, m_compare);
  ShowFromStart(m_comparePathEdit, m_compare.pathText);
  m_showCompareCheck->setEnabled(m_compare.showEnabled);
  m_showCompareCheck->setChecked(false);
  UpdateColourDifference();
}

void CORVANEDlg::OnChooseCompare() {
  if (!ChooseCompareSample(*m_dialogs, m_app.ProgramFolder, m_compare)) return;
  ShowFromStart(m_comparePathEdit, m_compare.pathText);
  m_showCompareCheck->setEnabled(m_compare.showEnabled);
  UpdateColourDifference();
  update();
}

void CORVANEDlg::OnShowCompareClicked() {
  m_compare.showCompare = m_showCompareCheck->isChecked();
  UpdateColourDifference();
  update();
}

}  // namespace orvane
