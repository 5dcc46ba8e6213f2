// "標準の編集": a standard's name, note and tolerance set as the operator edits them. Each field
// is text the dialog reads back through the same rules as orvane-cli (conditions by name,
// the formula as for deltae --formula, LO:HI for a component, empty for none).
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "quality/standard.h"

class QComboBox;
class QLineEdit;

namespace orvane {

constexpr const char* kEditStandardTitle = "標準の編集";
constexpr const char* kNoConditionText = "なし";

class QcStandardDialog : public QDialog {
 public:
  QcStandardDialog(const Standard& standard, QWidget* parent);
  // The edited standard, or what is wrong with the fields ("" when nothing).
  std::optional<Standard> Edited(std::string& problem) const;

  // The fields (tests fill them as the operator types).
  QLineEdit* name() const { return name_; }
  QLineEdit* note() const { return note_; }
  QComboBox* condition(int i) const { return conditions_[i]; }
  QLineEdit* formula() const { return formula_; }
  QLineEdit* limit() const { return limit_; }
  QLineEdit* warnPercent() const { return warn_; }
  QLineEdit* component(int i) const { return components_[i]; }  // ΔL*, ΔC*ab, ΔH*ab, Δa*, Δb*
  QLineEdit* metamerismLimit() const { return mi_; }

 private:
  Standard original_;
  QLineEdit* name_;
  QLineEdit* note_;
  QComboBox* conditions_[kMaxToleranceConditions];
  QLineEdit* formula_;
  QLineEdit* limit_;
  QLineEdit* warn_;
  QLineEdit* components_[5];
  QLineEdit* mi_;
};

}  // namespace orvane
