// The quality-control window's report and batch-table file: what the table shows (the chosen
// standard, the period) written to a file the operator chooses.
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include "quality/quality.h"
#include "ui/program_translation.h"
#include "ui/qc_report_writer.h"
#include "ui/qc_window.h"

namespace orvane {

// Trimming keeps a stray blank out of the bound, so " 2024/05 " is taken as "2024/05". An empty or
// blank field gives an empty text, which leaves that end of the period open.
DateRange QcWindow::ChosenRange() const {
  return {from_->text().trimmed().toStdString(), to_->text().trimmed().toStdString()};
}

// Without quality control or a chosen standard it returns false and shows nothing; only a failed
// database read goes to Tell. The statistics are optional (null skips them) and use the same range
// as the records, so both describe the same period.
bool QcWindow::ReadEvaluations(std::vector<EvaluationRecord>& records, EvaluationStatistics* statistics) {
  QualityControl* qc = session_.Quality();
  if (!qc || !standard_) return false;
  const DateRange range = ChosenRange();
  QcStatus status = qc->database().ListEvaluations(standard_->name, range, records);
  if (status.ok() && statistics) status = qc->database().Statistics(standard_->name, range, *statistics);
  if (!status.ok()) Tell(status);
  return status.ok();
}

std::optional<std::filesystem::path> QcWindow::ChooseFileForChosen(const std::string& extension,
                                                                   const std::string& type) {
  if (!standard_) return std::nullopt;
  FileDialogOptions options;
  options.defaultExtension = extension;
  // A standard named "A1" saved with "pdf" is offered as "A1.pdf", under the filter "PDF
  // (*.pdf)|*.pdf||".
  options.initialName = standard_->name + "." + extension;
  options.filter = type + " (*." + extension + ")|*." + extension + "||";
  return dialogs_.ChooseSaveFile(options);
}

// The file is chosen first, so Cancel ends it before anything is read, and a failed read ends it
// before anything is written.
void QcWindow::SaveReport() {
  const std::optional<std::filesystem::path> path = ChooseFileForChosen("pdf", "PDF");
  if (!path) return;
  QcReportInput input;
  // Points into standard_, so the chosen standard must stay unchanged until WriteQcReport has
  // returned.
  input.standard = &*standard_;
  input.range = ChosenRange();
  if (!ReadEvaluations(input.evaluations, &input.statistics)) return;
  std::vector<std::string> files;
  // A deleted sample still adds an entry, an empty one, so files has one entry per evaluation in
  // the same order.
  for (const EvaluationRecord& r : input.evaluations) files.push_back(r.sampleDeleted ? std::string() : r.sampleFile);
  input.samples = session_.SamplesOfFiles(files);
  input.bandTables = session_.workspace().spectral()->bandTables;
  if (WriteQcReport(input, *path) != 0) dialogs_.ShowError(kNotWrittenText + path->string(), kQcErrorCaption);
}

void QcWindow::SaveBatchCsv() {
  const std::optional<std::filesystem::path> path = ChooseFileForChosen("csv", "CSV");
  if (!path) return;
  std::vector<EvaluationRecord> records;
  if (!ReadEvaluations(records, nullptr)) return;
  if (WriteBatchCsv(*path, records) != 0) dialogs_.ShowError(kNotWrittenText + path->string(), kQcErrorCaption);
}

void QcWindow::ShowTableMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* report = menu.addAction(Translated(kSaveQcReportText));
  QAction* csv = menu.addAction(Translated(kSaveBatchCsvText));
  report->setEnabled(standard_.has_value());
  csv->setEnabled(standard_.has_value());
  QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(at));
  // A dismissed menu gives null, which equals neither action, so nothing is saved.
  if (chosen == report) SaveReport();
  if (chosen == csv) SaveBatchCsv();
}

}  // namespace orvane
