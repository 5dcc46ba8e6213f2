/*
 * Turns the window's requests for files, folders and error messages into Qt dialogs. Opening and
 * saving share one routine, which sets up a QFileDialog from the options, waits for the user and
 * returns the chosen path, or nullopt on cancel. Name filters are converted to Qt's form on the
 * way.
 */
#include "ui/window_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include "ui/connection_dialog.h"
#include "ui/program_translation.h"

namespace orvane {

namespace {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

std::optional<std::filesystem::path> RunFileDialog(QWidget* parent,
                                                   const FileDialogOptions& options,
                                                   QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  if (!options.title.empty()) dialog.setWindowTitle(Translated(options.title));
  // QtNameFilters joins its filters with ";;", so they are split again into the list that
  // setNameFilters takes.
  dialog.setNameFilters(QtNameFilters(options.filter).split(QStringLiteral(";;")));
  // A leading dot is dropped, so ".csv" becomes "csv"; an empty extension sets no suffix.
  QString suffix = ToQ(options.defaultExtension);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
  if (!options.initialName.empty()) dialog.selectFile(ToQ(options.initialName));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace

QString QtNameFilters(const std::string& pairs) {
  const QStringList parts = ToQ(pairs).split('|');
  QStringList filters;
  // "CSV Files (*.csv)|*.csv||" splits into four parts: the pair at i = 0 is added, the empty text
  // at i = 2 ends the loop. A last text without a pattern is left out.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& text = parts[i];
    const QString& pattern = parts[i + 1];
    if (text.isEmpty()) break;
    // Qt reads the patterns from the parentheses, so "CSV" with "*.csv" becomes "CSV (*.csv)".
    filters << (text.contains('(') ? text : text + QStringLiteral(" (") + pattern + ')');
  }
  return filters.join(QStringLiteral(";;"));
}

bool QtWindowDialogs::ChooseConnection(AppContext& context, QWidget* parent) {
  return RunConnectionDialog(context, parent);
}

std::optional<std::filesystem::path> QtWindowDialogs::ChooseOpenFile(
    const FileDialogOptions& options) {
  return RunFileDialog(parent_, options, QFileDialog::AcceptOpen);
}

std::optional<std::filesystem::path> QtWindowDialogs::ChooseSaveFile(
    const FileDialogOptions& options) {
  return RunFileDialog(parent_, options, QFileDialog::AcceptSave);
}

void QtWindowDialogs::OpenFolder(const std::filesystem::path& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

void QtWindowDialogs::ShowError(const std::string& text, const std::string& caption) {
  QMessageBox::critical(parent_, Translated(caption), Translated(text));
}

}  // namespace orvane
