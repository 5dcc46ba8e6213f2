// The main window's samples: loading the folders, the selection rule and the result fields,
// renaming, deleting and exporting.
#include <QMenu>
#include <algorithm>

#include "core/app_context.h"
#include "spectral/colorimetry.h"
#include "store/sample_edit.h"
#include "store/unlisted_samples.h"
#include "ui/export_dialog.h"
#include "ui/main_window.h"
#include "ui/sample_list.h"

namespace orvane {

namespace {

// The export's dialogs on the window's own.
class WindowExportUi : public ExportUi {
 public:
  WindowExportUi(const CORVANEDlg::ExportDialogRunner& runDialog, WindowDialogs& dialogs,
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
  const CORVANEDlg::ExportDialogRunner& runDialog_;
  WindowDialogs& dialogs_;
  std::function<void(size_t, size_t)> showProgress_;
};

}  // namespace

void CORVANEDlg::LoadSampleFolders() {
  LoadDataBaseNames(m_app.ProgramFolder, m_lists);
  OfferUnlistedSamples(m_lists, *m_prompt);
  // Row 0 is selected and shown, and the list opens on its newest samples (as the row-by-row
  // filling of the list always did). Only the rows on screen are read.
  m_list->listModel()->Reload();
  if (!m_lists.dataBaseFiles.empty()) {
    m_list->SelectRow(0);
    m_list->ScrollToEnd();
  }
  LoadBackUpNames(m_app.ProgramFolder, m_lists);
}

void CORVANEDlg::ShowSample(int row) { ShowSampleWith(row, m_useCustomReference); }

void CORVANEDlg::ShowSampleWith(int row, bool customReference) {
  if (m_list->rowCount() == 0 || row < 0 ||
      row >= static_cast<int>(m_lists.dataBaseFiles.size())) {
    return;
  }
  m_currentSample = *SampleAt(m_lists, static_cast<size_t>(row));
  ComputeColour(m_currentSample, customReference ? &m_customReference : nullptr, m_workspace->spectral()->bandTables);
  ShowResultTexts(m_resultFields, FormatResultTexts(m_currentSample));
  m_sampleShown = true;
  m_shownWithCustom = customReference;
  UpdateColourDifference();
  update();
}

void CORVANEDlg::ClearResultDisplay() {
  ClearResultTexts(m_resultFields);
  m_sampleShown = false;
  UpdateColourDifference();
  update();
}

void CORVANEDlg::OnSelectAll() { m_list->ToggleAllChecked(); }

void CORVANEDlg::OnRenameRequested(int row, const QString& text) {
  const std::string edited = text.toStdString();
  RunWhenFree([this, row, edited] { RenameSample(row, edited); });
}

void CORVANEDlg::RenameSample(int row, const std::string& editedText) {
  SampleDataScope scope(*this);
  orvane::RenameSample(row, editedText, m_lists, *m_prompt);
}

void CORVANEDlg::DeleteCheckedSamples() {
  SampleDataScope scope(*this);
  orvane::DeleteCheckedSamples(m_lists, *m_prompt);
}

ExportContext CORVANEDlg::MakeExportContext() const {
  ExportContext context;
  context.programFolder = m_app.ProgramFolder;
  context.setup = *m_workspace->spectral();
  context.customReference = m_useCustomReference ? &m_customReference : nullptr;
  return context;
}

void CORVANEDlg::ExportSamples() {
  SampleDataScope scope(*this);
  if (!AnyChecked(m_lists)) {
    m_dialogs->ShowError(kNoExportDataText, kNoExportDataCaption);
    return;
  }
  WindowExportUi ui(m_runExportDialog, *m_dialogs,
                    [this](size_t done, size_t total) { ShowProgress(kExportProgressFormat, done, total); });
  orvane::ExportSamples(m_lists, MakeExportContext(), ui, *m_prompt);
  HideProgress();
}

// The sample list's context menu: the checked samples as a CGATS .ti3 file for colour tools.
void CORVANEDlg::OnSampleListMenu(const QPoint& position) {
  QMenu menu(this);
  QAction* cgats = menu.addAction(QString::fromUtf8(kCgatsExportMenuText));
  QAction* report = menu.addAction(QString::fromUtf8(kReportMenuText));
  QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(position));
  if (chosen == cgats) ExportCgats();
  if (chosen == report) ExportReport();
}

void CORVANEDlg::ExportCgats() {
  SampleDataScope scope(*this);
  const std::vector<std::shared_ptr<const SampleRecord>> records = CheckedSamples(m_lists);
  std::vector<const SampleRecord*> checked;
  for (const auto& record : records) checked.push_back(record.get());
  if (checked.empty()) {
    m_dialogs->ShowError(kNoExportDataText, kNoExportDataCaption);
    return;
  }
  const std::optional<std::filesystem::path> path = m_dialogs->ChooseSaveFile(CgatsFileDialogOptions());
  if (!path) return;
  if (WriteCgats(checked, MakeExportContext(), *path) != 0) {
    m_dialogs->ShowError(kExportFileFailedText + path->string(), kNoExportDataCaption);
  }
}

std::optional<ExportSettings> CORVANEDlg::RunExportDialog(bool useCustomReference) {
  CSaveDlg dialog(useCustomReference, *m_prompt, this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.settings();
}

}  // namespace orvane
