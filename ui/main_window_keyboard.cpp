// The main window from the keyboard: Tab in reading order, the shortcuts of the frequent tasks
// (named in the controls' tooltips) and Enter in the range fields.
#include <QComboBox>
#include <QLineEdit>
#include <QShortcut>

#include "ui/main_window.h"
#include "ui/picture_button.h"
#include "ui/sample_list.h"
#include "ui/program_translation.h"

namespace orvane {

namespace {

// Rows from top to bottom, each from left to right; the bottom area block by block (result
// fields, ranges, references, the instrument's memory, the comparison).
constexpr WindowControl kReadingOrder[] = {
    WindowControl::MinimisePicture, WindowControl::ClosePicture,
    WindowControl::WhitePicture,    WindowControl::DarkPicture,    WindowControl::MeasurePicture,
    WindowControl::Interval,        WindowControl::AutoMeasure,    WindowControl::ExitPicture,
    WindowControl::Temperature,     WindowControl::Humidity,       WindowControl::WhiteSaveAs,
    WindowControl::DarkSaveAs,      WindowControl::SampleList,     WindowControl::SelectAllPicture,
    WindowControl::ExportPicture,   WindowControl::DeletePicture,
    WindowControl::X,               WindowControl::Y,              WindowControl::Z,
    WindowControl::LStar,           WindowControl::AStar,          WindowControl::BStar,
    WindowControl::Red,             WindowControl::Green,          WindowControl::Blue,
    WindowControl::WaveMin,         WindowControl::WaveMax,        WindowControl::VertMin,
    WindowControl::VertMax,         WindowControl::Zoom,
    WindowControl::CustomReference, WindowControl::ResetReferences, WindowControl::ChooseWhite,
    WindowControl::WhitePath,       WindowControl::ChooseDark,     WindowControl::DarkPath,
    WindowControl::CopyDeviceData,  WindowControl::MoveDeviceData, WindowControl::ClearDeviceMemory,
    WindowControl::ComparePath,     WindowControl::ChooseCompare,  WindowControl::SetClock,
    WindowControl::ShowCompare,
};

struct ShortcutTip {
  WindowControl control;
  const char* tip;
};
constexpr ShortcutTip kShortcutTips[] = {
    {WindowControl::MeasurePicture, "測定 (F5)"},
    {WindowControl::DeletePicture, "チェックした試料を削除 (Delete)"},
    {WindowControl::ExportPicture, "チェックした試料をエクスポート (Ctrl+E)"},
    {WindowControl::Zoom, "拡大/縮小 (波長・縦軸の欄でEnter)"},
    {WindowControl::SampleList, "名前の変更: F2"},
};

}  // namespace

void MainWindow::SetUpKeyboard() {
  QWidget* previous = nullptr;
  for (WindowControl role : kReadingOrder) {
    QWidget* control = controls_.at(role);
    if (previous) setTabOrder(previous, control);
    previous = control;
    // The colour-difference tolerance sits in the row of the save-as buttons.
    if (role == WindowControl::DarkSaveAs) {
      setTabOrder(previous, difference_.tolerance);
      previous = difference_.tolerance;
    }
  }
  // Tab leaves the list instead of walking its cells.
  list_->setTabKeyNavigation(false);

  for (const ShortcutTip& entry : kShortcutTips) controls_.at(entry.control)->setToolTip(Translated(entry.tip));
  auto shortcut = [this](const QKeySequence& keys, std::function<void()> action) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, std::move(action));
  };
  shortcut(QKeySequence(Qt::Key_F5), [this] {
    if (PictureButtonActive(PictureButtonId::Measure)) OnPictureButton(PictureButtonId::Measure);
  });
  // In an edit field Delete deletes a character: the field takes the key before the shortcut.
  shortcut(QKeySequence(Qt::Key_Delete), [this] { OnPictureButton(PictureButtonId::Delete); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { OnPictureButton(PictureButtonId::Export); });
  shortcut(QKeySequence(Qt::Key_F2), [this] {
    if (list_->SelectedRow() >= 0) list_->EditRowName(list_->SelectedRow());
  });
  for (QComboBox* range : {waveMinCombo_, waveMaxCombo_, vertMinCombo_, vertMaxCombo_}) {
    connect(range->lineEdit(), &QLineEdit::returnPressed, this, &MainWindow::OnZoom);
  }
}

}  // namespace orvane
