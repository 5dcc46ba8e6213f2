/*
 * Shows modal forms of plain line edits and turns what was typed into a standard or a tolerance
 * set. Both Run functions keep the typed texts outside their loop: RunForm edits them through
 * pointers, the texts are parsed, and a refusal shows a warning and opens the form again with the
 * same texts, until they are accepted or the form is cancelled. TextsOf fills the tolerance form
 * and ToleranceOf reads it back, so the two change together.
 */
#include "ui/quality_window_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

#include "foundation/text_io.h"
#include "ui/quality_window.h"

namespace orvane {

namespace {

// One order runs through these labels, ToleranceTexts::ranges and the pointer arrays in TextsOf
// and ToleranceOf; moving one entry alone would store a range under another component.
constexpr const char* kRangeLabels[5] = {"ΔL* 下限:上限", "ΔC*ab 下限:上限", "ΔH*ab 下限:上限", "Δa* 下限:上限",
                                         "Δb* 下限:上限"};

// No range becomes an empty text, which ToleranceOf takes as no range again.
std::string RangeText(const std::optional<ComponentRange>& range) {
  return range ? ExactNumber(range->lower) + ":" + ExactNumber(range->upper) : std::string();
}

// The dialog's fields, one line edit each, with OK and Cancel; false when cancelled.
bool RunForm(QWidget* parent, const char* title, const std::vector<std::pair<const char*, std::string*>>& fields) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromUtf8(title));
  auto* form = new QFormLayout(&dialog);
  std::vector<QLineEdit*> edits;
  for (const auto& [label, value] : fields) {
    auto* edit = new QLineEdit(QString::fromStdString(*value), &dialog);
    form->addRow(QString::fromUtf8(label), edit);
    edits.push_back(edit);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Cancel returns before anything is written, so the caller's strings keep what they held.
  if (dialog.exec() != QDialog::Accepted) return false;
  // edits runs parallel to fields. Trimming turns a field of blanks into an empty text, which for
  // a range or the MI limit means none.
  for (size_t i = 0; i < fields.size(); ++i) *fields[i].second = edits[i]->text().trimmed().toStdString();
  return true;
}

void Refuse(QWidget* parent, const std::string& problem) {
  QMessageBox::warning(parent, QString::fromUtf8(kQualityCaption), QString::fromStdString(problem));
}

}  // namespace

ToleranceTexts TextsOf(const ToleranceSet& t) {
  ToleranceTexts texts;
  texts.conditions = ConditionList(t.conditions);
  texts.formula = FormulaName(t.formula);
  texts.limit = ExactNumber(t.limit);
  // Shown as a percentage and divided by 100 on the way back: a fraction of 0.8 reads as 80.
  texts.warnPercent = ExactNumber(t.warnFraction * 100);
  const std::optional<ComponentRange>* ranges[5] = {&t.dL, &t.dC, &t.dH, &t.da, &t.db};
  for (int i = 0; i < 5; ++i) texts.ranges[i] = RangeText(*ranges[i]);
  texts.metamerismLimit = t.metamerismLimit ? ExactNumber(*t.metamerismLimit) : std::string();
  return texts;
}

// problem has to be empty on entry, since the first check reads it to learn whether a text failed.
std::optional<ToleranceSet> ToleranceOf(const ToleranceTexts& texts, std::string& problem) {
  ToleranceSet t;
  const std::optional<std::vector<ColourCondition>> conditions = ParseConditionList(texts.conditions);
  const std::optional<DeltaEFormula> formula = ParseFormula(texts.formula);
  const std::optional<double> limit = ParseFiniteNumber(texts.limit);
  const std::optional<double> warn = ParseFiniteNumber(texts.warnPercent);
  // The chain reports the first unreadable text; past the check below, all four optionals hold a
  // value and may be dereferenced.
  if (!conditions) problem = "条件が読めません: " + texts.conditions;
  else if (!formula) problem = "式が読めません: " + texts.formula;
  else if (!limit) problem = "許容差が読めません: " + texts.limit;
  else if (!warn) problem = "注意の割合が読めません: " + texts.warnPercent;
  if (!problem.empty()) return std::nullopt;
  t.conditions = *conditions;
  t.formula = *formula;
  t.limit = *limit;
  t.warnFraction = *warn / 100;
  std::optional<ComponentRange>* ranges[5] = {&t.dL, &t.dC, &t.dH, &t.da, &t.db};
  for (int i = 0; i < 5; ++i) {
    if (texts.ranges[i].empty()) continue;
    *ranges[i] = ParseComponentRange(texts.ranges[i]);
    if (!*ranges[i]) {
      problem = std::string(kRangeLabels[i]) + "が読めません: " + texts.ranges[i];
      return std::nullopt;
    }
  }
  if (!texts.metamerismLimit.empty()) {
    t.metamerismLimit = ParseFiniteNumber(texts.metamerismLimit);
    if (!t.metamerismLimit) {
      problem = "MIの許容差が読めません: " + texts.metamerismLimit;
      return std::nullopt;
    }
  }
  // The texts were readable by now; this judges the values as a set, and an empty answer accepts
  // it.
  problem = ToleranceProblem(t);
  if (!problem.empty()) return std::nullopt;
  return t;
}

std::optional<ToleranceSet> RunToleranceDialog(const Standard& standard, QWidget* parent) {
  ToleranceTexts texts = TextsOf(standard.tolerance);
  for (;;) {
    // Rebuilt each round, with pointers into texts, which outlives the RunForm call.
    std::vector<std::pair<const char*, std::string*>> fields = {
        {"条件 (例 D65/10 A/10 F11/2)", &texts.conditions}, {"式 (00, 00:1:1:1, 76, 94g, 94t, cmc:2:1)", &texts.formula},
        {"許容差 ΔE", &texts.limit}, {"注意 (許容差の %)", &texts.warnPercent}};
    for (int i = 0; i < 5; ++i) fields.push_back({kRangeLabels[i], &texts.ranges[i]});
    fields.push_back({"MI の許容差", &texts.metamerismLimit});
    if (!RunForm(parent, "許容差の編集", fields)) return std::nullopt;
    std::string problem;
    if (std::optional<ToleranceSet> t = ToleranceOf(texts, problem)) return t;
    Refuse(parent, problem);
  }
}

std::optional<LabEntry> RunLabDialog(QWidget* parent) {
  std::string name, l = "50", a = "0", b = "0", condition = "D65/10";
  for (;;) {
    if (!RunForm(parent, "L*a*b* の標準色",
                 {{"名前", &name}, {"L*", &l}, {"a*", &a}, {"b*", &b}, {"条件 (例 D65/10)", &condition}})) {
      return std::nullopt;
    }
    const std::optional<double> lv = ParseFiniteNumber(l), av = ParseFiniteNumber(a), bv = ParseFiniteNumber(b);
    const std::optional<ColourCondition> c = ParseCondition(condition);
    // The optionals are dereferenced only after all of them and the name have passed, so no partly
    // read standard leaves the dialog.
    if (lv && av && bv && c && IsValidStandardName(name)) return LabEntry{name, {*lv, *av, *bv}, *c};
    Refuse(parent, "名前、L*、a*、b*、条件を確かめてください。");
  }
}

}  // namespace orvane
