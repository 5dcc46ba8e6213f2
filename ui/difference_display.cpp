/*
 * Turns an optional colour difference into seven two-decimal texts and a coloured pass or fail
 * verdict, and shows or hides the whole group of controls together. The widgets belong to the
 * caller, and nothing is kept here between calls.
 */
#include "ui/difference_display.h"
#include "ui/program_translation.h"

#include <QLabel>
#include <QLineEdit>

#include "foundation/text_io.h"

namespace orvane {
namespace {

const QColor kPassColour(0, 128, 0);
const QColor kFailColour(204, 0, 0);

void SetVisible(const DifferenceControls& c, bool visible) {
  for (QLabel* label : c.names) label->setVisible(visible);
  for (QLabel* label : c.values) label->setVisible(visible);
  c.toleranceLabel->setVisible(visible);
  c.tolerance->setVisible(visible);
  c.verdict->setVisible(visible);
}

}  // namespace

DifferenceTexts FormatDifferenceTexts(const ColourDifference& d) {
  // The order must match the values array, since ShowDifference pairs text and label by index.
  return {FormatC("%.2f", d.dL),  FormatC("%.2f", d.da),   FormatC("%.2f", d.db),  FormatC("%.2f", d.dC),
          FormatC("%.2f", d.dH), FormatC("%.2f", d.dEab), FormatC("%.2f", d.dE00)};
}

void ShowDifference(const DifferenceControls& c, const std::optional<ColourDifference>& difference,
                    double tolerance) {
  if (!difference) {
    SetVisible(c, false);
    return;
  }
  const DifferenceTexts texts = FormatDifferenceTexts(*difference);
  for (int i = 0; i < kDifferenceFieldCount; ++i) c.values[i]->setText(QString::fromStdString(texts[i]));
  // The test gets the unrounded dE00: 1.004 is displayed as 1.00 but compared as 1.004.
  const bool pass = WithinTolerance(difference->dE00, tolerance);
  c.verdict->setText(Translated(pass ? kPassText : kFailText));
  QPalette palette = c.verdict->palette();
  palette.setColor(QPalette::WindowText, pass ? kPassColour : kFailColour);
  c.verdict->setPalette(palette);
  SetVisible(c, true);
}

}  // namespace orvane
