// ExportDialog, the dialog "出力形式選択" of the export: the format (raw data per sample,
// reflectance list, L*a*b* list) and the equal-interval option, confirmed with a question
// that repeats the chosen options.
#pragma once

#include <QDialog>

#include "core/view_types.h"

class QCheckBox;
class QRadioButton;

namespace orvane {

class OperatorPrompt;

// The controls' object names, by role.
constexpr const char* kRawRadioName = "rawRadio";
constexpr const char* kReflectanceRadioName = "reflectanceRadio";
constexpr const char* kLabRadioName = "labRadio";
constexpr const char* kEqualIntervalCheckName = "equalIntervalCheck";
constexpr const char* kExportOkName = "okButton";
constexpr const char* kExportCancelName = "cancelButton";

class ExportDialog : public QDialog {
  Q_OBJECT
 public:
  // useCustomReference: whether the custom reference is switched on (for the question).
  ExportDialog(bool useCustomReference, OperatorPrompt& prompt, QWidget* parent = nullptr);

  // Valid after OK.
  const ExportSettings& settings() const { return settings_; }

  // OK: takes the choice over and asks the confirmation; Cancel there keeps the dialog open.
  void accept() override;

 private:
  void OnFormatClicked();

  bool useCustomReference_;
  OperatorPrompt& prompt_;
  ExportSettings settings_;
  QRadioButton* raw_ = nullptr;
  QRadioButton* reflectance_ = nullptr;
  QRadioButton* lab_ = nullptr;
  QCheckBox* equalInterval_ = nullptr;
};

}  // namespace orvane
