// The main window's samples: the list over the session's library, the result fields, renaming,
// deleting and exporting, each forwarded to the session.
#include <QMenu>

#include "ui/export_dialog.h"
#include "ui/main_window.h"
#include "ui/qc_window.h"
#include "ui/sample_list.h"
#include "ui/program_translation.h"

namespace orvane {

namespace {

// The export's dialogs on the window's own.
class WindowExportUi : public ExportUi {
 public:
  WindowExportUi(const MainWindow::ExportDialogRunner& runDialog, WindowDialogs& dialogs,
                 std::function<void(size_t, size_t)> showProgress)
      : runDialog_(runDialog), dialogs_(dialogs), showProgress_(std::move(showProgress)) {}
  std::optional<ExportSettings> ChooseExportSettings(bool useCustomReference) override {
    return runDialog_(useCustomReference);
  }
  // A new file name is accepted too (with the overwrite question for an existing one):
  // accepting only existing files would make exporting into a new file impossible.
  std::optional<std::filesystem::path> ChooseExportFile() override {
    FileDialogOptions options = ExportFileDialogOptions();
    options.mustExist = false;
    return dialogs_.ChooseSaveFile(options);
  }
  void OpenFolder(const std::filesystem::path& folder) override { dialogs_.OpenFolder(folder); }
  void ShowProgress(size_t done, size_t total) override { showProgress_(done, total); }

 private:
  const MainWindow::ExportDialogRunner& runDialog_;
  WindowDialogs& dialogs_;
  std::function<void(size_t, size_t)> showProgress_;
};

}  // namespace

void MainWindow::ReloadSampleList() {
  // Row 0 is selected and shown, and the list opens on its newest samples. Only the rows on
  // screen are read.
  list_->listModel()->Reload();
  if (list_->rowCount() > 0) {
    list_->SelectRow(0);
    list_->ScrollToEnd();
  }
}

void MainWindow::ShowSample(int row) { session_->Show(row); }

void MainWindow::ShowSampleWith(int row, bool customReference) {
  if (row >= list_->rowCount()) return;
  session_->ShowWith(row, customReference);
}

void MainWindow::ClearResultDisplay() { session_->ClearShown(); }

void MainWindow::OnSelectAll() { list_->ToggleAllChecked(); }

void MainWindow::OnRenameRequested(int row, const QString& text) { RenameSample(row, text.toStdString()); }

void MainWindow::RenameSample(int row, const std::string& editedText) { session_->Rename(row, editedText); }

void MainWindow::DeleteCheckedSamples() { session_->DeleteChecked(); }

void MainWindow::ExportSamples() {
  WindowExportUi ui(runExportDialog_, *dialogs_,
                    [this](size_t done, size_t total) { ShowProgress(kExportProgressFormat, done, total); });
  if (session_->ExportChecked(ui) == ExportOutcome::NothingToExport) {
    dialogs_->ShowError(kNoExportDataText, kNoExportDataCaption);
  }
  HideProgress();
}

// The sample list's context menu: the checked samples as a CGATS .ti3 file or a PDF report.
void MainWindow::OnSampleListMenu(const QPoint& position) {
  QMenu menu(this);
  QAction* cgats = menu.addAction(Translated(kCgatsExportMenuText));
  QAction* report = menu.addAction(Translated(kReportMenuText));
  menu.addSeparator();
  QAction* quality = menu.addAction(Translated(kQcMenuText));
  QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(position));
  if (chosen == cgats) ExportCgats();
  if (chosen == report) ExportReport();
  if (chosen == quality) OpenQualityControl();
}

void MainWindow::ExportCgats() {
  std::filesystem::path path;
  switch (session_->ExportCgats(*dialogs_, path)) {
    case ExportOutcome::NothingToExport: dialogs_->ShowError(kNoExportDataText, kNoExportDataCaption); break;
    case ExportOutcome::Failed: dialogs_->ShowError(kExportFileFailedText + path.string(), kNoExportDataCaption); break;
    case ExportOutcome::Cancelled:
    case ExportOutcome::Written: break;
  }
}

std::optional<ExportSettings> MainWindow::RunExportDialog(bool useCustomReference) {
  ExportDialog dialog(useCustomReference, *prompt_, this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.settings();
}

}  // namespace orvane
