// The PDF report from the sample list's context menu: the checked samples, or the shown one
// when none is checked, against the comparison sample while its curve is shown; with the custom
// reference in use, everything is computed against it as the window shows it.
#include "ui/main_window.h"
#include "ui/report_writer.h"

namespace orvane {

namespace {
constexpr const char* kReportProgressFormat = "レポート %1 / %2 ページ";

FileDialogOptions ReportFileDialogOptions() {
  FileDialogOptions options;
  options.defaultExtension = "pdf";
  options.filter = "PDF (*.pdf)|*.pdf||";
  return options;
}
}  // namespace

void MainWindow::ExportReport() {
  const std::vector<std::shared_ptr<const SampleRecord>> samples = session_->ReportSamples();
  if (samples.empty()) {
    dialogs_->ShowError(kNoExportDataText, kNoExportDataCaption);
    return;
  }
  const SampleDisplay& display = session_->display();
  ReportInput input;
  for (const auto& sample : samples) input.samples.push_back(sample.get());
  // Colours and curves as the window shows them, the comparison sample's too.
  if (display.comparisonShown()) input.compare = &display.comparison().sample;
  input.bandTables = session_->spectral()->bandTables;
  input.customReference = display.activeReference();
  input.tolerance = display.tolerance();
  input.range = range_;
  const std::optional<std::filesystem::path> path = dialogs_->ChooseSaveFile(ReportFileDialogOptions());
  if (!path) return;
  input.progress = [this](size_t done, size_t total) { ShowProgress(kReportProgressFormat, done, total); };
  const int error = WriteSampleReport(input, *path);
  HideProgress();
  if (error != 0) {
    dialogs_->ShowError(kExportFileFailedText + path->string(), kNoExportDataCaption);
    return;
  }
  session_->NoteWritten(WrittenKind::Report, *path);
}

}  // namespace orvane
