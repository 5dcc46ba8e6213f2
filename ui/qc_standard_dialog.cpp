/*
 * Lays out a standard's name, note and tolerance set as text fields and choice boxes, and turns
 * them back into a standard on demand. The constructor fills the fields from the given standard
 * and keeps a copy; Edited() starts from that copy, so whatever the form doesn't show comes back
 * unchanged. OK closes the dialog without checking anything, so the caller has to call Edited()
 * afterwards and deal with a refusal.
 */
#include "ui/qc_standard_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "foundation/text_io.h"
#include "ui/program_translation.h"

namespace orvane {
namespace {

// The two arrays run in parallel, and components_ follows the same order: entry 1 is the label
// ΔC*ab, the member dC and the second LO:HI field.
constexpr const char* kComponentNames[5] = {"ΔL*", "ΔC*ab", "ΔH*ab", "Δa*", "Δb*"};
constexpr std::optional<ComponentRange> ToleranceSet::*kComponentMembers[5] = {
    &ToleranceSet::dL, &ToleranceSet::dC, &ToleranceSet::dH, &ToleranceSet::da, &ToleranceSet::db};

QString Text(const std::string& s) { return QString::fromStdString(s); }
std::string Trimmed(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

QcStandardDialog::QcStandardDialog(const Standard& standard, QWidget* parent) : QDialog(parent), original_(standard) {
  setWindowTitle(Translated(kEditStandardTitle));
  auto* form = new QFormLayout(this);
  const ToleranceSet& t = standard.tolerance;
  name_ = new QLineEdit(Text(standard.name), this);
  note_ = new QLineEdit(Text(standard.note), this);
  form->addRow(Translated("名前"), name_);
  form->addRow(Translated("メモ"), note_);
  for (size_t i = 0; i < kMaxToleranceConditions; ++i) {
    conditions_[i] = new QComboBox(this);
    // The first box has no "none" entry, as a standard needs a main condition. The others start on
    // it and stay there when the tolerance set has fewer conditions than boxes.
    if (i > 0) conditions_[i]->addItem(Translated(kNoConditionText));
    for (const ColourCondition& c : AllConditions()) conditions_[i]->addItem(Text(ConditionName(c)));
    if (i < t.conditions.size()) conditions_[i]->setCurrentText(Text(ConditionName(t.conditions[i])));
    // A L*a*b* standard is judged under its own condition only.
    conditions_[i]->setEnabled(standard.colour.spectrum.has_value());
    form->addRow(Translated(i == 0 ? "条件 (主)" : "条件"), conditions_[i]);
  }
  formula_ = new QLineEdit(Text(FormulaName(t.formula)), this);
  limit_ = new QLineEdit(Text(ExactNumber(t.limit)), this);
  // Shown as a percentage and divided by 100 again in Edited(): a fraction of 0.75 appears as 75.
  warn_ = new QLineEdit(Text(ExactNumber(t.warnFraction * 100)), this);
  form->addRow(Translated("式 (76, 94g, 94t, cmc:l:c, 00:kL:kC:kH)"), formula_);
  form->addRow(Translated("ΔE 許容差"), limit_);
  form->addRow(Translated("注意 (許容差の %)"), warn_);
  for (int i = 0; i < 5; ++i) {
    const auto& range = t.*kComponentMembers[i];
    components_[i] = new QLineEdit(range ? Text(ExactNumber(range->lower) + ":" + ExactNumber(range->upper)) : QString(), this);
    components_[i]->setPlaceholderText(QStringLiteral("LO:HI"));
    form->addRow(QString::fromUtf8(kComponentNames[i]), components_[i]);
  }
  mi_ = new QLineEdit(t.metamerismLimit ? Text(ExactNumber(*t.metamerismLimit)) : QString(), this);
  form->addRow(Translated("MI 許容差"), mi_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

// The problem text must be empty on entry, because a text left from an earlier call would count as
// a refusal.
std::optional<Standard> QcStandardDialog::Edited(std::string& problem) const {
  Standard s = original_;
  s.name = Trimmed(name_);
  s.note = note_->text().toStdString();
  ToleranceSet& t = s.tolerance;
  t.conditions.clear();
  for (QComboBox* box : conditions_) {
    const std::string text = box->currentText().toStdString();
    // A skipped box leaves no gap: with the second on "none" and the third set, the third becomes
    // conditions[1]. Disabled boxes are read too, so an L*a*b* standard keeps its condition.
    if (box->currentText() == Translated(kNoConditionText)) continue;
    if (const std::optional<ColourCondition> c = ParseCondition(text)) t.conditions.push_back(*c);
  }
  const std::optional<DeltaEFormula> formula = ParseFormula(Trimmed(formula_));
  const std::optional<double> limit = ParseFiniteNumber(Trimmed(limit_));
  const std::optional<double> warn = ParseFiniteNumber(Trimmed(warn_));
  // One problem is told at a time, the first in this order.
  if (!formula) problem = "式が読めません: " + Trimmed(formula_);
  else if (!limit) problem = "ΔE 許容差が数値ではありません";
  else if (!warn) problem = "注意の割合が数値ではありません";
  if (!problem.empty()) return std::nullopt;
  t.formula = *formula;
  t.limit = *limit;
  t.warnFraction = *warn / 100;
  for (int i = 0; i < 5; ++i) {
    const std::string text = Trimmed(components_[i]);
    auto& range = t.*kComponentMembers[i];
    // Cleared first, so that emptying a field removes a range the original had.
    range.reset();
    if (text.empty()) continue;
    range = ParseComponentRange(text);
    if (!range) {
      problem = std::string(kComponentNames[i]) + " は LO:HI で指定してください";
      return std::nullopt;
    }
  }
  t.metamerismLimit.reset();
  if (const std::string text = Trimmed(mi_); !text.empty()) {
    t.metamerismLimit = ParseFiniteNumber(text);
    if (!t.metamerismLimit) {
      problem = "MI 許容差が数値ではありません";
      return std::nullopt;
    }
  }
  // The fields can each be readable and still not make a valid standard, so the whole is checked
  // last.
  problem = StandardProblem(s);
  if (!problem.empty()) return std::nullopt;
  return s;
}

}  // namespace orvane
