// The progress bar below the record count: a copy or move of the instrument's memory (bytes
// received against kUploadBytesPerRecord a record, then the records stored) and a long export.
#include <QLabel>
#include <QProgressBar>

#include "ui/main_window.h"
#include "ui/program_translation.h"

namespace orvane {

namespace {
constexpr int kProgressSteps = 1000;  // the bar counts in thousandths: byte totals exceed int
}

void MainWindow::ShowProgress(const char* format, size_t done, size_t total) {
  const size_t capped = std::min(done, total);
  transferProgress_->setFormat(Translated(format).arg(capped).arg(total));
  transferProgress_->setRange(0, kProgressSteps);
  transferProgress_->setValue(total ? static_cast<int>(capped * kProgressSteps / total) : kProgressSteps);
  statusLine_->hide();
  transferProgress_->show();
  // An export or a report runs on this thread without returning to the event loop: paint now.
  transferProgress_->repaint();
}

void MainWindow::HideProgress() {
  transferProgress_->hide();
  statusLine_->show();
}

}  // namespace orvane
