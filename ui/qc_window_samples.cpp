// The quality-control window's controls over the main window's samples and measurement:
// standards from the checked samples or from typed L*a*b*, the checked samples judged against
// the chosen standard, and the readings per sample.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "quality/standard.h"
#include "foundation/text_io.h"
#include "ui/program_translation.h"
#include "ui/qc_window.h"

namespace orvane {

// Makes the buttons and the readings row and appends them to column. It also sets the default
// askLab_, so a replacement given through SetLabAsker before this call would be overwritten.
void QcWindow::AddSampleControls(QVBoxLayout& column) {
  const std::pair<const char*, void (QcWindow::*)()> actions[] = {{kAddCheckedStandardsText, &QcWindow::AddFromCheckedSamples},
                                                                   {kAddLabStandardText, &QcWindow::AddFromLab},
                                                                   {kJudgeCheckedText, &QcWindow::JudgeCheckedSamples}};
  for (const auto& [text, action] : actions) {
    auto* button = new QPushButton(Translated(text), this);
    connect(button, &QPushButton::clicked, this, action);
    column.addWidget(button);
  }
  readings_ = new QSpinBox(this);
  readings_->setRange(kMinReadingsPerSample, kMaxReadingsPerSample);
  readings_->setValue(session_.quality().readingsPerSample());
  withoutAsking_ = new QCheckBox(Translated(kWithoutAskingText), this);
  withoutAsking_->setChecked(session_.quality().withoutAsking());
  // Both controls send both values, since SetReadings takes them as a pair. The connections come
  // after the starting values are set, so filling the controls does not write the settings back to
  // the session.
  auto changed = [this] { SetReadings(readings_->value(), withoutAsking_->isChecked()); };
  connect(readings_, &QSpinBox::valueChanged, this, changed);
  connect(withoutAsking_, &QCheckBox::toggled, this, changed);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Translated(kReadingsText), this));
  row->addWidget(readings_);
  row->addWidget(withoutAsking_);
  row->addStretch();
  column.addLayout(row);
  askLab_ = [this] { return RunLabDialog(this); };
}

void QcWindow::SetReadings(int perSample, bool withoutAsking) { session_.quality().SetReadings(perSample, withoutAsking); }

// Checks the whole list before adding any of it: if the third of three standards has a problem,
// the first two are not added either. The message names the standard at fault, and false means
// nothing was chosen.
bool QcWindow::AddMade(const std::vector<Standard>& made) {
  for (const Standard& s : made) {
    if (std::string problem = StandardProblem(s); !problem.empty()) {
      dialogs_.ShowError(s.name + ": " + problem, kQcErrorCaption);
      return false;
    }
  }
  QualityControl* qc = session_.Quality();
  if (!qc) return false;
  const QcStatus status = qc->database().AddStandards(made);
  Tell(status);
  if (!status.ok()) return false;
  // The list must be read again before Choose, since the new standards are not in it until then.
  // With several added, the last one ends up chosen.
  Reload();
  if (!made.empty()) Choose(made.back().name);
  return true;
}

void QcWindow::AddFromCheckedSamples() {
  std::vector<Standard> made;
  // Taken once, so that standards made in one go carry the same time.
  const std::string now = LocalDateTimeText();
  // Entries without a sample are skipped; if no other is left, the operator is told and nothing is
  // added.
  for (const std::shared_ptr<const SampleRecord>& sample : session_.CheckedSamples())
    if (sample) made.push_back(StandardFromSample(*sample, sample->name, now));
  if (made.empty()) {
    dialogs_.ShowError(kNoCheckedSamplesText, kQcErrorCaption);
    return;
  }
  AddMade(made);
}

void QcWindow::AddFromLab() {
  // No entry means the dialog was cancelled, and nothing changes.
  const std::optional<LabEntry> entry = askLab_();
  if (entry) AddMade({StandardFromLab(entry->name, entry->lab, entry->condition, LocalDateTimeText())});
}

void QcWindow::JudgeCheckedSamples() {
  if (chosen().empty()) return;
  std::vector<EvaluationRecord> recorded;
  // The message is for having no sample to judge, so it needs both a failed evaluation and an
  // empty sample list. A failure with samples present does not bring it up.
  if (!session_.EvaluateChosen(chosen(), recorded) && session_.ReportSamples().empty()) {
    dialogs_.ShowError(kNoCheckedSamplesText, kQcErrorCaption);
  }
  // Runs after a failure too, so the table matches what the database holds.
  Reload();
}

}  // namespace orvane
