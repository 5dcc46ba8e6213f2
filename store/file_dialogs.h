// File choice by the operator, behind an interface so the logic that needs a file name runs
// in tests and in the command-line tool without a display.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

struct FileDialogOptions {
  std::string title;             // empty: the toolkit's default title
  std::string defaultExtension;  // added when the operator types a name without one
  std::string initialName;
  std::string filter;            // "CSV Files (*.csv)|*.csv||": pairs of text and pattern
  bool mustExist = false;        // accept only an existing file in an existing folder
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen file, or nullopt when the operator cancelled.
  virtual std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogOptions& options) = 0;
  virtual std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogOptions& options) = 0;
};

}  // namespace orvane
