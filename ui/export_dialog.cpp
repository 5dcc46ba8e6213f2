/*
 * Builds a fixed-size dialog with three exclusive formats and one option, and lets OK close it
 * only after a confirmation. The constructor lays out and connects the controls; a click on a
 * format updates whether the option is available. accept() copies the buttons into settings_ and
 * builds the question from that copy, while the Cancel button goes straight to reject().
 */
#include "ui/export_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/operator_prompt.h"
#include "ui/caption_font.h"
#include "ui/dialog_units.h"
#include "ui/frame_title.h"
#include "ui/program_translation.h"

namespace orvane {

namespace {

// In dialog units: 186 x 124 becomes 326 x 186 pixels, from (186 * 7 + 2) / 4 and (124 * 12 + 4) /
// 8.
constexpr int kWidthUnits = 186;
constexpr int kHeightUnits = 124;

}  // namespace

ExportDialog::ExportDialog(bool useCustomReference, OperatorPrompt& prompt, QWidget* parent)
    : QDialog(parent), useCustomReference_(useCustomReference), prompt_(prompt) {
  setWindowTitle(Translated("出力形式選択"));
  setFixedSize(DialogUnitsToPixelsX(kWidthUnits), DialogUnitsToPixelsY(kHeightUnits));

  auto* group = new QGroupBox(Translated("出力形式"), this);
  group->setGeometry(DialogRect(7, 7, 172, 60));
  auto radio = [this](const char* name, const QString& text, int y) {
    // The parent is the dialog, not the group box, so the geometry is in dialog coordinates and
    // RoomForFrameTitle can compare it with the frame's.
    auto* button = new QRadioButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(DialogRect(16, y, 150, 12));
    return button;
  };
  raw_ = radio(kRawRadioName, Translated("サンプル毎に生データを出力"), 20);
  reflectance_ = radio(kReflectanceRadioName, Translated("反射率のみのリストを出力"), 34);
  lab_ = radio(kLabRadioName, Translated("L*a*b*のみのリストを出力"), 48);
  // Must follow the placing of the radio buttons, whose top edges decide how far the frame grows.
  RoomForFrameTitle(group, {raw_, reflectance_, lab_});
  auto* formats = new QButtonGroup(this);
  for (QRadioButton* button : {raw_, reflectance_, lab_}) {
    formats->addButton(button);
    connect(button, &QRadioButton::clicked, this, &ExportDialog::OnFormatClicked);
  }

  equalInterval_ = new QCheckBox(Translated("波長を等間隔にして出力"), this);
  equalInterval_->setObjectName(QString::fromLatin1(kEqualIntervalCheckName));
  equalInterval_->setGeometry(DialogRect(12, 72, 160, 12));
  auto* note = new QLabel(Translated("波長と信号強度、反射率に適用されます。"), this);
  note->setGeometry(DialogRect(22, 85, 156, 10).adjusted(0, -1, 0, 2));  // room for the glyphs below the line
  note->setFont(FontFittingWidths(note->font(), {{note->text(), note->contentsRect().width()}}));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QString::fromLatin1(kExportOkName));
  ok->setGeometry(DialogRect(38, 102, 50, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(Translated("キャンセル"), this);
  cancel->setObjectName(QString::fromLatin1(kExportCancelName));
  cancel->setGeometry(DialogRect(98, 102, 50, 14));
  connect(ok, &QPushButton::clicked, this, &ExportDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &ExportDialog::reject);

  // Every opening starts from format 0 with the option off and available.
  raw_->setChecked(true);
  // setChecked() does not emit clicked(), so OnFormatClicked() has not run and the option's state
  // is set here directly.
  equalInterval_->setChecked(false);
  equalInterval_->setEnabled(true);
}

void ExportDialog::OnFormatClicked() {
  // The option applies to spectra only; its check mark is kept while it is unavailable.
  equalInterval_->setEnabled(!lab_->isChecked());
}

void ExportDialog::accept() {
  settings_.format = lab_->isChecked()           ? ExportFormat::LabList
                     : reflectance_->isChecked() ? ExportFormat::ReflectanceList
                                                 : ExportFormat::RawPerSample;
  // isChecked() does not depend on the box being enabled, so a kept check mark is also copied with
  // the L*a*b* list.
  settings_.equalInterval = equalInterval_->isChecked();
  if (prompt_.Ask(ExportConfirmationText(settings_, useCustomReference_),
                  PromptButtons::OkCancel) == PromptAnswer::Ok) {
    QDialog::accept();
  }
}

}  // namespace orvane
