/*
 * Turns a sample's values into fixed-format strings and writes them to the result line edits,
 * pairing string and field by array index.
 */
#include "ui/result_display.h"

#include <QLineEdit>

#include "foundation/text_io.h"

namespace orvane {

ResultTexts FormatResultTexts(const SampleRecord& sample) {
  // Order matters: ShowResultTexts puts entry i into field i, so a swap here shows values in the
  // wrong boxes.
  return {FormatC("%.4f", sample.x),           FormatC("%.4f", sample.y),
          FormatC("%.4f", sample.z),           FormatC("%.2f", sample.lStar),
          FormatC("%.2f", sample.aStar),       FormatC("%.2f", sample.bStar),
          FormatC("%d", sample.red),           FormatC("%d", sample.green),
          FormatC("%d", sample.blue),          FormatC("%.2f", sample.temperature),
          FormatC("%.2f", sample.humidity)};
}

void ShowResultTexts(const ResultFields& fields, const ResultTexts& texts) {
  for (int i = 0; i < kResultFieldCount; ++i) {
    // A null field is skipped without shifting the others.
    if (fields[i]) fields[i]->setText(QString::fromStdString(texts[i]));
  }
}

void ClearResultTexts(const ResultFields& fields) {
  for (QLineEdit* field : fields) {
    if (field) field->clear();
  }
}

}  // namespace orvane
