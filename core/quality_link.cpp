/*
 * Keeps one lazily opened quality database and routes the sample list's changes to it. Open caches
 * the QualityControl that the other methods use, while OpenExisting avoids creating a file merely
 * to update evaluations. The judging_ flag mirrors whether a standard is active, so that another
 * thread can ask without touching quality_. Failures pass through Tell, except that Activate hands
 * a failed activation back to its caller.
 */
#include "core/quality_link.h"

#include <algorithm>
#include <cerrno>

#include "store/write_failure.h"

namespace orvane {

QualityLink::QualityLink(std::filesystem::path programFolder, OperatorPrompt& prompt)
    : programFolder_(std::move(programFolder)), prompt_(prompt) {}

// A full disk and a read-only one get the same wording as other write failures, by way of their
// errno values; any other kind shows the database's own message.
void QualityLink::Tell(const char* what, const QcStatus& status) {
  std::string text = what;
  text += "\n";
  if (status.kind == QcErrorKind::DiskFull) {
    text += WriteFailureReason(ENOSPC);
  } else if (status.kind == QcErrorKind::ReadOnly) {
    text += WriteFailureReason(EROFS);
  } else {
    text += status.message;
  }
  prompt_.Ask(text, PromptButtons::Ok);
}

QualityControl* QualityLink::Open() {
  if (quality_) return quality_.get();
  std::unique_ptr<QcDatabase> db;
  // A failure leaves quality_ empty, so the next call tries again and tells the operator again.
  if (QcStatus status = QcDatabase::Open(QcDatabasePath(programFolder_), db); !status.ok()) {
    Tell(kQualityDatabaseText, status);
    return nullptr;
  }
  quality_ = std::make_unique<QualityControl>(std::move(db));
  return quality_.get();
}

// With the error_code form a path that cannot be examined counts as no database instead of
// throwing.
bool QualityLink::HasDatabase() const {
  std::error_code ec;
  return quality_ || std::filesystem::exists(QcDatabasePath(programFolder_), ec);
}

QualityControl* QualityLink::OpenExisting() { return HasDatabase() ? Open() : nullptr; }

QcStatus QualityLink::Activate(const std::string& standardName) {
  QualityControl* qc = Open();
  if (!qc) return {QcErrorKind::Failed, kQualityDatabaseText};
  QcStatus status = qc->Activate(standardName);
  // Taken from the active standard and not from status, so the flag agrees with what Stored will
  // find even after a failed activation.
  judging_.store(qc->active() != nullptr, std::memory_order_release);
  return status;
}

void QualityLink::Deactivate() {
  if (quality_) quality_->Deactivate();
  judging_.store(false, std::memory_order_release);
}

void QualityLink::SetReadings(int perSample, bool withoutAsking) {
  readingsPerSample_ = std::clamp(perSample, kMinReadingsPerSample, kMaxReadingsPerSample);
  withoutAsking_ = withoutAsking;
}

ColourCondition QualityLink::primary() const {
  const Standard* standard = active();
  // The first condition in the list is the primary one; without a standard or conditions the
  // default ColourCondition serves.
  return standard && !standard->tolerance.conditions.empty() ? standard->tolerance.conditions.front() : ColourCondition{};
}

void QualityLink::Stored(const std::string& file, const SampleRecord& sample, std::optional<double> spread) {
  // Checked again here: the standard may have been deactivated between the worker's look at
  // judging_ and this call on the owner's thread.
  if (!quality_ || !quality_->active()) return;
  QcStatus status;
  quality_->SampleStored(file, sample, spread, status);
  if (!status.ok()) Tell(kEvaluationNotRecordedText, status);
}

QcStatus QualityLink::EvaluateChosen(const std::string& standardName, const std::vector<std::string>& files,
                                     const std::vector<const SampleRecord*>& samples,
                                     std::vector<EvaluationRecord>& recorded) {
  QualityControl* qc = Open();
  if (!qc) return {QcErrorKind::Failed, kQualityDatabaseText};
  const QcStatus status = qc->EvaluateSamples(standardName, files, samples, recorded);
  if (!status.ok()) Tell(kEvaluationNotRecordedText, status);
  return status;
}

void QualityLink::Renamed(const std::string& from, const std::string& to, const std::string& newName) {
  // An unchanged file name has nothing to carry, so the database is not even opened.
  if (from == to) return;
  if (QualityControl* qc = OpenExisting())
    if (QcStatus status = qc->SampleRenamed(from, to, newName); !status.ok()) Tell(kEvaluationsNotCarriedText, status);
}

void QualityLink::Deleted(const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (QualityControl* qc = OpenExisting())
    if (QcStatus status = qc->SamplesDeleted(files); !status.ok()) Tell(kEvaluationsNotCarriedText, status);
}

}  // namespace orvane
