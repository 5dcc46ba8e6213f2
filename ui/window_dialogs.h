// The main window's dialogs that are not message boxes: the connection-method dialog, file
// choice, the file browser and the error box with its own caption. Behind one interface so
// the window's logic runs in tests without anyone at the screen.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "core/view_types.h"

class QWidget;

namespace orvane {

struct AppContext;

class WindowDialogs : public FileDialogs {
 public:
  // The connection-method dialog; false when the operator cancelled it.
  virtual bool ChooseConnection(AppContext& context, QWidget* parent) = 0;
  // Shows the folder in the desktop's file browser.
  virtual void OpenFolder(const std::filesystem::path& folder) = 0;
  // An error message box with its own caption and the error icon.
  virtual void ShowError(const std::string& text, const std::string& caption) = 0;
};

// "CSV Files (*.csv)|*.csv||" (text and pattern pairs) -> "CSV Files (*.csv)" (Qt form).
QString QtNameFilters(const std::string& pairs);

// The dialogs on the screen, parented to the window.
class QtWindowDialogs : public WindowDialogs {
 public:
  explicit QtWindowDialogs(QWidget* parent) : parent_(parent) {}
  bool ChooseConnection(AppContext& context, QWidget* parent) override;
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogOptions& options) override;
  // Asks before an existing file is replaced.
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogOptions& options) override;
  void OpenFolder(const std::filesystem::path& folder) override;
  void ShowError(const std::string& text, const std::string& caption) override;

 private:
  QWidget* parent_;
};

}  // namespace orvane
