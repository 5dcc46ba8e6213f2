// The PDF report from the sample list's context menu: the checked samples, or the shown one
// when none is checked, against the comparison sample while its curve is shown; with the custom
// reference in use, everything is computed against it as the window shows it.
#include "core/app_context.h"
#include "store/sample_library.h"
#include "ui/main_window.h"
#include "ui/report_writer.h"
#include "ui/sample_list.h"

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

void CORVANEDlg::ExportReport() {
  SampleDataScope scope(*this);
  ReportInput input;
  const std::vector<std::shared_ptr<const SampleRecord>> checked = CheckedSamples(m_lists);
  for (const auto& sample : checked) input.samples.push_back(sample.get());
  if (input.samples.empty() && m_sampleShown) input.samples.push_back(&m_currentSample);
  if (input.samples.empty()) {
    m_dialogs->ShowError(kNoExportDataText, kNoExportDataCaption);
    return;
  }
  // Colours and curves as the window shows them, the comparison sample's too.
  if (m_compare.showEnabled && m_compare.showCompare) input.compare = &m_compare.sample;
  input.bandTables = m_workspace->spectral()->bandTables;
  input.customReference = m_useCustomReference ? &m_customReference : nullptr;
  input.tolerance = m_tolerance;
  input.range = {m_vertMax, m_vertMin, static_cast<double>(m_waveMax), static_cast<double>(m_waveMin)};
  const std::optional<std::filesystem::path> path = m_dialogs->ChooseSaveFile(ReportFileDialogOptions());
  if (!path) return;
  input.progress = [this](size_t done, size_t total) { ShowProgress(kReportProgressFormat, done, total); };
  const int error = WriteSampleReport(input, *path);
  HideProgress();
  if (error != 0) {
    m_dialogs->ShowError(kExportFileFailedText + path->string(), kNoExportDataCaption);
  }
}

}  // namespace orvane
