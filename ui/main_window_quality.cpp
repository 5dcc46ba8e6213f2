// The quality-control window from the main window: F9 and the context menus open it; it is a
// window of its own, so the main window's layout and state stay as they are.
#include <QShortcut>

#include "ui/main_window.h"
#include "ui/quality_window.h"

namespace orvane {

void MainWindow::InstallQualityShortcut() {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F9), this);
  connect(shortcut, &QShortcut::activated, this, &MainWindow::OpenQualityWindow);
}

void MainWindow::OpenQualityWindow() {
  if (!qualityWindow_) qualityWindow_ = new QualityWindow(*session_, *dialogs_, *prompt_, this);
  qualityWindow_->show();
  qualityWindow_->raise();
  qualityWindow_->activateWindow();
}

}  // namespace orvane
