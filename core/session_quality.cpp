/*
 * Links the session to a single QualityControl object that is built on first need and then kept.
 * control() opens the database or tells the operator why not, while existing() goes that far only
 * if the database file is already there. Storing, renaming, deleting and evaluating forward to
 * that object and check the returned status: a failure is shown through the prompt, a success
 * reaches the observer through Changed(). The observer therefore hears of changed evaluations only
 * after the call that records them has succeeded.
 */
#include "core/session_quality.h"

#include <algorithm>

namespace orvane {

SessionQuality::SessionQuality(std::filesystem::path programFolder, OperatorPrompt& prompt, QualityControl::Clock now)
    : programFolder_(std::move(programFolder)), prompt_(prompt), now_(std::move(now)) {}

void SessionQuality::SetReadings(int perSample, bool withoutAsking) {
  readingsPerSample_ = std::clamp(perSample, kMinReadingsPerSample, kMaxReadingsPerSample);
  withoutAsking_ = withoutAsking;
}

ColourCondition SessionQuality::primary() const {
  const Standard* standard = active();
  // A standard whose condition list is empty is treated like no standard, since front() on an
  // empty list is undefined.
  return standard && !standard->tolerance.conditions.empty() ? standard->tolerance.conditions.front() : ColourCondition{};
}

QualityControl* SessionQuality::control() {
  if (control_) return control_.get();
  std::unique_ptr<QcDatabase> database;
  const QcStatus status = QcDatabase::Open(QcDatabasePath(programFolder_), database);
  if (!status.ok()) {
    // control_ stays null after a failure, so the next call tries to open the database again and
    // tells the operator again if that fails too.
    Tell(kQcOpenFailedText, status);
    return nullptr;
  }
  control_ = std::make_unique<QualityControl>(std::move(database), now_);
  return control_.get();
}

QualityControl* SessionQuality::existing() {
  if (control_) return control_.get();
  std::error_code ec;
  // The overload with an error code does not throw; a path that cannot be examined counts as no
  // database.
  if (!std::filesystem::exists(QcDatabasePath(programFolder_), ec)) return nullptr;
  return control();
}

QcStatus SessionQuality::Activate(const std::string& standardName) {
  QualityControl* qc = control();
  if (!qc) return {QcErrorKind::Failed, kQcOpenFailedText};
  const QcStatus status = qc->Activate(standardName);
  // Sent on failure as well, because a failed activation can leave no standard active and the
  // display has to follow.
  if (observer_) observer_->ActiveStandardChanged();
  return status;
}

void SessionQuality::Deactivate() {
  // Without control_ no standard can be active, so the database is not opened just to deactivate.
  if (!control_) return;
  control_->Deactivate();
  if (observer_) observer_->ActiveStandardChanged();
}

std::optional<EvaluationRecord> SessionQuality::SampleStored(const std::string& file, const SampleRecord& sample,
                                                             std::optional<double> spread) {
  // active() is non-null only when control_ is set, which is what allows control_ to be used
  // directly below.
  if (!active()) return std::nullopt;
  QcStatus status;
  std::optional<EvaluationRecord> recorded = control_->SampleStored(file, sample, spread, status);
  if (!status.ok()) {
    Tell(kQcRecordFailedText, status);
    return std::nullopt;
  }
  Changed();
  return recorded;
}

void SessionQuality::SampleRenamed(const std::string& from, const std::string& to, const std::string& newName) {
  QualityControl* qc = existing();
  // Null means either no database file, which passes silently, or a failed open, which control()
  // has already told.
  if (!qc) return;
  if (const QcStatus status = qc->SampleRenamed(from, to, newName); !status.ok()) {
    Tell(kQcFollowFailedText, status);
    return;
  }
  Changed();
}

void SessionQuality::SamplesDeleted(const std::vector<std::string>& files) {
  QualityControl* qc = existing();
  if (!qc || files.empty()) return;
  if (const QcStatus status = qc->SamplesDeleted(files); !status.ok()) {
    Tell(kQcFollowFailedText, status);
    return;
  }
  Changed();
}

QcStatus SessionQuality::EvaluateChosen(const std::string& standardName, const std::vector<std::string>& files,
                                        const std::vector<const SampleRecord*>& samples,
                                        std::vector<EvaluationRecord>& recorded) {
  QualityControl* qc = control();
  if (!qc) return {QcErrorKind::Failed, kQcOpenFailedText};
  const QcStatus status = qc->EvaluateSamples(standardName, files, samples, recorded);
  if (!status.ok()) {
    // The operator is told here and the status is returned too, so a caller should not show the
    // same failure again.
    Tell(kQcRecordFailedText, status);
    return status;
  }
  Changed();
  return status;
}

void SessionQuality::Tell(const char* what, const QcStatus& status) {
  prompt_.Ask(status.message.empty() ? std::string(what) : std::string(what) + "\n" + status.message, PromptButtons::Ok);
}

}  // namespace orvane
