// What the program does about quality control while it works: the standard the operator made
// active, the evaluation of every sample stored into DataBase against it, and the evaluations
// following the sample list's renames and deletes. Owned by the core beside the sample library,
// which tells it what was stored, renamed and deleted; it never writes a sample file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quality/qc_database.h"

namespace orvane {

class QualityControl {
 public:
  using Clock = std::function<std::string()>;  // "YYYY/MM/DD HH:MM:SS" now

  explicit QualityControl(std::unique_ptr<QcDatabase> database, Clock now = {});

  QcDatabase& database() { return *database_; }

  // The standard every stored sample is judged against (read again, so an edited tolerance set
  // applies from now on); NotFound leaves none active.
  QcStatus Activate(const std::string& standardName);
  void Deactivate() { active_.reset(); }
  const Standard* active() const { return active_ ? &*active_ : nullptr; }

  // A sample stored into DataBase as file: evaluated and recorded when a standard is active
  // (spread: of its averaged readings). The recorded evaluation, or none without an active
  // standard or when the record failed (status says why).
  std::optional<EvaluationRecord> SampleStored(const std::string& file, const SampleRecord& sample,
                                               std::optional<double> spread, QcStatus& status);
  // Samples the operator chose, judged against any standard and recorded together.
  QcStatus EvaluateSamples(const std::string& standardName, const std::vector<std::string>& files,
                           const std::vector<const SampleRecord*>& samples, std::vector<EvaluationRecord>& recorded);

  QcStatus SampleRenamed(const std::string& from, const std::string& to, const std::string& newName) {
    return database_->RenameSampleFile(from, to, newName);
  }
  QcStatus SamplesDeleted(const std::vector<std::string>& files);  // all marked or none

 private:
  std::unique_ptr<QcDatabase> database_;
  Clock now_;
  std::optional<Standard> active_;
};

}  // namespace orvane
