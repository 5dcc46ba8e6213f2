/*
 * Asks for a chart's pixel size in a modal dialog and remembers the accepted answer for the next
 * call.
 */
#include "ui/chart_size_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include "ui/chart_export.h"
#include "ui/program_translation.h"

namespace orvane {

std::optional<std::pair<int, int>> RunChartSizeDialog(QWidget* parent) {
  static QSize last = kDefaultChartSize;  // kept for the program's run
  QDialog dialog(parent);
  dialog.setWindowTitle(Translated("グラフの大きさ"));
  auto* layout = new QFormLayout(&dialog);
  auto spin = [&](int value) {
    auto* box = new QSpinBox(&dialog);
    // The range must come before the value: a new spin box stops at 99 and would cut 1320 down. It
    // matches the limits SaveChart accepts, so a chosen size is not refused there.
    box->setRange(kMinChartSide, kMaxChartSide);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" px"));
    return box;
  };
  QSpinBox* width = spin(last.width());
  QSpinBox* height = spin(last.height());
  layout->addRow(Translated("幅"), width);
  layout->addRow(Translated("高さ"), height);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Reached on OK alone, so Cancel keeps the earlier size as the next suggestion.
  last = QSize(width->value(), height->value());
  return std::make_pair(last.width(), last.height());
}

}  // namespace orvane
