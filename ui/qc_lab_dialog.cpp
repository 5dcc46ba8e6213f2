/*
 * Asks for a named colour in a modal form until the entries are valid or the operator cancels.
 * RunLabDialog owns the texts; RunForm shows them in line edits and writes them back on OK, so a
 * refused form opens again with what was typed.
 */
#include "ui/qc_lab_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

#include "foundation/text_io.h"
#include "ui/program_translation.h"
#include "ui/qc_window.h"

namespace orvane {

namespace {

// The dialog's fields, one line edit each, with OK and Cancel; false when cancelled.
bool RunForm(QWidget* parent, const char* title, const std::vector<std::pair<const char*, std::string*>>& fields) {
  QDialog dialog(parent);
  dialog.setWindowTitle(Translated(title));
  auto* form = new QFormLayout(&dialog);
  std::vector<QLineEdit*> edits;
  for (const auto& [label, value] : fields) {
    // The dialog owns its edits, so the pointers in edits are good only until RunForm returns.
    auto* edit = new QLineEdit(QString::fromStdString(*value), &dialog);
    form->addRow(Translated(label), edit);
    edits.push_back(edit);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  // edits was filled in the order of fields, so the index pairs them. Cancelling returns earlier
  // and leaves the caller's strings untouched; trimming keeps stray blanks out of the name and the
  // numbers.
  for (size_t i = 0; i < fields.size(); ++i) *fields[i].second = edits[i]->text().trimmed().toStdString();
  return true;
}

void Refuse(QWidget* parent, const std::string& problem) {
  QMessageBox::warning(parent, Translated(kQcErrorCaption), Translated(problem));
}

}  // namespace

std::optional<LabEntry> RunLabDialog(QWidget* parent) {
  // Declared outside the loop so that the entries survive a refusal.
  std::string name, l = "50", a = "0", b = "0", condition = "D65/10";
  for (;;) {
    if (!RunForm(parent, "L*a*b* の標準色",
                 {{"名前", &name}, {"L*", &l}, {"a*", &a}, {"b*", &b}, {"条件 (例 D65/10)", &condition}})) {
      return std::nullopt;
    }
    const std::optional<double> lv = ParseFiniteNumber(l), av = ParseFiniteNumber(a), bv = ParseFiniteNumber(b);
    const std::optional<ColourCondition> c = ParseCondition(condition);
    // The optionals are tested for presence, not value, so a typed 0 is accepted.
    if (lv && av && bv && c && IsValidStandardName(name)) return LabEntry{name, {*lv, *av, *bv}, *c};
    Refuse(parent, "名前、L*、a*、b*、条件を確かめてください。");
  }
}

}  // namespace orvane
