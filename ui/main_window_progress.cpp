// The progress bar below the record count: a copy or move of the instrument's memory (bytes
// received against kUploadBytesPerRecord a record, then the records stored) and a long export.
#include <QProgressBar>

#include "ui/main_window.h"

namespace orvane {

namespace {
constexpr int kProgressSteps = 1000;  // the bar counts in thousandths: byte totals exceed int
}

void CORVANEDlg::ShowProgress(const char* format, size_t done, size_t total) {
  const size_t capped = std::min(done, total);
  m_transferProgress->setFormat(QString::fromUtf8(format).arg(capped).arg(total));
  m_transferProgress->setRange(0, kProgressSteps);
  m_transferProgress->setValue(total ? static_cast<int>(capped * kProgressSteps / total) : kProgressSteps);
  m_transferProgress->show();
  // Storing runs on this thread without returning to the event loop: paint now.
  m_transferProgress->repaint();
}

void CORVANEDlg::HideProgress() { m_transferProgress->hide(); }

}  // namespace orvane
