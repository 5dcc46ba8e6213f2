// The window's dialogs for the benchmarks: the connection is chosen as set, every other dialog
// is cancelled and nothing is shown.
#pragma once

#include "ui/window_dialogs.h"

namespace orvane {

class BenchDialogs : public WindowDialogs {
 public:
  bool ChooseConnection(AppContext&, QWidget*) override { return true; }
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogOptions&) override { return {}; }
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogOptions&) override { return {}; }
  void OpenFolder(const std::filesystem::path&) override {}
  void ShowError(const std::string&, const std::string&) override {}
};

}  // namespace orvane
