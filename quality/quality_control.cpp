/*
 * Judges samples against a standard read from the database and records the results there. Stored
 * samples use the copy kept in memory since activation, so they need no lookup; chosen samples are
 * judged against a named standard read afresh, which leaves the active one alone. Both paths hand
 * evaluations back only once the database has accepted them.
 */
#include "quality/quality_control.h"

#include "foundation/text_io.h"

namespace orvane {

QualityControl::QualityControl(std::unique_ptr<QcDatabase> database, Clock now)
    : database_(std::move(database)), now_(now ? std::move(now) : Clock(LocalDateTimeText)) {}

QcStatus QualityControl::Activate(const std::string& standardName) {
  Standard standard;
  QcStatus status = database_->FindStandard(standardName, standard);
  if (status.ok()) {
    active_ = std::move(standard);
  } else {
    // Whatever the lookup failed on, the previous standard is dropped, so later samples go
    // unjudged instead of being judged against it.
    active_.reset();
  }
  return status;
}

std::optional<EvaluationRecord> QualityControl::SampleStored(const std::string& file, const SampleRecord& sample,
                                                             std::optional<double> spread, QcStatus& status) {
  status = QcStatus::Ok();
  // The status stays Ok here, which tells this empty result from that of a failed record.
  if (!active_) return std::nullopt;
  EvaluationRecord r = EvaluateSample(*active_, sample, file, now_());
  r.spread = spread;
  status = database_->RecordEvaluation(r);
  if (!status.ok()) return std::nullopt;
  return r;
}

QcStatus QualityControl::EvaluateSamples(const std::string& standardName, const std::vector<std::string>& files,
                                         const std::vector<const SampleRecord*>& samples,
                                         std::vector<EvaluationRecord>& recorded) {
  recorded.clear();
  Standard standard;
  if (QcStatus found = database_->FindStandard(standardName, standard); !found.ok()) return found;
  // One clock reading gives the whole batch the same time.
  const std::string time = now_();
  for (size_t i = 0; i < samples.size() && i < files.size(); ++i)
    recorded.push_back(EvaluateSample(standard, *samples[i], files[i], time));
  QcStatus status = database_->RecordEvaluations(recorded);
  if (!status.ok()) recorded.clear();
  return status;
}

QcStatus QualityControl::SamplesDeleted(const std::vector<std::string>& files) {
  return database_->MarkSamplesDeleted(files);
}

}  // namespace orvane
