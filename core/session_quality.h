// Quality control as the session runs it: the quality-control database of the program folder
// (QC/quality.db, opened when first needed, so a folder that never used it gets none), the
// active standard, every sample stored into DataBase judged and recorded while one is active,
// and the sample list's renames and deletes passed on to the recorded evaluations. A database
// that cannot be opened or written is told to the operator; no sample file is ever touched.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/operator_prompt.h"
#include "quality/averaged_readings.h"
#include "quality/quality_control.h"

namespace orvane {

constexpr const char* kQcOpenFailedText = "品質管理のデータベースを開けませんでした。";
constexpr const char* kQcRecordFailedText = "評価を品質管理のデータベースに記録できませんでした。";
// Between averaged readings ("%d": the reading to come, "%d": of how many).
constexpr const char* kMoveSampleText = "試料を動かしてください。\n%d回目の測定を行います（全%d回）。";
// An outlier among the readings ("%s": their numbers); Yes replaces each by one more reading.
constexpr const char* kOutlierText = "外れた測定値があります（%s回目）。\n測り直しますか？";
constexpr const char* kQcFollowFailedText = "品質管理のデータベースに試料の名前の変更・削除を反映できませんでした。";

// Whoever shows the evaluations (the quality-control window) hears that they changed.
class QualityObserver {
 public:
  virtual ~QualityObserver() = default;
  virtual void EvaluationsChanged() = 0;
  virtual void ActiveStandardChanged() {}
};

class SessionQuality {
 public:
  SessionQuality(std::filesystem::path programFolder, OperatorPrompt& prompt, QualityControl::Clock now = {});

  // The database, opened now when it is not yet; null when it cannot be (the operator was told).
  QualityControl* control();
  // The observer must outlive this object or be removed first.
  void SetObserver(QualityObserver* observer) { observer_ = observer; }

  // Readings per sample (clamped to kMinReadingsPerSample..kMaxReadingsPerSample) and whether
  // the operator is left unasked between them.
  void SetReadings(int perSample, bool withoutAsking);
  int readingsPerSample() const { return readingsPerSample_; }
  bool withoutAsking() const { return withoutAsking_; }
  // The condition readings are compared under: the active standard's primary, else D65/10.
  ColourCondition primary() const;

  // NotFound or a database that cannot be opened leave none active.
  QcStatus Activate(const std::string& standardName);
  void Deactivate();
  const Standard* active() const { return control_ ? control_->active() : nullptr; }

  // A sample stored into DataBase as file; spread of its averaged readings, when averaged.
  std::optional<EvaluationRecord> SampleStored(const std::string& file, const SampleRecord& sample,
                                               std::optional<double> spread);
  void SampleRenamed(const std::string& from, const std::string& to, const std::string& newName);
  void SamplesDeleted(const std::vector<std::string>& files);
  // Chosen samples against any standard, recorded together; a failure is told to the operator.
  QcStatus EvaluateChosen(const std::string& standardName, const std::vector<std::string>& files,
                          const std::vector<const SampleRecord*>& samples, std::vector<EvaluationRecord>& recorded);

 private:
  // The database only when its file exists: renames and deletes create none.
  QualityControl* existing();
  void Tell(const char* what, const QcStatus& status);
  void Changed() {
    if (observer_) observer_->EvaluationsChanged();
  }

  std::filesystem::path programFolder_;
  OperatorPrompt& prompt_;
  QualityControl::Clock now_;
  std::unique_ptr<QualityControl> control_;
  QualityObserver* observer_ = nullptr;
  int readingsPerSample_ = kDefaultReadingsPerSample;
  bool withoutAsking_ = false;
};

}  // namespace orvane
